// Read-file handles (HTYPE_FILE): the game's interface for reading text files line by line and byte by
// byte through the file-system table, optionally opened by a background job.
#pragma once

#include <cstdint>

#include "core/file/stream.h"
#include "core/handle/handle_table.h"

namespace vorna {

inline constexpr int kMaxReadFiles = 32768;

struct READFILERECORD {
    HANDLEHEAD head;
    STREAMVALUE stream;  // 0 until the stream is open
};

extern HANDLETABLE g_readFileTable;

// -1 when set up already; else sets up the table and returns 0.
int SetUpReadFileHandles();
// -1 when not set up; else deletes every handle (closing its stream) and returns 0.
int ShutDownReadFileHandles();

// The new handle; 0 when the file cannot be opened (or the background job cannot be made); -1 when no
// handle is free.
int OpenFileForRead(const char* path, int asyncRead);
int OpenFileForReadEx(const char* path, int asyncRead, int inBackground);
int CloseFileForRead(int handle);
// One line without its CR LF, cut to size - 1 bytes (never inside a double-byte character, never
// between CR and LF); its length, or -1 for an invalid or loading handle, at the end of the file or
// when nothing could be read.
int ReadFileLine(char* buffer, int size, int handle);
// The next byte; 0xFF at the end of the file or when nothing could be read; 0 for an invalid or
// loading handle.
int ReadFileByte(int handle);

int OpenReadFileNow(int handle, const char* path, int asyncRead, int fromJob);
int CloseReadFileStream(HANDLEHEAD* entry);

}  // namespace vorna
