// Method 3, the last one tried: the whole file goes through the platform's lenient media decoder in one
// run, and the converter then serves its reads from the finished PCM image. The decoder hands its PCM
// over piece by piece (CollectGrabbedPcm); between pieces the window's messages are pumped about every
// 100 ms, and a quit abandons the decode. An encoder's info frame and the silence it records at both ends
// are cut off the finished image.
#include <algorithm>
#include <cstring>

#include "core/lifecycle/message_pump.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/system/clock.h"
#include "core/window/window_state.h"
#include "platform/codec/media_audio.h"
#include "platform/os/thread.h"
#include "sound/converter_methods.h"
#include "sound/mpeg_id3_tag.h"
#include "sound/mpeg_info_frame.h"

namespace vorna {

namespace {

// The image grows in whole steps of this size. With a capacity of 4 MiB and 4 MiB plus 100 bytes
// needed, one step makes it 5 MiB.
constexpr std::int64_t kImageGrowthBytes = 1048576;
// First guess at the PCM size is ten bytes of image per byte of file. A 3,000,000-byte file starts
// with 30,000,000 bytes and grows only if the decode yields more.
constexpr std::int64_t kFirstImagePerFileByte = 10;
// KeepDecoding checks for a quit at most once per this many milliseconds, so pumping messages does
// not slow every piece.
constexpr std::int32_t kPumpIntervalMs = 100;

// State the decoder's two callbacks share through its user pointer: the converter whose image
// grows, the clock reading at the last quit check, and whether a quit was seen.
struct MEDIADECODE {
    SOUNDCONVERTER* converter;
    std::int32_t lastPump;
    std::int32_t quit;
};

DECODEDIMAGESTATE& Image(SOUNDCONVERTER* converter) {
    return converter->area.image;
}

// The window's messages are the main thread's; a load on a worker only watches the quit flag.
bool IsQuitReported() {
    const WINDOWSTATE& state = g_windowState;
    // A mainThreadId of 0 means no main thread is known, so the pump runs on the calling thread. A
    // pump result of -1 counts as a quit.
    if (state.mainThreadId != 0 && plat::CurrentThreadId() != state.mainThreadId) return state.quit != 0;
    return PumpWindowMessages() == -1;
}

void CollectGrabbedPcm(const std::uint8_t* data, std::uint32_t bytes, void* user) {
    DECODEDIMAGESTATE& image = Image(static_cast<MEDIADECODE*>(user)->converter);
    // After a failed growth the image stays null and later pieces are dropped. RunDecode reports
    // that null as a re-allocation failure.
    if (image.image == nullptr) return;
    // The sum is taken in 64 bits so that adding bytes to a large image cannot wrap before the
    // capacity test.
    const std::int64_t needed = std::int64_t{image.bytes} + bytes;
    if (needed > image.capacity) {
        std::int64_t capacity = image.capacity;
        while (capacity < needed) capacity += kImageGrowthBytes;
        // A capacity beyond INT32_MAX cannot be stored in the 32-bit fields, so it is handled like
        // a failed allocation.
        auto* grown = capacity <= INT32_MAX ? static_cast<std::uint8_t*>(AllocTrackedMemory(
                                                  static_cast<std::size_t>(capacity), __FILE__, __LINE__))
                                            : nullptr;
        if (grown != nullptr) std::memcpy(grown, image.image, static_cast<std::size_t>(image.bytes));
        // The old block is freed whether or not the growth worked. On failure image.image becomes
        // null, which the check above and RunDecode rely on.
        FreeTrackedMemory(image.image);
        image.image = grown;
        if (grown == nullptr) return;
        image.capacity = static_cast<std::int32_t>(capacity);
    }
    std::memcpy(image.image + image.bytes, data, bytes);
    image.bytes += static_cast<std::int32_t>(bytes);
}

// The decoder's continue callback. Returning false abandons the decode, and RunDecode then sees
// Aborted.
bool KeepDecoding(void* user) {
    auto* decode = static_cast<MEDIADECODE*>(user);
    const std::int32_t now = GetMillisecondClock();
    if (((now - decode->lastPump) & kMillisecondClockMask) < kPumpIntervalMs) return true;
    decode->lastPump = now;
    decode->quit = IsQuitReported() ? 1 : 0;
    return decode->quit == 0;
}

// Allocates the first image and runs the platform decode. Returns nullptr on success or the
// message to log; on failure the image may still be allocated, and the caller frees it.
const char* RunDecode(SOUNDCONVERTER* converter, const std::uint8_t* file, std::int32_t fileBytes) {
    DECODEDIMAGESTATE& image = Image(converter);
    // At least one byte, so an empty file still gets a block that can grow.
    const std::int64_t capacity = std::max<std::int64_t>(kFirstImagePerFileByte * fileBytes, 1);
    image.image = capacity <= INT32_MAX ? static_cast<std::uint8_t*>(AllocTrackedMemory(
                                              static_cast<std::size_t>(capacity), __FILE__, __LINE__))
                                        : nullptr;
    if (image.image == nullptr) return "PCMデータを格納するメモリ領域の確保に失敗しました";
    image.capacity = static_cast<std::int32_t>(capacity);
    // A quit that is already pending stops the work before the decode starts.
    if (IsQuitReported()) return "MP3変換の途中でソフトが終了しました";
    MEDIADECODE decode{converter, GetMillisecondClock(), 0};
    const plat::MediaDecodeResult result =
        plat::DecodeMediaAudio(file, static_cast<std::size_t>(fileBytes), &converter->outputFormat,
                               CollectGrabbedPcm, KeepDecoding, &decode);
    if (result == plat::MediaDecodeResult::Aborted) return "MP3変換の途中でソフトが終了しました";
    if (result == plat::MediaDecodeResult::NoAudio)
        return "音声が含まれていないか、オーディオフォーマットの取得に失敗しました。";
    // Null here means a growth in CollectGrabbedPcm failed, and the PCM gathered so far was freed
    // with it.
    if (image.image == nullptr) return "PCMデータを格納するメモリ領域の再確保に失敗しました";
    return nullptr;
}

// The decoder hears an info frame as one silent frame; it and the encoder's gap are no part of the sound.
void CutEncoderGap(SOUNDCONVERTER* converter, const std::uint8_t* file, std::int32_t fileBytes) {
    MPEGFRAMEHEADER header{};
    MPEGINFOFRAME info{};
    const std::int64_t first = FindFirstMpegFrame(file, fileBytes, &header);
    // When no frame header is found, or the first frame is no info frame, the image is left whole.
    if (first < 0 || !ReadMpegInfoFrame(file + first, fileBytes - first, header, &info)) return;
    DECODEDIMAGESTATE& image = Image(converter);
    const std::int64_t blockAlign = converter->outputFormat.blockAlign;
    // The output opens with the info frame as samplesPerFrame frames, capped at what was decoded.
    // For 16-bit stereo MPEG-1 layer III that is 1152 × 4 = 4608 bytes.
    const std::int64_t infoBytes = std::min<std::int64_t>(header.samplesPerFrame * blockAlign, image.bytes);
    const MPEGGAPLESSCUT cut = CutForEncoderGap(info, (image.bytes - infoBytes) / blockAlign);
    // Example: an encoder delay of 576 plus the decoder delay of 529 gives a lead of 1105 frames,
    // so start = 4608 + 1105 × 4 = 9028 bytes.
    const std::int64_t start = infoBytes + cut.leadFrames * blockAlign;
    image.bytes = static_cast<std::int32_t>(cut.keptFrames * blockAlign);
    // memmove is used because the kept bytes overlap their destination. The capacity stays as it
    // was.
    std::memmove(image.image, image.image + start, static_cast<std::size_t>(image.bytes));
}

}  // namespace

// Reads the whole source into memory, decodes it into the image, trims the encoder's gap and
// switches the converter to the decoded-image method. On any failure it logs the message, frees
// the image and returns -1.
int DecodeMp3WithDirectShow(SOUNDCONVERTER* converter) {
    DECODEDIMAGESTATE& image = Image(converter);
    // The state is zeroed first so that failure paths and CloseDecodedImage see null fields, not
    // stale ones.
    image = {};
    const std::int64_t fileBytes = MeasureSource(converter);
    // The length is measured and the stream rewound to 0, so the read takes the file from its
    // first byte wherever the stream stood.
    if (fileBytes < 0 || SeekSource(converter, 0) != 0) return -1;
    auto* file = static_cast<std::uint8_t*>(
        AllocTrackedMemory(static_cast<std::size_t>(fileBytes), __FILE__, __LINE__));
    if (file == nullptr) return -1;
    const auto bytes = static_cast<std::int32_t>(fileBytes);
    const char* failure = ReadSourceExactly(converter, file, bytes)
                              ? RunDecode(converter, file, bytes)
                              : "音声が含まれていないか、オーディオフォーマットの取得に失敗しました。";
    // The cut reads the file bytes, so it runs before they are freed.
    if (failure == nullptr) CutEncoderGap(converter, file, bytes);
    FreeTrackedMemory(file);
    if (failure != nullptr) {
        WriteLogText(failure);
        CloseDecodedImage(converter);
        return -1;
    }
    // Each refill serves at most one second of PCM, e.g. 176400 bytes for 44100 Hz 16-bit stereo.
    converter->bufferSize = static_cast<std::int32_t>(converter->outputFormat.avgBytesPerSec);
    converter->method = SOUNDCONV_DECODED_IMAGE;
    return 0;
}

int RefillDecodedImage(SOUNDCONVERTER* converter) {
    DECODEDIMAGESTATE& image = Image(converter);
    // The piece is whatever remains after readPosition, capped at bufferSize. At the end it is 0
    // and the refill returns -1.
    const std::int32_t piece = std::min(converter->bufferSize, image.bytes - image.readPosition);
    if (piece <= 0) return -1;
    std::memcpy(converter->buffer, image.image + image.readPosition, static_cast<std::size_t>(piece));
    image.readPosition += piece;
    converter->valid = piece;
    return 0;
}

int SeekDecodedImage(SOUNDCONVERTER* converter, std::int32_t frame) {
    DECODEDIMAGESTATE& image = Image(converter);
    const std::int64_t target = std::int64_t{frame} * converter->outputFormat.blockAlign;
    // A target past the end is clamped to the image's length, so the next refill reports the end.
    image.readPosition = static_cast<std::int32_t>(std::min<std::int64_t>(target, image.bytes));
    converter->position = image.readPosition;
    // The buffer is emptied so the next read refills from the new offset.
    converter->valid = 0;
    converter->readOffset = 0;
    return 0;
}

void CloseDecodedImage(SOUNDCONVERTER* converter) {
    FreeTrackedMemory(Image(converter).image);
    // The state is cleared after the free so no stale pointer or count remains.
    Image(converter) = {};
}

}  // namespace vorna
