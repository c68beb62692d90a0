/*
 * Implements read-file handles. An open either happens at once, storing the stream from OpenStream
 * in the handle's record, or is packed with its absolute path into an async job. That job's worker
 * opens the file later and frees the handle if the open fails. While the job is pending the handle
 * counts as loading, so the reading calls, which go through CheckLoadedHandle, refuse it. Every
 * read goes through the file-system table and then waits for the stream to be idle. ReadFileLine
 * reads a chunk and seeks back to just past the line end it finds.
 */
#include "core/file/read_file.h"

#include "core/async/async_workers.h"
#include "core/async/job_params.h"
#include "core/file/file_system.h"
#include "core/file/full_path.h"
#include "core/handle/handle_types.h"
#include "core/lifecycle/run_state.h"
#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "platform/os/thread.h"
#include "vorna.h"

namespace vorna {

// Set up on the first open. CloseReadFileStream is handed to the table at setup as the close
// callback for each entry.
HANDLETABLE g_readFileTable;

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
// A real 0xFF byte in the file cannot be told apart from this end value.
constexpr int kEndOfFileByte = 0xFF;

// Does nothing and reports success.
int InitReadFileEntry(HANDLEHEAD*) {
    return 0;
}

// Only a handle that has finished loading passes, so reads on a handle whose background open is
// still queued fail.
READFILERECORD* CheckReadFile(int handle) {
    return reinterpret_cast<READFILERECORD*>(CheckLoadedHandle(&g_readFileTable, handle));
}

// Yields until the stream's pending read has completed, so the buffer is filled before it is
// inspected.
void WaitUntilIdle(STREAMVALUE stream) {
    while (!IsStreamIdle(stream)) plat::SleepMilliseconds(0);
}

// Reads the byte after the chunk; true when it is LF, which is then consumed. Any other byte is left.
bool ConsumeLineFeed(STREAMVALUE stream) {
    char next = 0;
    const std::int32_t position = TellStream(stream);
    const std::size_t got = ReadStream(&next, 1, 1, stream);
    WaitUntilIdle(stream);
    if (got == 1 && next == kLineFeed) return true;
    // Any other byte, or none at all, is given back by seeking to the saved position.
    SeekStream(stream, position, kSeekStart);
    return false;
}

int RunReadFileOpenTask(ASYNCJOB* job) {
    int offset = 0;
    // Read in the order QueueReadFileOpen wrote them: handle, path, asyncRead.
    const int handle = GetJobParamInt(job, &offset);
    const char* path = GetJobParamString(job, &offset);
    const int asyncRead = GetJobParamInt(job, &offset);
    // fromJob 1 lets OpenReadFileNow accept the handle while it still counts as loading.
    const int result = OpenReadFileNow(handle, path, asyncRead, 1);
    RemovePendingLoad(&g_readFileTable, handle);
    // The handle stops counting as loading whether or not the open worked. A failed handle is then
    // freed, so later calls on it find it invalid.
    if (result != 0) FreeHandle(&g_readFileTable, handle);
    return 0;
}

// Packs the open into a job and queues it; the handle counts as loading until the job ends.
int QueueReadFileOpen(int handle, const char* path, int asyncRead) {
    char fullPath[kMaxPath];
    // The path is made absolute now, since the worker may run after the current directory has
    // changed.
    if (BuildFullPath(path, fullPath, nullptr) != 0) return -1;
    int bytes = 0;
    // The first pass with a null job only measures: afterwards bytes holds the space the three
    // parameters need.
    PutJobParamInt(nullptr, &bytes, handle);
    if (PutJobParamString(nullptr, &bytes, fullPath) != 0) return -1;
    PutJobParamInt(nullptr, &bytes, asyncRead);
    ASYNCJOB* job = AllocateAsyncJob(bytes);
    if (job == nullptr) return -1;
    int offset = 0;
    PutJobParamInt(job, &offset, handle);
    PutJobParamString(job, &offset, fullPath);
    PutJobParamInt(job, &offset, asyncRead);
    job->callback = RunReadFileOpenTask;
    // Holding the queue's lock keeps a worker from taking the job before it is counted.
    EnterLock(&g_asyncLoad.lock);
    const int queued = QueueAsyncJob(job);
    if (queued == 0) AddPendingLoad(&g_readFileTable, handle, job->index);
    LeaveLock(&g_asyncLoad.lock);
    // A job that could not be queued was never counted, so it is freed here. The caller then frees
    // the handle.
    if (queued != 0) FreeTrackedMemory(job);
    return queued;
}

}  // namespace

int SetUpReadFileHandles() {
    if (g_readFileTable.setUp) return -1;
    return SetUpHandleTableOfType(&g_readFileTable, HTYPE_FILE, sizeof(READFILERECORD), InitReadFileEntry,
                                  CloseReadFileStream);
}

int ShutDownReadFileHandles() {
    if (!g_readFileTable.setUp) return -1;
    ShutDownHandleTable(&g_readFileTable);
    return 0;
}

int OpenFileForRead(const char* path, int asyncRead) {
    return OpenFileForReadEx(path, asyncRead, GetBackgroundLoading());
}

int OpenFileForReadEx(const char* path, int asyncRead, int inBackground) {
    // The table is set up by the first open.
    if (!g_readFileTable.setUp && SetUpReadFileHandles() != 0) return -1;
    const int handle = AllocateHandle(&g_readFileTable, -1);
    if (handle < 0) return -1;
    const int result = inBackground ? QueueReadFileOpen(handle, path, asyncRead)
                                    : OpenReadFileNow(handle, path, asyncRead, 0);
    if (result != 0) {
        FreeHandle(&g_readFileTable, handle);
        // Once a handle was taken, a failed open frees it and returns 0, not -1.
        return 0;
    }
    return handle;
}

int CloseFileForRead(int handle) {
    return FreeHandle(&g_readFileTable, handle);
}

int OpenReadFileNow(int handle, const char* path, int asyncRead, int fromJob) {
    HANDLEHEAD* head =
        fromJob ? CheckHandle(&g_readFileTable, handle) : CheckLoadedHandle(&g_readFileTable, handle);
    if (head == nullptr || path == nullptr) return -1;
    // readAhead is 0 and the reserved argument is 1. asyncRead picks the table's asynchronous
    // mode.
    const STREAMVALUE stream = OpenStream(path, 0, 1, asyncRead ? 1 : 0);
    if (stream == 0) return -1;
    reinterpret_cast<READFILERECORD*>(head)->stream = stream;
    return 0;
}

int CloseReadFileStream(HANDLEHEAD* entry) {
    auto* record = reinterpret_cast<READFILERECORD*>(entry);
    if (record->stream != 0) CloseStream(record->stream);
    // Zeroed so a second call on the same record closes nothing.
    record->stream = 0;
    return 0;
}

int ReadFileLine(char* buffer, int size, int handle) {
    READFILERECORD* record = CheckReadFile(handle);
    // size 2 is the least that holds one byte plus the terminator.
    if (record == nullptr || buffer == nullptr || size < 2 || IsStreamAtEnd(record->stream)) return -1;
    const STREAMVALUE stream = record->stream;
    // Remembered so the stream can be moved back to just after the line once its end is found in
    // the chunk.
    const std::int32_t start = TellStream(stream);
    // At most size - 1 bytes are read, which leaves room for the terminator at buffer[n].
    const int n = static_cast<int>(ReadStream(buffer, 1, static_cast<std::size_t>(size - 1), stream));
    WaitUntilIdle(stream);
    if (n <= 0) return -1;

    const int charCodeType = GetCharCodeType();
    for (int j = 0; j < n;) {
        const char byte = buffer[j];
        if (byte == '\0') return j;
        // Double-byte characters are stepped over whole, so a trail byte equal to CR is not taken
        // for a line end.
        if (IsDoubleByteLead(static_cast<unsigned char>(byte), charCodeType)) {
            if (j + 2 > n) {
                // The character is cut by the chunk: leave it for the next line.
                SeekStream(stream, start + j, kSeekStart);
                buffer[j] = '\0';
                return j;
            }
            j += 2;
        } else if (byte == kCarriageReturn && j + 1 < n && buffer[j + 1] == kLineFeed) {
            // Example: at start 100 the chunk "ab\r\ncd" has CR at j 2. The stream moves to 104,
            // buffer becomes "ab" and 2 is returned.
            SeekStream(stream, start + j + 2, kSeekStart);
            buffer[j] = '\0';
            return j;
        } else if (byte == kCarriageReturn && j + 1 == n && ConsumeLineFeed(stream)) {
            // The CR ends the chunk and its LF follows: still one line end, not a lone CR.
            buffer[j] = '\0';
            return j;
        } else {
            ++j;
        }
    }
    // No line end in the chunk: the line is cut at n bytes, and the stream stays after them so the
    // next call continues the same line.
    buffer[n] = '\0';
    return n;
}

int ReadFileByte(int handle) {
    READFILERECORD* record = CheckReadFile(handle);
    if (record == nullptr) return 0;
    // The flag is checked before reading. The read that finds nothing returns 0xFF through got,
    // and later calls return it through the flag.
    if (IsStreamAtEnd(record->stream)) return kEndOfFileByte;
    unsigned char byte = 0;
    const std::size_t got = ReadStream(&byte, 1, 1, record->stream);
    WaitUntilIdle(record->stream);
    return got == 1 ? byte : kEndOfFileByte;
}

}  // namespace vorna

int OpenFileForRead(const char* path, int asyncRead) {
    return vorna::OpenFileForRead(path, asyncRead);
}
int OpenFileForReadEx(const char* path, int asyncRead, int inBackground) {
    return vorna::OpenFileForReadEx(path, asyncRead, inBackground);
}
int CloseFileForRead(int handle) {
    return vorna::CloseFileForRead(handle);
}
int ReadFileLine(char* buffer, int size, int handle) {
    return vorna::ReadFileLine(buffer, size, handle);
}
int ReadFileByte(int handle) {
    return vorna::ReadFileByte(handle);
}
