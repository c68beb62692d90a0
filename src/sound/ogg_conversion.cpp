// Method 2: Ogg Vorbis through vorbisfile, which reads the converter's own stream through four callbacks.
// One vorbisfile serves both values of the converter's vorbisfile choice.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/memory/tracked_memory.h"
#include "sound/converter_methods.h"

namespace vorna {

namespace {

// Each refill asks vorbisfile for at most this many bytes.
constexpr std::int32_t kOggBufferBytes = 4096;

// The void* that vorbisfile passes back is the converter's STREAMSOURCE, as handed to
// ov_open_callbacks.
size_t ReadOggSource(void* buffer, size_t size, size_t count, void* source) {
    if (source == nullptr) return 0;
    const auto* stream = static_cast<const STREAMSOURCE*>(source);
    return stream->ops.read(buffer, size, count, stream->stream);
}

// Our streams address 32-bit offsets: a larger one cannot be reached and is refused rather than cut.
int SeekOggStream(void* source, ogg_int64_t offset, int origin) {
    if (source == nullptr || offset < INT32_MIN || offset > INT32_MAX) return -1;
    const auto* stream = static_cast<const STREAMSOURCE*>(source);
    return stream->ops.seek(stream->stream, static_cast<std::int32_t>(offset), origin);
}

// The stream belongs to the converter's caller.
int CloseOggStream(void*) {
    return 0;
}

long TellOggStream(void* source) {
    if (source == nullptr) return -1;
    const auto* stream = static_cast<const STREAMSOURCE*>(source);
    return stream->ops.tell(stream->stream);
}

std::int64_t OggPcmBytes(SOUNDCONVERTER* converter) {
    OggVorbis_File* file = converter->area.ogg.file;
    // Link -1 asks for the whole file's total across all logical streams. A negative result means
    // vorbisfile cannot tell the total.
    const ogg_int64_t frames = ov_pcm_total(file, -1);
    if (frames < 0) return -1;
    return frames * converter->outputFormat.blockAlign;
}

}  // namespace

int SetUpOggConversion(SOUNDCONVERTER* converter) {
    OGGSTATE& ogg = converter->area.ogg;
    // opened is cleared first so that CloseOggConversion calls ov_clear only on a file that
    // actually opened.
    ogg.opened = 0;
    const int bytesPerSample = converter->oggBytesPerSample;
    // Only 8- and 16-bit output is offered. Any other choice is refused before anything is
    // allocated.
    if (bytesPerSample != 1 && bytesPerSample != 2) return -1;
    ogg.file =
        static_cast<OggVorbis_File*>(AllocTrackedMemoryZeroed(sizeof(OggVorbis_File), __FILE__, __LINE__));
    if (ogg.file == nullptr) return -1;
    const ov_callbacks callbacks = {ReadOggSource, SeekOggStream, CloseOggStream, TellOggStream};
    // On failure the file never opened, so only its memory is freed and ov_clear is not called.
    if (ov_open_callbacks(&converter->source, ogg.file, nullptr, 0, callbacks) != 0) {
        FreeTrackedMemory(ogg.file);
        ogg.file = nullptr;
        return -1;
    }
    ogg.opened = 1;
    ogg.bytesPerSample = bytesPerSample;
    const vorbis_info* info = ov_info(ogg.file, -1);
    SOUNDFORMAT& output = converter->outputFormat;
    output = {};
    // Without usable channel and rate values the format stays zero, and the zero blockAlign below
    // refuses the file.
    if (info != nullptr && info->channels > 0 && info->rate > 0) {
        output.formatTag = plat::kWaveFormatPcm;
        output.channels = static_cast<std::uint16_t>(info->channels);
        output.samplesPerSec = static_cast<std::uint32_t>(info->rate);
        output.bitsPerSample = static_cast<std::uint16_t>(8 * bytesPerSample);
        output.blockAlign = static_cast<std::uint16_t>(info->channels * bytesPerSample);
        // Example: stereo at 44100 Hz with 2 bytes per sample gives blockAlign 4 and 176400 bytes
        // a second.
        output.avgBytesPerSec = output.blockAlign * output.samplesPerSec;
    }
    const std::int64_t pcmBytes = output.blockAlign != 0 ? OggPcmBytes(converter) : -1;
    // The size must fit the converter's 32-bit dataSize. A longer or unmeasurable stream is closed
    // and refused.
    if (pcmBytes < 0 || pcmBytes > INT32_MAX) {
        CloseOggConversion(converter);
        return -1;
    }
    converter->bufferSize = kOggBufferBytes;
    converter->dataSize = static_cast<std::int32_t>(pcmBytes);
    converter->method = SOUNDCONV_OGG;
    return 0;
}

int RefillOggBuffer(SOUNDCONVERTER* converter) {
    OGGSTATE& ogg = converter->area.ogg;
    int bitstream = 0;
    const int word = ogg.bytesPerSample;
    // Words are little-endian (bigendianp 0). One-byte samples are unsigned and two-byte ones
    // signed, as 8- and 16-bit PCM expect.
    const long got = ov_read(ogg.file, reinterpret_cast<char*>(converter->buffer), converter->bufferSize, 0,
                             word, word == 1 ? 0 : 1, &bitstream);
    // A hole or an error in the stream ends the data there, like its end.
    if (got <= 0) return -1;
    converter->valid = static_cast<std::int32_t>(got);
    return 0;
}

int SeekOggSource(SOUNDCONVERTER* converter, std::int32_t frame) {
    // The frame is a PCM sample index. The buffer is emptied and position set in bytes: frame 1000
    // at blockAlign 4 is 4000. A vorbisfile error returns -1.
    const int result = ov_pcm_seek(converter->area.ogg.file, frame);
    converter->valid = 0;
    converter->readOffset = 0;
    converter->position = frame * converter->outputFormat.blockAlign;
    return result == 0 ? 0 : -1;
}

std::int32_t GetOggPcmSize(SOUNDCONVERTER* converter) {
    const std::int64_t bytes = OggPcmBytes(converter);
    // A size that is unknown or beyond 32 bits reads as 0.
    return bytes < 0 || bytes > INT32_MAX ? 0 : static_cast<std::int32_t>(bytes);
}

int CloseOggConversion(SOUNDCONVERTER* converter) {
    OGGSTATE& ogg = converter->area.ogg;
    // ov_clear runs only for a file that opened, and the memory is released in every case.
    if (ogg.opened != 0) ov_clear(ogg.file);
    ogg.opened = 0;
    FreeTrackedMemory(ogg.file);
    ogg.file = nullptr;
    return 0;
}

}  // namespace vorna
