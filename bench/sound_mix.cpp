// Sound costs: mixing 32 voices (the time of one iteration is the cost of one second of audio; the target
// is under 2% of one core, 20 ms), and decoding MP3 and Ogg Vorbis through the engine's converter against
// bare libmpg123 and vorbisfile on the same data (target: within 1.1x).
#include <benchmark/benchmark.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <mpg123.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/file/stream.h"
#include "platform/audio/sound_device.h"
#include "sound/acm_library.h"
#include "sound/sound_converter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kVoices = 32;
constexpr int kMixRate = plat::kMixRate;
constexpr int kRenderFrames = 512;  // one output callback
constexpr std::size_t kPieceBytes = 65536;
constexpr int kMp3Repeats = 20;  // the 0.5-second fixture, 10 seconds in all
constexpr int kOggSeconds = 10;

// ---- Mixing ----

void MixVoices(benchmark::State& state, bool resampled) {
    // The backend is set before CreateSoundDevice, so the device made below uses it, and the timed
    // loop drives all mixing itself through RenderFrames.
    plat::SetAudioBackend(plat::AudioBackendKind::ManualNull);
    plat::SoundDevice* device = nullptr;
    if (plat::CreateSoundDevice(&device) != plat::kSoundOk) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<plat::SoundBuffer*> buffers;
    for (int voice = 0; voice < kVoices; ++voice) {
        // Every fourth voice (3, 7, …, 31) is mono, so 8 of the 32 voices are mono and 24 are
        // stereo, and the mixer handles both layouts in one run.
        const std::uint16_t channels = voice % 4 == 3 ? 1 : 2;
        // These are 16-bit PCM at 44100 Hz. The byte rate is 44100 × channels × 2, which is 176400
        // for stereo and 88200 for mono, and a block is one frame of channels × 2 bytes.
        const plat::WaveFormat format = {plat::kWaveFormatPcm,
                                         channels,
                                         44100,
                                         44100u * channels * 2,
                                         static_cast<std::uint16_t>(channels * 2),
                                         16,
                                         0};
        // Each buffer holds exactly one second of its own audio, so looping play repeats that
        // second without end.
        const std::uint32_t bytes = format.avgBytesPerSec;
        const plat::SoundBufferDesc desc = {
            sizeof(plat::SoundBufferDesc),
            plat::kBufferCapsCtrlVolume | plat::kBufferCapsCtrlPan | plat::kBufferCapsCtrlFrequency, bytes,
            &format};
        plat::SoundBuffer* buffer = nullptr;
        device->CreateSoundBuffer(&desc, &buffer);
        void* area = nullptr;
        std::uint32_t size = 0;
        // The whole buffer is locked, and only the size the lock hands back is filled.
        buffer->Lock(0, bytes, &area, &size, nullptr, nullptr, 0);
        auto* samples = static_cast<std::int16_t*>(area);
        for (std::uint32_t i = 0; i < size / 2; ++i) {
            // i counts 16-bit samples, not frames, so in a stereo buffer the two channels take
            // alternating points of one wave. The step of 0.01 × (voice + 1) radians gives each
            // voice its own pitch, and the amplitude of 8000 leaves headroom below 32767.
            samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.01 * (voice + 1) * i));
        }
        buffer->Unlock(area, size, nullptr, 0);
        // Volumes fall by 100 per voice, from 0 for voice 0 to -3100 for voice 31.
        buffer->SetVolume(-100 * voice);
        // Pans spread from -8000 for voice 0 to 7500 for voice 31, in steps of 500.
        buffer->SetPan(voice * 500 - 8000);
        // When resampled, the rates run from 22050 for voice 0 to 53050 for voice 31, so every
        // voice plays at a different rate. Otherwise each voice keeps its 44100.
        if (resampled) buffer->SetFrequency(22050 + 1000 * voice);
        buffer->Play(0, 0, plat::kPlayLooping);
        buffers.push_back(buffer);
    }
    // This holds one callback's worth of interleaved stereo: 512 frames, or 1024 samples.
    std::vector<std::int16_t> out(kRenderFrames * 2);
    for (auto _ : state) {
        // An iteration makes ceil(kMixRate / 512) calls, which is one second of output rounded up
        // to whole callbacks. At 44100, for example, that is 87 calls, or 44544 frames.
        for (int done = 0; done < kMixRate; done += kRenderFrames)
            device->RenderFrames(out.data(), kRenderFrames);
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration renders one second, so the iteration count is the number of audio seconds
    // mixed.
    state.counters["audio_seconds"] = benchmark::Counter(static_cast<double>(state.iterations()));
    // The buffers are released before the device they were created on.
    for (plat::SoundBuffer* buffer : buffers) buffer->Release();
    device->Release();
}

void BM_Mix32VoicesOwnRate(benchmark::State& state) {
    MixVoices(state, false);
}
void BM_Mix32VoicesResampled(benchmark::State& state) {
    MixVoices(state, true);
}
BENCHMARK(BM_Mix32VoicesOwnRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32VoicesResampled)->Unit(benchmark::kMillisecond);

// ---- Test data ----

Bytes LongMp3() {
    // The fixture is found relative to this source file at build time: two parent_path steps lead
    // from the file to the directory above bench.
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path().parent_path() /
                                       "tests/sound/fixtures/tone_44k_stereo.mp3";
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty range, and so empty data.
    const Bytes once{std::istreambuf_iterator<char>(file), {}};
    Bytes data;
    for (int i = 0; i < kMp3Repeats; ++i) data.insert(data.end(), once.begin(), once.end());
    return data;
}

// With flush set, ogg_stream_flush also emits a partly filled page. Without it, ogg_stream_pageout
// emits only pages that are complete.
void AppendPages(ogg_stream_state* stream, Bytes* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) != 0 : ogg_stream_pageout(stream, &page) != 0) {
        out->insert(out->end(), page.header, page.header + page.header_len);
        out->insert(out->end(), page.body, page.body + page.body_len);
    }
}

Bytes LongOgg() {
    vorbis_info info;
    vorbis_info_init(&info);
    // This sets up a stereo VBR encoder at the mix rate with quality 0.4.
    vorbis_encode_init_vbr(&info, 2, kMixRate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    ogg_packet headers[3];
    // The three header packets are flushed onto their own pages at 130, so that audio packets
    // begin on a fresh page.
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
    Bytes out;
    AppendPages(&stream, &out, true);
    const int total = kOggSeconds * kMixRate;
    for (int done = 0; done <= total; done += 1024) {
        const int count = done < total ? 1024 : 0;
        if (count != 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                // The left channel steps 0.05 rad per frame and the right 0.07. Indexing by done +
                // i keeps the phase continuous across 1024-frame chunks.
                buffer[0][i] = static_cast<float>(0.4 * std::sin(0.05 * (done + i)));
                buffer[1][i] = static_cast<float>(0.4 * std::sin(0.07 * (done + i)));
            }
        }
        vorbis_analysis_wrote(&dsp, count);
        // After each write, every finished block is analysed and each packet it yields is paged
        // out at once, so pages leave as soon as they fill.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                AppendPages(&stream, &out, false);
            }
        }
    }
    // A final flush emits the last, partly filled page.
    AppendPages(&stream, &out, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// ---- Decoding through the converter ----

void ConvertThroughEngine(benchmark::State& state, const Bytes& data) {
    // The codec library is loaded once around the whole timed loop and freed after it.
    vorna::LoadAcmLibrary();
    std::vector<std::uint8_t> piece(kPieceBytes);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Each iteration opens a fresh memory stream over the same bytes, so every pass decodes
        // the file from its start and includes set-up cost.
        vorna::STREAMSOURCE source{
            *vorna::GetMemoryStreamOps(),
            vorna::OpenMemoryStream(data.data(), static_cast<std::int32_t>(data.size()))};
        vorna::SOUNDCONVERTER converter{};
        if (vorna::SetUpSoundConverter(&converter, &source, 0, 2, 0) != 0) {
            state.SkipWithError("refused");
            break;
        }
        // This reads 64 KiB pieces until the converter returns zero or a negative value.
        for (std::int32_t got;
             (got = vorna::ReadConvertedSound(&converter, piece.data(), kPieceBytes)) > 0;) {
            bytes += got;
        }
        vorna::CloseSoundConverter(&converter);
        vorna::CloseMemoryStream(source.stream);
    }
    // The byte count totals decoded output over all iterations, counted the same way as in the
    // bare-library runs, so the throughputs compare directly.
    state.SetBytesProcessed(bytes);
    vorna::FreeAcmLibrary();
}

void BM_Mp3ThroughConverter(benchmark::State& state) {
    // A function-local static builds the data once, outside the timed loop, and the other
    // benchmark decoding this format reuses the same bytes.
    static const Bytes data = LongMp3();
    ConvertThroughEngine(state, data);
}
void BM_OggThroughConverter(benchmark::State& state) {
    static const Bytes data = LongOgg();
    ConvertThroughEngine(state, data);
}

// ---- Bare libraries on the same data ----

void BM_Mp3BareMpg123(benchmark::State& state) {
    static const Bytes data = LongMp3();
    std::vector<std::uint8_t> piece(kPieceBytes);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
        mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // In feed mode the whole file is fed at once. mpg123_read then returns decoded pieces
        // until it reports anything other than OK or NEW_FORMAT, such as needing more input.
        mpg123_open_feed(decoder);
        mpg123_feed(decoder, data.data(), data.size());
        for (;;) {
            std::size_t done = 0;
            const int result = mpg123_read(decoder, piece.data(), piece.size(), &done);
            bytes += static_cast<std::int64_t>(done);
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        }
        mpg123_delete(decoder);
    }
    state.SetBytesProcessed(bytes);
}

struct MemoryReader {
    const Bytes* data;
    std::size_t position;
};

// This behaves like fread: it copies at most the bytes left after position and returns the number
// of whole items. For example, size 1 and count 4096 with 100 bytes left returns 100.
size_t ReadMemory(void* buffer, size_t size, size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    const std::size_t bytes = std::min(size * count, reader->data->size() - reader->position);
    std::memcpy(buffer, reader->data->data() + reader->position, bytes);
    reader->position += bytes;
    return size != 0 ? bytes / size : 0;
}

// The new position is clamped to [0, data size], and the function always reports success.
int SeekMemory(void* source, ogg_int64_t offset, int origin) {
    auto* reader = static_cast<MemoryReader*>(source);
    const ogg_int64_t base = origin == SEEK_SET   ? 0
                             : origin == SEEK_CUR ? reader->position
                                                  : reader->data->size();
    reader->position =
        static_cast<std::size_t>(std::clamp<ogg_int64_t>(base + offset, 0, reader->data->size()));
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

void BM_OggBareVorbisfile(benchmark::State& state) {
    static const Bytes data = LongOgg();
    std::vector<char> piece(4096);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        MemoryReader reader{&data, 0};
        OggVorbis_File file;
        // A null close callback leaves the caller's reader alone when ov_clear runs.
        const ov_callbacks callbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};
        if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
            state.SkipWithError("refused");
            break;
        }
        int bitstream = 0;
        for (long got;
             (got = ov_read(&file, piece.data(), static_cast<int>(piece.size()), 0, 2, 1, &bitstream)) > 0;) {
            bytes += got;
        }
        ov_clear(&file);
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_Mp3ThroughConverter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp3BareMpg123)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggThroughConverter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggBareVorbisfile)->Unit(benchmark::kMillisecond);

}  // namespace
