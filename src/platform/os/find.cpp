/*
 * Lists a folder with readdir. DirectoryListing wraps the open DIR and closes it when deleted, and
 * each entry is filled from the directory record and then from statx. Callers open, step with
 * NextDirectoryEntry until it returns false, then close.
 */
#include "platform/os/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/os/clock.h"
#include "platform/os/file_name_case.h"

namespace plat {

class DirectoryListing {
  public:
    explicit DirectoryListing(DIR* dir) : dir_(dir) {}
    ~DirectoryListing() { closedir(dir_); }
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    bool Next(DirectoryEntry& entry) {
        const dirent* found = readdir(dir_);
        if (found == nullptr) return false;
        // Resetting the entry keeps an earlier entry's size and times from surviving when statx
        // fails.
        entry = DirectoryEntry{};
        entry.name = found->d_name;
        // d_type gives a first answer that statx may replace; on file systems that report
        // DT_UNKNOWN it reads false.
        entry.isDirectory = found->d_type == DT_DIR;
        Describe(found->d_name, entry);
        return true;
    }

  private:
    // Size and times; an entry that cannot be examined (a dangling link) keeps zeros.
    void Describe(const char* name, DirectoryEntry& entry) {
        struct statx info;
        // The name is resolved relative to the open directory's descriptor. Flags 0 follow a final
        // link, so a link reports its target.
        if (statx(dirfd(dir_), name, 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return;
        entry.isDirectory = S_ISDIR(info.stx_mode);
        entry.size = info.stx_size;
        entry.lastWriteTime = UnixTimeToFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
        entry.creationTime = (info.stx_mask & STATX_BTIME)
                                 ? UnixTimeToFileTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                                 : entry.lastWriteTime;
    }

    DIR* dir_;
};

DirectoryListing* OpenDirectoryListing(const char* folder) {
    if (folder == nullptr) return nullptr;
    const char* name = folder[0] == '\0' ? "." : folder;
    DIR* dir = opendir(name);
    if (dir == nullptr) {
        std::string onDisk;
        if (FindPathIgnoringCase(name, onDisk) && onDisk != name) dir = opendir(onDisk.c_str());
    }
    return dir == nullptr ? nullptr : new DirectoryListing(dir);
}

bool NextDirectoryEntry(DirectoryListing* listing, DirectoryEntry& entry) {
    return listing != nullptr && listing->Next(entry);
}

void CloseDirectoryListing(DirectoryListing* listing) {
    delete listing;
}

}  // namespace plat
