/*
 * Walks the archive's directory tree depth first from the directory record at offset 0 and passes
 * each entry's slash-joined stored-case path to a caller-supplied visitor. TreeWalker records
 * every directory offset it enters, so an entry that points back to an already walked record is
 * skipped. Any read failure, visitor stop or excess depth unwinds the recursion with false, which
 * WalkArchiveTree turns into -1.
 */
#include "core/archive/archive_walk.h"

#include <string>
#include <unordered_set>

namespace vorna {

namespace {

// Deeper trees are refused rather than walked on an ever deeper stack.
constexpr int kMaxDepth = 256;

class TreeWalker {
  public:
    TreeWalker(const ARCHIVE* archive, ARCHIVEVISITOR visit, void* context)
        : archive_(archive), visit_(visit), context_(context) {}

    bool Walk(std::uint32_t dirOffset, const std::string& prefix, int depth) {
        if (depth > kMaxDepth) return false;
        // A directory already walked ends this call with true, so a repeated link is skipped
        // without failing the walk.
        if (!visited_.insert(dirOffset).second) return true;
        ARCHIVEDIR dir;
        if (ReadArchiveDir(archive_, dirOffset, &dir) != 0) return false;
        for (std::uint32_t i = 0; i < dir.entryCount; ++i) {
            ARCHIVEFILE entry;
            char name[kArchiveNameKeyBytes];
            if (ReadArchiveEntry(archive_, &dir, i, &entry) != 0 ||
                CopyArchiveEntryName(archive_, &entry, true, name, sizeof name) != 0) {
                return false;
            }
            const std::string path = prefix.empty() ? std::string(name) : prefix + "/" + name;
            if (!visit_(path.c_str(), entry, context_)) return false;
            // A directory entry's dataOffset is its record's offset in the directory table. The
            // visitor sees the directory before its contents.
            if (IsArchiveDirectory(&entry) && !Walk(entry.dataOffset, path, depth + 1)) return false;
        }
        return true;
    }

  private:
    const ARCHIVE* archive_;
    ARCHIVEVISITOR visit_;
    void* context_;
    std::unordered_set<std::uint32_t> visited_;
};

}  // namespace

int WalkArchiveTree(const ARCHIVE* archive, ARCHIVEVISITOR visit, void* context) {
    TreeWalker walker(archive, visit, context);
    return walker.Walk(0, "", 0) ? 0 : -1;
}

}  // namespace vorna
