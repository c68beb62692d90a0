// Fuzzes the sound converter chain (WAVE, Ogg Vorbis, MP3 through the conversion streams, and the
// whole-file decode): set-up, reading everything, seeking back and forth, the whole-file conversion.
// The first byte chooses the disabled methods and the Ogg sample width; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/file/stream.h"
#include "core/memory/tracked_memory.h"
#include "sound/acm_library.h"
#include "sound/sound_converter.h"

namespace {

// Decoded output is read up to this much, so that one input cannot hold a run for long.
constexpr std::int32_t kMaxReadBytes = 16 * 1024 * 1024;
constexpr std::int32_t kPieceBytes = 65536;
constexpr int kMaskBits = 0x1F;
constexpr int kEightBitOgg = 0x20;

void ReadUpTo(vorna::SOUNDCONVERTER* converter, std::vector<std::uint8_t>& piece, std::int32_t limit) {
    for (std::int32_t total = 0; total < limit;) {
        const std::int32_t got = vorna::ReadConvertedSound(converter, piece.data(), kPieceBytes);
        if (got <= 0) return;
        total += got;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorna::LoadAcmLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > INT32_MAX) return 0;
    const int options = data[0];
    vorna::STREAMSOURCE source{*vorna::GetMemoryStreamOps(),
                               vorna::OpenMemoryStream(data + 1, static_cast<std::int32_t>(size - 1))};
    if (source.stream == 0) return 0;
    vorna::SOUNDCONVERTER converter{};
    if (vorna::SetUpSoundConverter(&converter, &source, options & kMaskBits,
                                   (options & kEightBitOgg) != 0 ? 1 : 2, 0) == 0) {
        std::vector<std::uint8_t> piece(kPieceBytes);
        ReadUpTo(&converter, piece, kMaxReadBytes);
        const std::int32_t total = vorna::GetConvertedSoundSize(&converter);
        const int blockAlign = converter.outputFormat.blockAlign;
        const std::int32_t frames = blockAlign != 0 ? total / blockAlign : 0;
        for (const std::int32_t frame : {frames / 2, 0, frames, frames + 1000}) {
            vorna::SeekConvertedSound(&converter, frame);
            ReadUpTo(&converter, piece, kPieceBytes * 2);
        }
        if (total <= kMaxReadBytes) {
            vorna::SOUNDFORMAT format{};
            std::uint8_t* pcm = nullptr;
            std::int32_t pcmBytes = 0;
            if (vorna::ConvertWholeSoundToPcm(&converter, &format, &pcm, &pcmBytes) == 0) {
                vorna::FreeTrackedMemory(pcm);
            }
        }
        vorna::CloseSoundConverter(&converter);
    }
    source.ops.close(source.stream);
    return 0;
}
