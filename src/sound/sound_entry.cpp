// The sound table's entries: lookup, the entry callbacks, deletion, and reading files whole.
#include "core/file/file_system.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "sound/sound_handle.h"
#include "sound/sound_system.h"
#include "sound/stream_sound.h"

namespace vorna {

namespace {

// A distinct code for a failed allocation, so the callers below can log a memory message for it
// alone and pass other read failures through unchanged.
constexpr int kOutOfMemory = -2;

// Walks all kMaxSoundBuffers slots, not just bufferCount. It clears the suspended and wasPlaying
// flags that the suspend/resume path uses, then stops each buffer.
void StopOrdinaryBuffers(SOUNDRECORD* entry) {
    for (int i = 0; i < kMaxSoundBuffers; ++i) {
        entry->suspended[i] = 0;
        entry->wasPlaying[i] = 0;
        StopSoundBuffer(&entry->buffers[i]);
    }
}

// The PCM block is shared through a reference count. Only the holder that drops the count to zero
// frees both the PCM and the counter. The pointers are nulled either way, so a second call touches
// no memory.
void ReleaseOrdinarySound(SOUNDRECORD* entry) {
    for (SOUNDBUFFER& buffer : entry->buffers) {
        if (buffer.open != 0) ReleaseSoundBuffer(&buffer);
    }
    if (entry->pcmReferences != nullptr && --*entry->pcmReferences == 0) {
        FreeTrackedMemory(entry->pcm);
        FreeTrackedMemory(entry->pcmReferences);
    }
    entry->pcm = nullptr;
    entry->pcmReferences = nullptr;
}

// A union owner whose own deletion waited for this sharer goes now.
void LeaveUnionOwner(SOUNDRECORD* entry) {
    // fromJob 1 lets the lookup accept the owner even while it still has a pending background
    // load.
    SOUNDRECORD* owner = FindSoundEntry(entry->unionOwner, 1);
    if (owner == nullptr) return;
    --owner->shareCount;
    // The owner != entry test keeps an entry that names itself as union owner from freeing itself
    // here. Otherwise the owner is freed once it is waiting for deletion and its last sharer has
    // gone.
    if (owner != entry && owner->deletePending != 0 && owner->shareCount == 0) {
        FreeHandle(&g_soundSystem.soundTable, owner->head.handle);
    }
}

// Reads the whole stream from its start into a tracked block.
int ReadWholeStream(const STREAMSOURCE& source, std::uint8_t** block, std::int32_t* size) {
    // Seeking to the end and reading tell() gives the stream's size. The seek back to the start
    // happens before the size is checked, so the stream is rewound even when tell fails.
    if (source.ops.seek(source.stream, 0, kSeekEnd) != 0) return -1;
    const std::int32_t bytes = source.ops.tell(source.stream);
    source.ops.seek(source.stream, 0, kSeekStart);
    if (bytes < 0) return -1;
    auto* data =
        static_cast<std::uint8_t*>(AllocTrackedMemory(static_cast<std::size_t>(bytes), __FILE__, __LINE__));
    if (data == nullptr) return kOutOfMemory;
    // A short read counts as failure and frees the block. On success the caller owns the tracked
    // block.
    if (source.ops.read(data, 1, static_cast<std::size_t>(bytes), source.stream) !=
        static_cast<std::size_t>(bytes)) {
        FreeTrackedMemory(data);
        return -1;
    }
    *block = data;
    *size = bytes;
    return 0;
}

}  // namespace

SOUNDRECORD* FindSoundEntry(int handle, int fromJob) {
    if (!HasSoundDevice()) return nullptr;
    HANDLETABLE* table = &g_soundSystem.soundTable;
    // CheckHandle accepts a handle whose background load is still pending. CheckLoadedHandle
    // refuses it, so only the load's own job reaches the entry early.
    HANDLEHEAD* head = fromJob != 0 ? CheckHandle(table, handle) : CheckLoadedHandle(table, handle);
    // The cast relies on the handle head being the start of the record; the record reaches its own
    // handle through entry->head.
    return reinterpret_cast<SOUNDRECORD*>(head);
}

int ResetSoundEntry(HANDLEHEAD* head) {
    auto* entry = reinterpret_cast<SOUNDRECORD*>(head);
    entry->volume = 0;
    entry->pan = 0;
    entry->frequency = 0;
    entry->partCount = 0;
    return 0;
}

int FreeSoundEntry(HANDLEHEAD* head) {
    auto* entry = reinterpret_cast<SOUNDRECORD*>(head);
    // An ordinary sound stops its buffers only if the first one was made, then drops its PCM
    // reference; deletion always completes.
    if (entry->streamFlag == 0) {
        if (entry->buffers[0].open != 0) StopOrdinaryBuffers(entry);
        ReleaseOrdinarySound(entry);
        return 0;
    }
    // A stream sound stops playing and leaves its union owner first. While others still share it,
    // deletion waits: deletePending is set and 1 is returned. The last sharer's LeaveUnionOwner
    // then frees it.
    StopStreamPlayback(entry->head.handle);
    if (entry->unionOwner >= 0) LeaveUnionOwner(entry);
    if (entry->shareCount != 0) {
        entry->deletePending = 1;
        return 1;
    }
    ReleaseStreamParts(entry);
    if (entry->buffers[0].open != 0) ReleaseSoundBuffer(&entry->buffers[0]);
    return 0;
}

int RemoveSoundHandle(int handle) {
    if (!HasSoundDevice()) return -1;
    return FreeHandle(&g_soundSystem.soundTable, handle);
}

int ReadFileToMemory(const char* path, std::uint8_t** block, std::int32_t* size) {
    const STREAMVALUE stream = OpenStream(path, 0, 0, 0);
    // The result of the log call is passed back as the error.
    if (stream == 0) return WriteLogFormat("右記のファイルのオープンに失敗しました：%s", path);
    const STREAMSOURCE source{*GetFileStreamOps(), stream};
    const int result = ReadWholeStream(source, block, size);
    CloseStream(stream);
    // Only an allocation failure gets its own message here; other failures return -1 unlogged.
    if (result == kOutOfMemory)
        return WriteLogFormat("右記のファイルのロードに必要なメモリの確保に失敗しました：%s", path);
    return result;
}

int ReadStreamToMemory(const STREAMSOURCE* source, std::uint8_t** block, std::int32_t* size) {
    const int result = ReadWholeStream(*source, block, size);
    if (result == kOutOfMemory)
        return WriteLogFormat("ストリームの読み込みに必要なメモリの確保に失敗しました");
    return result;
}

}  // namespace vorna
