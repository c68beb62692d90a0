/*
 * Resolves a path against the disk one component at a time. Components that exist are kept; for
 * any other, its folder is scanned with readdir for a name equal ignoring ASCII case.
 */
#include "platform/os/file_name_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <string_view>

namespace plat {

namespace {

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a dangling link still counts as present.
    return lstat(path.c_str(), &info) == 0;
}

// The entry of folder that equals name ignoring ASCII case, or an empty text.
std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        if (EqualIgnoringAsciiCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string Join(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    if (folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

}  // namespace

bool FindPathIgnoringCase(const char* path, std::string& onDisk) {
    onDisk = path;
    if (onDisk.empty() || Exists(onDisk)) return true;

    const std::string_view whole(path);
    // An absolute path starts the walk at the root and a relative one at the current directory,
    // which Join and FindEntryIgnoringCase treat as the empty text.
    std::string reached = whole.front() == '/' ? "/" : "";
    std::size_t start = 0;
    while (start < whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string_view::npos) end = whole.size();
        const std::string_view component = whole.substr(start, end - start);
        // A component followed only by slashes, as in "a/b/", also counts as the last.
        const bool last = end >= whole.size() || whole.find_first_not_of('/', end) == std::string_view::npos;
        start = end + 1;
        // Empty components from doubled or trailing slashes are skipped.
        if (component.empty()) continue;

        std::string candidate = Join(reached, component);
        if (component == "." || component == ".." || Exists(candidate)) {
            reached = std::move(candidate);
            continue;
        }
        // Example: for "Data/Maps/x.TXT" with "data/maps/X.txt" on disk, the walk reaches "data",
        // then "data/maps", then "data/maps/X.txt". A missing final "new.txt" would give
        // "data/maps/new.txt".
        const std::string entry = FindEntryIgnoringCase(reached, component);
        if (!entry.empty()) {
            reached = Join(reached, entry);
        } else if (last) {
            reached = std::move(candidate);
        } else {
            return false;
        }
    }
    onDisk = reached;
    return true;
}

}  // namespace plat
