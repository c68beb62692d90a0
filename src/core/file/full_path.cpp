/*
 * Makes an engine path absolute. BuildFullPath feeds the base, then the path, into a
 * FullPathWriter one component at a time. The base is the host's text and is split only at '/'.
 * The path is split at either separator, and its double-byte characters are kept whole. The writer
 * appends each component, skips "." and pops the last component on "..". A path that starts with a
 * separator skips the base. ToHostPath and UpperCasePath step over trail bytes under the current
 * character-code type, so they never rewrite a trail byte.
 */
#include "core/file/full_path.h"

#include <cstring>

#include "core/file/file_system.h"
#include "core/file/path_chars.h"
#include "core/log/log.h"

namespace vorna {

namespace {

// A single component longer than this fails the whole build, just as a result that would reach
// kMaxPath does.
constexpr std::size_t kMaxComponentBytes = 255;

// Collects "/component" pieces into a kMaxPath buffer, applying "." and "..".
class FullPathWriter {
  public:
    // out_ starts as an empty string, so it is terminated even before the first component is
    // applied.
    explicit FullPathWriter(char* out) : out_(out) { out_[0] = '\0'; }

    bool Apply(const char* component, std::size_t bytes) {
        // Empty components come from doubled or trailing separators, as in "a//b/". Empty and "."
        // components change nothing.
        if (bytes == 0 || (bytes == 1 && component[0] == '.')) return true;
        if (bytes == 2 && component[0] == '.' && component[1] == '.') {
            // Only '/' separates what was written, and no trail byte equals it.
            while (length_ > 0 && out_[length_ - 1] != '/') --length_;
            // The '/' goes too, so "/a/b" becomes "/a". At the root length_ is already 0, so ".."
            // does nothing.
            if (length_ > 0) --length_;
            out_[length_] = '\0';
            return true;
        }
        // Needs room for '/', the component and the terminator. With 250 bytes written, a 9-byte
        // component gives 250 + 1 + 9 = 260, which fails.
        if (bytes > kMaxComponentBytes || length_ + 1 + bytes >= kMaxPath) return false;
        out_[length_++] = '/';
        std::memcpy(out_ + length_, component, bytes);
        length_ += bytes;
        out_[length_] = '\0';
        return true;
    }

    // Everything popped, or no components at all, leaves the root.
    void Finish() {
        if (length_ == 0) std::strcpy(out_, "/");
    }

  private:
    char* out_;
    std::size_t length_ = 0;
};

// The host's text: only '/' separates, every byte stands alone.
bool ApplyBase(FullPathWriter& writer, const char* base) {
    // The terminator also ends a piece, so the last piece (possibly empty) is applied before
    // returning.
    const char* start = base;
    for (const char* p = base;; ++p) {
        if (*p == '/' || *p == '\0') {
            if (!writer.Apply(start, static_cast<std::size_t>(p - start))) return false;
            if (*p == '\0') return true;
            start = p + 1;
        }
    }
}

// The engine's text: both separators, double-byte characters kept whole.
bool ApplyPath(FullPathWriter& writer, const char* path) {
    const char* start = path;
    const char* p = path;
    while (true) {
        if (*p == '\0' || IsPathSeparator(*p)) {
            if (!writer.Apply(start, static_cast<std::size_t>(p - start))) return false;
            if (*p == '\0') return true;
            start = ++p;
        } else {
            // A lead byte takes its trail byte along, so a trail byte equal to '\' is not read as
            // a separator. A lead byte just before the terminator counts alone.
            p = (IsPathLeadByte(*p) && p[1] != '\0') ? p + 2 : p + 1;
        }
    }
}

// Emptying out keeps a caller from using a cut path. The log line names whichever text overflowed,
// the base or the path.
int FailFullPath(char* out, const char* path) {
    out[0] = '\0';
    WriteLogFormat("パスが長すぎます : %s\n", path);
    return -1;
}

}  // namespace

int BuildFullPath(const char* path, char* out, const char* base) {
    char current[kMaxPath];
    if (base == nullptr) {
        // If the current directory cannot be read, the build fails with out empty and no log line.
        if (GetStreamCurrentDirectory(current) != 0) {
            out[0] = '\0';
            return -1;
        }
        base = current;
    }
    FullPathWriter writer(out);
    // A rooted path ignores the base: "/x/../y" against base "/a" gives "/y".
    const bool fromRoot = path != nullptr && IsPathSeparator(path[0]);
    if (!fromRoot && !ApplyBase(writer, base)) return FailFullPath(out, base);
    // A null path yields the normalized base alone.
    if (path != nullptr && !ApplyPath(writer, path)) return FailFullPath(out, path);
    writer.Finish();
    return 0;
}

int ResolveFullPath(const char* path, char* out, const char* base) {
    return BuildFullPath(path, out, base);
}

bool ToHostPath(const char* path, char* out, std::size_t outBytes) {
    std::size_t length = 0;
    for (const char* p = path; *p != '\0'; ++length, ++p) {
        // Before each character there must be room for two bytes and the terminator. With outBytes
        // 1024, a path of at most 1022 bytes passes.
        if (length + 2 >= outBytes) return false;
        if (IsPathLeadByte(*p) && p[1] != '\0') {
            // The lead byte and trail byte are copied as they are. The loop's ++p and ++length
            // then step past the trail byte.
            out[length++] = *p++;
            out[length] = *p;
        } else {
            // Only '\' is rewritten, since '/' is already the host's separator.
            out[length] = *p == '\\' ? '/' : *p;
        }
    }
    if (length >= outBytes) return false;
    out[length] = '\0';
    return true;
}

void UpperCasePath(char* path) {
    for (char* p = path; *p != '\0'; ++p) {
        // Skips the trail byte, so a trail byte in a to z is not upper-cased.
        if (IsPathLeadByte(*p) && p[1] != '\0') {
            ++p;
        } else {
            *p = UpperCaseAscii(*p);
        }
    }
}

}  // namespace vorna
