// The load road of a sound handle: the file read whole, converted to PCM and copied into the buffers, or
// kept compressed as a stream sound when it is long or the load asks for streaming; in the background
// when background loading is on.
#include <algorithm>
#include <cstring>

#include "core/async/async_workers.h"
#include "core/async/job_params.h"
#include "core/file/file_system.h"
#include "core/file/full_path.h"
#include "core/lifecycle/fatal_error.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "sound/sound_handle.h"
#include "sound/sound_system.h"
#include "sound/stream_sound.h"

namespace vorna {

namespace {

// Ordinary buffers ask for static memory, frequency, pan and volume control, and global focus.
constexpr std::uint32_t kOrdinaryBufferFlags = plat::kBufferCapsStatic | plat::kBufferCapsCtrlFrequency |
                                               plat::kBufferCapsCtrlPan | plat::kBufferCapsCtrlVolume |
                                               plat::kBufferCapsGlobalFocus;
// The fallback drops frequency control and global focus. It is used only when the device refuses
// the full set.
constexpr std::uint32_t kFallbackBufferFlags =
    plat::kBufferCapsStatic | plat::kBufferCapsCtrlPan | plat::kBufferCapsCtrlVolume;
// Stream buffers also ask for the more precise play-cursor reporting, which the
// decode-while-playing refill depends on.
constexpr std::uint32_t kStreamBufferFlags = kOrdinaryBufferFlags | plat::kBufferCapsGetCurrentPosition2;
constexpr std::uint32_t kLow24Bits = 0xFFFFFF;

// With the software-location switch on, buffers are asked to be mixed in software instead of static.
std::uint32_t LocatedFlags(std::uint32_t flags) {
    // The software-location switch replaces the static bit with the software bit and keeps every
    // other flag.
    if (g_soundSystem.softwareLocation == 0) return flags;
    return (flags & ~plat::kBufferCapsStatic) | plat::kBufferCapsLocSoftware;
}

plat::SoundBufferDesc DescribeBuffer(std::uint32_t flags, std::uint32_t bytes, const SOUNDFORMAT* format) {
    return {sizeof(plat::SoundBufferDesc), LocatedFlags(flags), bytes, format};
}

// One second of the format, whole blocks.
std::uint32_t StreamBufferBytesOf(const SOUNDFORMAT& format) {
    const std::uint32_t blockAlign = format.blockAlign;
    // Only the low 24 bits of the byte rate are used, rounded up to whole blocks. For example,
    // 22050 bytes/s with blockAlign 4 gives (22050+3)/4 = 5513 blocks, which is 22052 bytes.
    return blockAlign * (((format.avgBytesPerSec & kLow24Bits) + blockAlign - 1) / blockAlign);
}

int CreateOrdinaryBuffers(SOUNDRECORD* entry, const SOUNDFORMAT* format, std::int32_t pcmBytes,
                          int bufferCount) {
    // A count below one makes no buffers and still succeeds. PickNextSoundBuffer later refuses
    // such an entry with -1.
    if (bufferCount < 1) {
        entry->bufferCount = 0;
        return 0;
    }
    plat::SoundBufferDesc desc =
        DescribeBuffer(kOrdinaryBufferFlags, static_cast<std::uint32_t>(pcmBytes), format);
    if (OpenSoundBuffer(&entry->buffers[0], &desc) != 0) {
        desc = DescribeBuffer(kFallbackBufferFlags, static_cast<std::uint32_t>(pcmBytes), format);
        if (OpenSoundBuffer(&entry->buffers[0], &desc) != 0) {
            return WriteLogText("DirectSoundBuffer の作成に失敗しました\n");
        }
    }
    // Clones are made from the first buffer until one fails. bufferCount records how many exist,
    // so a load can end with fewer buffers than asked and still return 0.
    int made = 1;
    while (made < bufferCount && CloneSoundBuffer(&entry->buffers[made], &entry->buffers[0]) == 0) ++made;
    entry->bufferCount = made;
    return 0;
}

int CreateStreamBuffer(SOUNDRECORD* entry, const SOUNDFORMAT* format) {
    // The stream buffer holds one second of the format.
    const std::uint32_t bytes = StreamBufferBytesOf(*format);
    // A format no buffer can play fails the load; only a buffer the device cannot make ends the process.
    if (!plat::IsBufferFormatSupported(*format))
        return WriteLogFormat("ストリーム風サウンドバッファの作成に失敗しました");
    const plat::SoundBufferDesc desc = DescribeBuffer(kStreamBufferFlags, bytes, format);
    if (OpenSoundBuffer(&entry->buffers[0], &desc) != 0)
        ExitOnFatalError("ストリーム風サウンドバッファの作成に失敗しました");
    // The entry is linked into the stream list while the sound table's lock is held.
    entry->bufferCount = 1;
    entry->streamBufferBytes = static_cast<std::int32_t>(bytes);
    EnterLock(&g_soundSystem.soundTable.lock);
    InsertLinkAfter(&g_soundSystem.streamListHead, &entry->streamLink, entry->head.handle, entry);
    LeaveLock(&g_soundSystem.soundTable.lock);
    return 0;
}

// Copies the PCM into every buffer (duplicates share their memory, so the copies write the same bytes).
int FillOrdinaryBuffers(SOUNDRECORD* entry) {
    // Every buffer is locked over the whole PCM length. The lock may return the span as two areas;
    // the second is filled from pcm offset by the first area's size.
    for (int i = 0; i < entry->bufferCount; ++i) {
        LOCKEDAREAS areas{};
        if (LockAreas(&entry->buffers[i], 0, static_cast<std::uint32_t>(entry->pcmBytes), &areas) != 0) {
            return WriteLogText("サウンドデータの転送に失敗しました_1");
        }
        std::memcpy(areas.area1, entry->pcm, areas.area1Size);
        if (areas.area2 != nullptr) std::memcpy(areas.area2, entry->pcm + areas.area1Size, areas.area2Size);
        // The whole locked span is reported as written before unlocking.
        areas.written1 = areas.area1Size;
        areas.written2 = areas.area2Size;
        if (UnlockAreas(&entry->buffers[i], &areas) != 0)
            return WriteLogText("サウンドデータの転送に失敗しました_2");
    }
    return 0;
}

int DecodeImageToPcm(const SOUNDLOADPARAMS* params, const void* image, std::int32_t imageBytes,
                     SOUNDFORMAT* format, std::uint8_t** pcm, std::int32_t* pcmBytes) {
    // The converter reads the compressed image through a memory stream; the image itself is not
    // modified.
    const STREAMSOURCE source{*GetMemoryStreamOps(), OpenMemoryStream(image, imageBytes)};
    if (source.stream == 0) return WriteLogFormat("音声ファイルのＰＣＭへの変換に失敗しました");
    SOUNDCONVERTER converter{};
    int result = 0;
    // A setup failure and a whole-file conversion failure log different messages. In both cases
    // the zero-initialised converter and the memory stream are closed before returning.
    if (SetUpSoundConverter(&converter, &source, params->disableMask, params->oggBytesPerSample,
                            params->vorbisfileChoice) != 0) {
        result = WriteLogFormat("音声ファイルのＰＣＭへの変換に失敗しました");
    } else if (ConvertWholeSoundToPcm(&converter, format, pcm, pcmBytes) != 0) {
        result = WriteLogFormat("音声ファイルを格納するメモリ領域の確保に失敗しました");
    }
    CloseSoundConverter(&converter);
    CloseMemoryStream(source.stream);
    return result;
}

int AddStreamAndRewind(const SOUNDLOADPARAMS* params, const void* image, std::int32_t imageBytes, int handle,
                       int unionHandle, int fromJob) {
    // The stream sound is built from the in-memory image with the given create type, then its
    // playback is rewound to the start.
    if (AddStreamSoundFromMemory(params, image, imageBytes, 0, handle, params->createType, unionHandle,
                                 fromJob) != 0) {
        return -1;
    }
    RewindStreamPlayback(handle, fromJob);
    return 0;
}

int KeepPcm(SOUNDRECORD* entry, const SOUNDFORMAT& format, std::uint8_t* pcm, std::int32_t pcmBytes) {
    // The format's sample rate becomes the stored frequency that ApplySoundSettings falls back on.
    entry->frequency = static_cast<std::int32_t>(format.samplesPerSec);
    entry->pcmReferences =
        static_cast<std::int32_t*>(AllocTrackedMemory(sizeof(std::int32_t), __FILE__, __LINE__));
    // If the counter cannot be allocated, the PCM is freed here. On success the entry owns the PCM
    // with a count of 1, and a later fill failure leaves it there for FreeSoundEntry.
    if (entry->pcmReferences == nullptr) {
        FreeTrackedMemory(pcm);
        return WriteLogFormat("サウンドデータの参照数を保存するメモリ領域の確保に失敗しました");
    }
    entry->format = format;
    entry->pcm = pcm;
    entry->pcmBytes = pcmBytes;
    *entry->pcmReferences = 1;
    return FillOrdinaryBuffers(entry);
}

int QueueSoundLoad(const SOUNDLOADPARAMS* params, int handle, const char* path, int bufferCount,
                   int unionHandle) {
    char fullPath[kMaxPath];
    // The path is resolved to a full path now, in the calling thread, and the job receives that
    // resolved string.
    if (ResolveFullPath(path, fullPath, nullptr) != 0) return -1;
    int bytes = 0;
    // Two passes write the same sequence. The first, with a null job, only totals the bytes; the
    // second writes into the job allocated at that size. RunSoundLoadJob must read the fields in
    // this exact order.
    PutJobParamBlock(nullptr, &bytes, params, sizeof(*params));
    PutJobParamInt(nullptr, &bytes, handle);
    if (PutJobParamString(nullptr, &bytes, fullPath) != 0) return -1;
    PutJobParamInt(nullptr, &bytes, bufferCount);
    PutJobParamInt(nullptr, &bytes, unionHandle);
    ASYNCJOB* job = AllocateAsyncJob(bytes);
    if (job == nullptr) return -1;
    int offset = 0;
    PutJobParamBlock(job, &offset, params, sizeof(*params));
    PutJobParamInt(job, &offset, handle);
    PutJobParamString(job, &offset, fullPath);
    PutJobParamInt(job, &offset, bufferCount);
    PutJobParamInt(job, &offset, unionHandle);
    job->callback = RunSoundLoadJob;
    // Holding the queue's lock keeps a worker from taking the job before it is counted.
    EnterLock(&g_asyncLoad.lock);
    // 0 means queued. Only then is the handle marked as pending; otherwise the job was never taken
    // and is freed here.
    const int queued = QueueAsyncJob(job);
    if (queued == 0) AddPendingLoad(&g_soundSystem.soundTable, handle, job->index);
    LeaveLock(&g_asyncLoad.lock);
    if (queued != 0) FreeTrackedMemory(job);
    return queued;
}

}  // namespace

int LoadSoundFile(const char* path, int bufferCount, int unionHandle) {
    SOUNDLOADPARAMS params{};
    // The current global load settings are copied, so later changes to them do not affect this
    // load.
    CopySoundLoadSettings(&params);
    return StartSoundLoad(&params, path, bufferCount, unionHandle, GetBackgroundLoading(), 0);
}

int StartSoundLoad(const SOUNDLOADPARAMS* params, const char* path, int bufferCount, int unionHandle,
                   int background, int fromJob) {
    if (!HasSoundDevice()) return -1;
    // The handle is allocated before loading. Any failure frees it and returns -1. A background
    // load returns the handle at once and finishes in RunSoundLoadJob.
    const int handle = AllocateHandle(&g_soundSystem.soundTable, -1);
    if (handle < 0) return -1;
    // A caller that is already a job loads synchronously, even when background loading is on.
    const int result = background != 0 && fromJob == 0
                           ? QueueSoundLoad(params, handle, path, bufferCount, unionHandle)
                           : LoadSoundFromFile(unionHandle, handle, params, fromJob, path, bufferCount);
    if (result != 0) {
        FreeHandle(&g_soundSystem.soundTable, handle);
        return -1;
    }
    return handle;
}

int RunSoundLoadJob(ASYNCJOB* job) {
    int offset = 0;
    SOUNDLOADPARAMS params{};
    // The fields are read back in the order QueueSoundLoad wrote them.
    std::memcpy(&params, GetJobParamBlock(job, &offset), sizeof(params));
    const int handle = GetJobParamInt(job, &offset);
    const char* path = GetJobParamString(job, &offset);
    const int bufferCount = GetJobParamInt(job, &offset);
    const int unionHandle = GetJobParamInt(job, &offset);
    // fromJob 1 lets the lookups reach the handle while it is still marked pending.
    const int result = LoadSoundFromFile(unionHandle, handle, &params, 1, path, bufferCount);
    // The pending mark is removed before a failed handle is freed. The job reports 0 whatever the
    // load's result.
    RemovePendingLoad(&g_soundSystem.soundTable, handle);
    if (result != 0) FreeHandle(&g_soundSystem.soundTable, handle);
    return 0;
}

int LoadSoundFromFile(int unionHandle, int handle, const SOUNDLOADPARAMS* params, int fromJob,
                      const char* path, int bufferCount) {
    // The stream create types skip the whole-file read and open the stream sound on the path
    // itself.
    if (params->createType != SOUNDCREATE_MEMORY) {
        if (AddStreamSoundFromFile(params, path, 0, handle, params->createType, unionHandle, fromJob) != 0)
            return -1;
        RewindStreamPlayback(handle, fromJob);
        return 0;
    }
    std::uint8_t* image = nullptr;
    std::int32_t imageBytes = 0;
    if (ReadFileToMemory(path, &image, &imageBytes) != 0) {
        return WriteLogFormat("右記の音声ファイルのロードに失敗しました_1：%s", path);
    }
    // The buffer count is clamped to kMaxSoundBuffers here, so LoadSoundFromMemoryImage's own
    // limit never triggers on this path.
    const int result = LoadSoundFromMemoryImage(handle, params, image, imageBytes,
                                                std::min(bufferCount, kMaxSoundBuffers), -1, fromJob);
    FreeTrackedMemory(image);
    if (result != 0) return WriteLogFormat("右記の音声ファイルのロードに失敗しました_2：%s", path);
    return 0;
}

int LoadSoundFromMemoryImage(int handle, const SOUNDLOADPARAMS* params, const void* image,
                             std::int32_t imageBytes, int bufferCount, int unionHandle, int fromJob) {
    if (bufferCount > kMaxSoundBuffers) return -1;
    SOUNDRECORD* entry = FindSoundEntry(handle, fromJob);
    if (entry == nullptr) return -1;
    if (params->createType != SOUNDCREATE_MEMORY) {
        return AddStreamAndRewind(params, image, imageBytes, handle, unionHandle, fromJob);
    }
    SOUNDFORMAT format{};
    std::uint8_t* pcm = nullptr;
    std::int32_t pcmBytes = 0;
    if (DecodeImageToPcm(params, image, imageBytes, &format, &pcm, &pcmBytes) != 0) return -1;
    // A zero byte rate or block size is refused. The length check below divides by the rate, and
    // sample counts later divide by blockAlign.
    if (format.avgBytesPerSec == 0 || format.blockAlign == 0) {
        FreeTrackedMemory(pcm);
        return WriteLogFormat("音声ファイルのＰＣＭへの変換に失敗しました");
    }
    // Integer seconds decide. At 176400 bytes/s, 40,000,000 bytes gives 226 > 180, so the sound is
    // streamed; 180.9 s gives 180 and stays ordinary. A buffer-creation failure also falls back to
    // a memory stream: the PCM is freed and the image is decoded again while playing.
    if (pcmBytes / static_cast<std::int32_t>(format.avgBytesPerSec) > kMaxOrdinarySoundSeconds ||
        CreateSoundHandleBuffers(&format, pcmBytes, 0, bufferCount, handle, fromJob) != 0) {
        FreeTrackedMemory(pcm);
        SOUNDLOADPARAMS streamParams = *params;
        streamParams.createType = SOUNDCREATE_STREAM_MEMORY;
        return AddStreamAndRewind(&streamParams, image, imageBytes, handle, unionHandle, fromJob);
    }
    return KeepPcm(entry, format, pcm, pcmBytes);
}

int CreateSoundHandleBuffers(const SOUNDFORMAT* format, std::int32_t pcmBytes, int streamFlag,
                             int bufferCount, int handle, int fromJob) {
    SOUNDRECORD* entry = FindSoundEntry(handle, fromJob);
    if (entry == nullptr) return -1;
    // streamFlag is stored only once the buffers exist, so a failed creation leaves the entry's
    // kind unchanged.
    const int result = streamFlag != 0 ? CreateStreamBuffer(entry, format)
                                       : CreateOrdinaryBuffers(entry, format, pcmBytes, bufferCount);
    if (result != 0) return -1;
    entry->streamFlag = streamFlag;
    return 0;
}

}  // namespace vorna
