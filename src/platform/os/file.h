// Disk files: reading by path, and writing at an offset of a file opened for writing elsewhere. Paths use
// '/' as separator; a path that does not exist as written is looked up again ignoring ASCII case, one
// component at a time, so that data names written in any case are found on a case-sensitive file system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

inline constexpr int kNoFile = -1;

// Returns a file descriptor open for reading, or kNoFile. Directories are refused.
int OpenFileForReading(const char* path);
// Reads up to bytes at the given offset without moving any shared position; returns the bytes read
// (fewer only at the end of the file), or -1 when the system reports an error.
std::int64_t ReadFileAt(int file, void* buffer, std::size_t bytes, std::int64_t offset);
// Writes all bytes at the given offset of a file open for writing; 0, or -1 when the system reports an error.
int WriteFileAt(int file, const void* buffer, std::size_t bytes, std::int64_t offset);
// The size in bytes, or -1.
std::int64_t GetFileSize(int file);
// 0, or -1 when the system reports an error.
int CloseFile(int file);
// Removes a file by its exact path; 0 or -1.
int DeleteFileAtPath(const char* path);

}  // namespace plat
