// Adding data parts to a stream sound, and undoing them when the sound goes.
#include <cstring>

#include "core/file/file_system.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "sound/sound_handle.h"
#include "sound/sound_system.h"
#include "sound/stream_sound.h"

namespace vorna {

namespace {

// The header size given to BuildWaveImage is the whole SOUNDFORMAT, including extraSize.
constexpr std::int32_t kWaveImageFormatBytes = sizeof(SOUNDFORMAT);

// Undoes a part in any state of set-up: it closes the converter, closes the memory stream if one
// was opened, frees the data and zeroes the slot. The caller's source is left open.
void UndoPart(STREAMPART* part) {
    CloseSoundConverter(&part->converter);
    if (part->source.stream != 0) CloseMemoryStream(part->source.stream);
    FreeTrackedMemory(part->data);
    std::memset(static_cast<void*>(part), 0, sizeof(*part));
}

// Opens a memory stream over the part's data and a converter over that.
int OpenPartOverData(STREAMPART* part, const SOUNDLOADPARAMS* params) {
    // The stream reads from part->data, so the data must outlive the converter; on any failure the
    // part is undone, which also frees the data.
    part->source.ops = *GetMemoryStreamOps();
    part->source.stream = OpenMemoryStream(part->data, part->dataSize);
    if (part->source.stream == 0 ||
        SetUpSoundConverter(&part->converter, &part->source, params->disableMask, params->oggBytesPerSample,
                            params->vorbisfileChoice) != 0) {
        UndoPart(part);
        return WriteLogFormat("音声データのオープンに失敗しました");
    }
    return 0;
}

// The source decoded whole and kept as a WAVE image.
int BuildPcmImagePart(STREAMPART* part, const SOUNDLOADPARAMS* params, const STREAMSOURCE* source) {
    std::uint8_t* file = nullptr;
    std::int32_t fileBytes = 0;
    // Reads the whole source into memory and decodes it to PCM. The file copy, its stream and the
    // converter are released whatever the outcome, so only the PCM reaches the WAVE image.
    if (ReadStreamToMemory(source, &file, &fileBytes) != 0)
        return WriteLogFormat("音声データの読み込みに失敗しました");
    STREAMSOURCE fileSource{*GetMemoryStreamOps(), OpenMemoryStream(file, fileBytes)};
    SOUNDCONVERTER converter{};
    SOUNDFORMAT format{};
    std::uint8_t* pcm = nullptr;
    std::int32_t pcmBytes = 0;
    // Each step runs only if the one before it succeeded; a failure anywhere leaves converted
    // false.
    const bool converted = fileSource.stream != 0 &&
                           SetUpSoundConverter(&converter, &fileSource, params->disableMask,
                                               params->oggBytesPerSample, params->vorbisfileChoice) == 0 &&
                           ConvertWholeSoundToPcm(&converter, &format, &pcm, &pcmBytes) == 0;
    CloseSoundConverter(&converter);
    if (fileSource.stream != 0) CloseMemoryStream(fileSource.stream);
    FreeTrackedMemory(file);
    if (!converted) return WriteLogFormat("音声データの変換に失敗しました");
    // extraSize is cleared, so the image's format header carries no extra bytes.
    format.extraSize = 0;
    const int built =
        BuildWaveImage(&part->data, &part->dataSize, &format, kWaveImageFormatBytes, pcm, pcmBytes);
    // The PCM is freed once the image is built; the part keeps only the image in part->data.
    FreeTrackedMemory(pcm);
    if (built != 0) return -1;
    return OpenPartOverData(part, params);
}

// Sets copied to 1 when the source was read into memory, so the caller may close it. Sets it to 0
// for a file part, whose converter keeps reading the caller's source while the sound plays.
int FillPart(STREAMPART* part, const SOUNDLOADPARAMS* params, const STREAMSOURCE* source, int* copied) {
    switch (part->type) {
        case STREAMPART_FILE_IMAGE:
            if (ReadStreamToMemory(source, &part->data, &part->dataSize) != 0) {
                return WriteLogFormat("音声データの読み込みに失敗しました");
            }
            *copied = 1;
            return OpenPartOverData(part, params);
        case STREAMPART_FILE:
            *copied = 0;
            // The converter reads the caller's source directly, so that source must stay open for
            // the life of the part; ReleaseStreamParts closes it when the part owns it.
            if (SetUpSoundConverter(&part->converter, source, params->disableMask, params->oggBytesPerSample,
                                    params->vorbisfileChoice) != 0) {
                return WriteLogFormat("音声データのオープンに失敗しました");
            }
            return 0;
        case STREAMPART_PCM_IMAGE:
            *copied = 1;
            return BuildPcmImagePart(part, params, source);
        default:
            // An unknown type fails without touching the part.
            return -1;
    }
}

// A sound can lend its buffer only when it is a stream sound with a buffer of its own, not itself
// a union member, and its format matches byte for byte.
bool IsShareableUnion(const SOUNDRECORD* owner, const SOUNDFORMAT& format) {
    return owner != nullptr && owner->streamFlag != 0 && owner->unionOwner < 0 &&
           std::memcmp(&owner->format, &format, sizeof(SOUNDFORMAT)) == 0;
}

void JoinStreamList(SOUNDRECORD* entry) {
    EnterLock(&g_soundSystem.soundTable.lock);
    InsertLinkAfter(&g_soundSystem.streamListHead, &entry->streamLink, entry->head.handle, entry);
    LeaveLock(&g_soundSystem.soundTable.lock);
}

// The first part decides the format and the buffer: a union owner's, or one of the sound's own.
int SetUpFirstPart(SOUNDRECORD* entry, int handle, int unionHandle, int fromJob) {
    // The first part's converter decides the sound's format; every later part must match it.
    GetConverterFormat(&entry->parts[0].converter, &entry->format);
    SOUNDRECORD* owner = unionHandle >= 0 ? FindSoundEntry(unionHandle, 0) : nullptr;
    // Comparing owner with entry keeps a sound from sharing with itself.
    if (owner != entry && IsShareableUnion(owner, entry->format)) {
        // A union member joins the stream list and takes the owner's buffer size. The owner's
        // shareCount counts its members, and no buffer of the member's own is created.
        entry->streamFlag = 1;
        entry->bufferCount = 1;
        JoinStreamList(entry);
        entry->unionOwner = unionHandle;
        entry->streamBufferBytes = owner->streamBufferBytes;
        ++owner->shareCount;
    } else {
        // Without a usable owner, the sound gets its own buffer, and its frequency starts at the
        // format's sample rate.
        if (CreateSoundHandleBuffers(&entry->format, 0, 1, 1, handle, fromJob) != 0) return -1;
        entry->unionOwner = -1;
        entry->frequency = static_cast<std::int32_t>(entry->format.samplesPerSec);
    }
    // This entry's own count of sharing members starts at 0, and no handle holds its buffer yet.
    entry->shareCount = 0;
    entry->bufferHolder = -1;
    entry->deletePending = 0;
    return 0;
}

void CountTotalFrames(SOUNDRECORD* entry) {
    std::int64_t frames = 0;
    for (int i = 0; i < entry->partCount; ++i) {
        // Frames per part are converted bytes divided by blockAlign; for example, 1764000 bytes at
        // blockAlign 4 give 441000 frames. The sum is kept in 64 bits and clamped to INT32_MAX.
        frames += GetConvertedSoundSize(&entry->parts[i].converter) / entry->format.blockAlign;
    }
    entry->totalFrames = static_cast<std::int32_t>(frames < INT32_MAX ? frames : INT32_MAX);
}

}  // namespace

int AddSreamSound(const SOUNDLOADPARAMS* params, const STREAMSOURCE* source, int loopCount, int handle,
                  int partType, int* copied, int unionHandle, int fromJob) {
    SOUNDRECORD* entry = FindSoundEntry(handle, fromJob);
    if (entry == nullptr) return -1;
    // An ordinary sound has buffers or PCM but no parts; a part added to it would make a second buffer 0.
    const bool ordinary = entry->streamFlag == 0 && (entry->bufferCount > 0 || entry->pcm != nullptr);
    if (ordinary || (entry->partCount > 0 && entry->streamFlag == 0)) {
        return WriteLogText("ストリーム風サウンドではないサウンドデータが渡されました in AddSreamSound\n");
    }
    // A sound that already has parts refuses a new one while its buffer plays, or once all three
    // slots are used.
    if (entry->partCount > 0) {
        SOUNDBUFFER* buffer = nullptr;
        std::uint32_t status = 0;
        // When another handle holds a shared buffer, the claim fails, the playing check is skipped
        // and the add goes on.
        if (ClaimStreamBuffer(handle, entry, &buffer, 0) == 0 &&
            QuerySoundBufferPlaying(buffer, &status) == 0 && (status & plat::kStatusPlaying) != 0) {
            return WriteLogText("既に再生中のストリームサウンドデータにデータを追加しようとしました\n");
        }
        if (entry->partCount == kMaxStreamParts)
            return WriteLogText("ストリーム風サウンドの制御データ領域がいっぱいです\n");
    }
    STREAMPART* part = &entry->parts[entry->partCount];
    // The slot is zeroed first so that UndoPart sees null pointers on failure; endFrame -1 means
    // play to the end of the data.
    std::memset(static_cast<void*>(part), 0, sizeof(*part));
    part->type = partType;
    part->endFrame = -1;
    // The source is rewound first, so a source that was already read from is taken whole.
    source->ops.seek(source->stream, 0, kSeekStart);
    int copiedData = 0;
    if (FillPart(part, params, source, &copiedData) != 0) return -1;

    // If the first part's format and buffer cannot be set up, the part is undone and partCount is
    // left unchanged.
    if (entry->partCount == 0) {
        if (SetUpFirstPart(entry, handle, unionHandle, fromJob) != 0) {
            UndoPart(part);
            return -1;
        }
    } else {
        SOUNDFORMAT format{};
        GetConverterFormat(&part->converter, &format);
        // The whole format is compared byte by byte; for example, the same rate with a different
        // channel count is rejected.
        if (std::memcmp(&format, &entry->format, sizeof(SOUNDFORMAT)) != 0) {
            UndoPart(part);
            return WriteLogFormat("フォーマットの違う音声データは同時に使うことは出来ません");
        }
    }
    part->loopCount = static_cast<std::int8_t>(loopCount);
    // partCount grows only on success, so a failed add leaves earlier parts and the count as they
    // were; the total frames are then recounted over all parts.
    ++entry->partCount;
    CountTotalFrames(entry);
    if (copied != nullptr) *copied = copiedData;
    return 0;
}

int AddStreamSoundFromFile(const SOUNDLOADPARAMS* params, const char* path, int loopCount, int handle,
                           int partType, int unionHandle, int fromJob) {
    // On failure, or when the data was copied, the stream is closed here; otherwise it stays with
    // the part's converter.
    const STREAMVALUE stream = OpenStream(path, 0, 0, 0);
    if (stream == 0) return WriteLogFormat("右記のＷＡＶファイルのロードに失敗しました：%s \n", path);
    const STREAMSOURCE source{*GetFileStreamOps(), stream};
    int copied = 0;
    if (AddSreamSound(params, &source, loopCount, handle, partType, &copied, unionHandle, fromJob) != 0) {
        CloseStream(stream);
        return WriteLogFormat("右記のＷＡＶファイルのセットアップに失敗しました：%s \n", path);
    }
    if (copied != 0) CloseStream(stream);
    SOUNDRECORD* entry = FindSoundEntry(handle, 1);
    // Marks the new part as owning its stream, which tells ReleaseStreamParts to close a file
    // part's source.
    entry->partOwnsStream[entry->partCount - 1] = 1;
    return 0;
}

int AddStreamSoundFromMemory(const SOUNDLOADPARAMS* params, const void* image, std::int32_t imageBytes,
                             int loopCount, int handle, int partType, int unionHandle, int fromJob) {
    const STREAMVALUE stream = OpenMemoryStream(image, imageBytes);
    if (stream == 0)
        return WriteLogFormat("ＷＡＶファイルのストリームイメージハンドルの作成に失敗しました \n");
    // A file part from memory becomes a file image, so the part copies the image instead of
    // reading the caller's memory while it plays.
    if (partType == STREAMPART_FILE) partType = STREAMPART_FILE_IMAGE;
    const STREAMSOURCE source{*GetMemoryStreamOps(), stream};
    int copied = 0;
    if (AddSreamSound(params, &source, loopCount, handle, partType, &copied, unionHandle, fromJob) != 0) {
        CloseMemoryStream(stream);
        return WriteLogFormat("ＷＡＶファイルのストリームイメージのセットアップに失敗しました \n");
    }
    if (copied != 0) CloseMemoryStream(stream);
    SOUNDRECORD* entry = FindSoundEntry(handle, 1);
    entry->partOwnsStream[entry->partCount - 1] = 1;
    return 0;
}

// Takes the sound off the stream list under the sound lock if it is linked. Then each part is
// released and zeroed, and partCount returns to 0.
void ReleaseStreamParts(SOUNDRECORD* entry) {
    if (entry->streamLink.entry != nullptr) {
        EnterLock(&g_soundSystem.soundTable.lock);
        RemoveLink(&entry->streamLink);
        entry->streamLink = {};
        LeaveLock(&g_soundSystem.soundTable.lock);
    }
    for (int i = 0; i < entry->partCount; ++i) {
        STREAMPART* part = &entry->parts[i];
        // A copy of the converter's source is taken before the converter closes, so an owned file
        // stream can still be closed afterwards.
        const STREAMSOURCE fileSource = part->converter.source;
        CloseSoundConverter(&part->converter);
        if (part->type == STREAMPART_FILE && entry->partOwnsStream[i] != 0)
            fileSource.ops.close(fileSource.stream);
        if (part->source.stream != 0) CloseMemoryStream(part->source.stream);
        FreeTrackedMemory(part->data);
        std::memset(static_cast<void*>(part), 0, sizeof(*part));
    }
    entry->partCount = 0;
}

}  // namespace vorna
