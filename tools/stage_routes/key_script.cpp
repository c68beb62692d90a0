/*
 * Turns a route of per-frame keys into script text: three header comment lines, then one line per
 * key change, found by comparing each frame's keys with the frame before through the member
 * pointers of kKeyColumns, starting with all keys up.
 */
#include "key_script.h"

#include <sstream>

namespace stage_routes {

namespace {

struct KeyColumn {
    const char* name;
    bool FrameKeys::*down;
};

constexpr KeyColumn kKeyColumns[] = {
    {"LEFT", &FrameKeys::left},
    {"RIGHT", &FrameKeys::right},
    {"RETURN", &FrameKeys::enter},
};

void WriteChanges(std::ostringstream& out, std::size_t playFrame, const FrameKeys& before,
                  const FrameKeys& now) {
    for (const KeyColumn& key : kKeyColumns) {
        // A key that is up at route index 2 and down at index 3 writes "4 +RIGHT", since play
        // frames count from 1.
        if (before.*key.down != now.*key.down)
            out << playFrame << ' ' << (now.*key.down ? '+' : '-') << key.name << '\n';
    }
}

}  // namespace

std::string FormatKeyScript(int stage, const std::vector<FrameKeys>& route) {
    std::ostringstream out;
    out << "# Keys that play stage " << stage << " of resource/ from its first play frame to its goal\n"
        << "# (play frame " << route.size() << ") without a miss, found by tools/stage_routes.\n"
        << "# \"<frame> +KEY\" puts the key down from that play frame on (counted from 1), \"-KEY\" lets it "
           "up.\n";
    FrameKeys before;
    for (std::size_t frame = 0; frame < route.size(); ++frame) {
        WriteChanges(out, frame + 1, before, route[frame]);
        before = route[frame];
    }
    // Comparing with an all-up frame after the goal writes a release for each key still held.
    WriteChanges(out, route.size() + 1, before, FrameKeys{});
    return out.str();
}

}  // namespace stage_routes
