// The replaceable table of twelve operations behind every file access, and the forwarders the engine
// calls instead of reaching a set directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file/stream.h"

namespace vorna {

struct FINDRESULT;

// A search value from a find-first operation; kNoSearch when nothing matched. Pointer-sized, like
// stream values.
using SEARCHVALUE = std::intptr_t;
inline constexpr SEARCHVALUE kNoSearch = -1;

// Room every path buffer of the file layer has, terminator included.
inline constexpr std::size_t kMaxPath = 260;

struct FILESYSTEMOPS {
    // Returns the stream value, 0 on failure. The reserved argument is read by no set.
    STREAMVALUE (*open)(const char* path, int readAhead, int reserved, int async);
    int (*close)(STREAMVALUE stream);
    std::int32_t (*tell)(STREAMVALUE stream);
    int (*seek)(STREAMVALUE stream, std::int32_t offset, int origin);
    std::size_t (*read)(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream);
    int (*atEnd)(STREAMVALUE stream);
    int (*idle)(STREAMVALUE stream);
    // 0 on success, -1 on failure. The buffer of getCurrentDirectory holds kMaxPath bytes.
    int (*setCurrentDirectory)(const char* path);
    int (*getCurrentDirectory)(char* buffer);
    SEARCHVALUE (*findFirst)(const char* pattern, FINDRESULT* result);
    int (*findNext)(SEARCHVALUE search, FINDRESULT* result);
    int (*findClose)(SEARCHVALUE search);
};

// A non-null table is copied whole; null installs the plain set when the plain-file setting is on and
// the archive-aware set otherwise. Returns 0.
int SetFileSystemOps(const FILESYSTEMOPS* ops);
const FILESYSTEMOPS* GetFileSystemOps();
// The plain-file setting (default 0); the engine itself never changes it.
void SetUsePlainFiles(int usePlainFiles);
int GetUsePlainFiles();

// Each forwards to the slot of the same purpose in the table in force.
STREAMVALUE OpenStream(const char* path, int readAhead, int reserved, int async);
int CloseStream(STREAMVALUE stream);
std::int32_t TellStream(STREAMVALUE stream);
int SeekStream(STREAMVALUE stream, std::int32_t offset, int origin);
std::size_t ReadStream(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream);
int IsStreamAtEnd(STREAMVALUE stream);
int IsStreamIdle(STREAMVALUE stream);
int SetStreamCurrentDirectory(const char* path);
int GetStreamCurrentDirectory(char* buffer);
SEARCHVALUE FindFirstStreamFile(const char* pattern, FINDRESULT* result);
int FindNextStreamFile(SEARCHVALUE search, FINDRESULT* result);
int FindCloseStreamFile(SEARCHVALUE search);

// The folder the program started in; archive probing never climbs above it. Until it is set, the
// current directory at the moment of each query stands for it. Returns 0, or -1 when the path does not
// fit or the current directory cannot be read.
int SetStartUpDirectory(const char* path);
int GetStartUpDirectory(char* buffer);

}  // namespace vorna
