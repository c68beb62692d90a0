// Any archive image: opened in memory, walked, every entry looked up, read and searched for. The input
// is taken as the unscrambled image (it is scrambled with the default key first), so that the fuzzer
// works on the fields themselves. The caller's image must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/archive/archive.h"
#include "core/archive/archive_walk.h"
#include "core/file/archived_file.h"
#include "core/file/find_result.h"

namespace {

constexpr int kMaxVisits = 2000;

struct WalkState {
    vorna::ARCHIVE* archive;
    int visits = 0;
};

void ReadAll(vorna::ARCHIVE* archive, const char* path) {
    vorna::ARCHIVESTREAM stream;
    if (vorna::OpenArchivedFile(&stream, archive, path, 0) != 0) return;
    std::uint8_t buffer[512];
    vorna::SeekArchivedFile(&stream, -1, 2);
    while (vorna::ReadArchivedFile(&stream, buffer, sizeof buffer) > 0) {
    }
    vorna::CloseArchivedFile(&stream);
}

void Search(vorna::ARCHIVE* archive, const std::string& pattern) {
    vorna::FINDRESULT result;
    vorna::ARCHIVESEARCH* search = vorna::BeginArchiveSearch(archive, pattern.c_str(), &result);
    for (int i = 0; search != nullptr && i < kMaxVisits && vorna::NextArchiveMatch(search, &result) == 0;
         ++i) {
        ++search->position;
    }
    vorna::EndArchiveSearch(search);
}

bool Visit(const char* path, const vorna::ARCHIVEFILE& entry, void* context) {
    auto* state = static_cast<WalkState*>(context);
    if (++state->visits > kMaxVisits) return false;
    if (vorna::IsArchiveDirectory(&entry)) {
        Search(state->archive, std::string(path) + "/*");
    } else {
        ReadAll(state->archive, path);
        vorna::ARCHIVEFILE found;
        vorna::FindArchiveFile((std::string(path) + "/X").c_str(), state->archive, &found);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t key[vorna::kArchiveKeyBytes];
    vorna::DeriveArchiveKey(nullptr, key);
    std::vector<std::uint8_t> image(data, data + size);
    vorna::ScrambleArchiveBytes(image.size(), image.data(), 0, key);
    const std::vector<std::uint8_t> given = image;

    vorna::ARCHIVE archive;
    vorna::ClearArchive(&archive);
    if (vorna::OpenArchiveInMemory(&archive, image.data(), image.size(), nullptr) == 0) {
        WalkState state{&archive};
        vorna::WalkArchiveTree(&archive, Visit, &state);
        Search(&archive, "*");
        Search(&archive, "..");
        ReadAll(&archive, "A");
        vorna::ReleaseArchive(&archive);
    }
    if (image != given) std::abort();
    return 0;
}
