// Shared by the sound tests: WAVE files made by the test, the committed MP3 fixtures, Ogg Vorbis files
// encoded by the test, and a sound system started on the manual null back end whose mix the test renders.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/file/stream.h"
#include "core/system/system_info.h"
#include "core/window/window_state.h"
#include "platform/audio/sound_device.h"
#include "sound/acm_library.h"
#include "sound/sound_converter.h"
#include "sound/sound_system.h"
#include "support/log_capture.h"

namespace vorna::test {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(Bytes& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

inline void PutChunk(Bytes& out, const char* id, const Bytes& body, bool pad = true) {
    out.insert(out.end(), id, id + 4);
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (pad && body.size() % 2 != 0) out.push_back(0);
}

inline Bytes FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                        bool withExtraSize = true) {
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    Bytes body;
    PutU16(body, tag);
    PutU16(body, channels);
    PutU32(body, rate);
    PutU32(body, rate * blockAlign);
    PutU16(body, blockAlign);
    PutU16(body, bits);
    if (withExtraSize) PutU16(body, 0);
    return body;
}

// The extensible format a recorder writes: the plain fields, 22 extra bytes (valid bits, channel mask) and
// the sub-format GUID, which holds a plain tag in the base GUID unless a GUID of its own is given.
inline constexpr std::uint8_t kBaseGuidTail[14] = {0, 0, 0,    0, 0x10, 0,    0x80,
                                                   0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

inline Bytes ExtensibleFormatBody(std::uint16_t subFormatTag, std::uint16_t channels, std::uint32_t rate,
                                  std::uint16_t bits, const std::uint8_t (&guidTail)[14] = kBaseGuidTail) {
    Bytes body = FormatBody(plat::kWaveFormatExtensible, channels, rate, bits, false);
    PutU16(body, 22);
    PutU16(body, bits);
    PutU32(body, channels == 1 ? 0x4 : 0x3);
    PutU16(body, subFormatTag);
    body.insert(body.end(), std::begin(guidTail), std::end(guidTail));
    return body;
}

// "RIFF" size "WAVE" and the chunks as given.
inline Bytes RiffWave(const std::vector<std::pair<std::string, Bytes>>& chunks) {
    Bytes inner = {'W', 'A', 'V', 'E'};
    for (const auto& [id, body] : chunks) PutChunk(inner, id.c_str(), body);
    Bytes file = {'R', 'I', 'F', 'F'};
    PutU32(file, static_cast<std::uint32_t>(inner.size()));
    file.insert(file.end(), inner.begin(), inner.end());
    return file;
}

inline Bytes SamplesAsBytes(const std::vector<std::int16_t>& samples) {
    Bytes bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// 16-bit PCM; the value of every sample of frame i is ramp(i) on the left and -ramp(i) on the right.
inline Bytes PcmWave(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t>& samples) {
    return RiffWave(
        {{"fmt ", FormatBody(plat::kWaveFormatPcm, channels, rate, 16)}, {"data", SamplesAsBytes(samples)}});
}

// Stereo frames whose left sample counts up from start (wrapping at 16 bits) and whose right is its negation.
inline std::vector<std::int16_t> RampFrames(std::int64_t frames, std::int64_t start = 0) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(start + i));
        samples[2 * i] = value;
        samples[2 * i + 1] = static_cast<std::int16_t>(-value);
    }
    return samples;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFixture(const char* name) {
    const std::filesystem::path path = std::filesystem::path(VORNA_TESTS_DIR) / "sound" / "fixtures" / name;
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Ogg Vorbis of a sine, encoded by the test.
Bytes EncodeOggVorbis(int channels, int rate, int frames);

// A converter over a memory stream of the bytes; the stream lives as long as this object.
class MemoryConverter {
  public:
    MemoryConverter() = default;
    MemoryConverter(const MemoryConverter&) = delete;
    MemoryConverter& operator=(const MemoryConverter&) = delete;
    ~MemoryConverter() {
        CloseSoundConverter(&converter);
        if (source_.stream != 0) CloseMemoryStream(source_.stream);
    }

    int Open(const Bytes& bytes, int disableMask = 0, int oggBytesPerSample = 2) {
        bytes_ = bytes;
        source_ = {*GetMemoryStreamOps(),
                   OpenMemoryStream(bytes_.data(), static_cast<std::int32_t>(bytes_.size()))};
        return SetUpSoundConverter(&converter, &source_, disableMask, oggBytesPerSample, 0);
    }

    Bytes ReadAll() {
        Bytes out;
        std::uint8_t piece[3000];
        for (std::int32_t got; (got = ReadConvertedSound(&converter, piece, sizeof(piece))) > 0;) {
            out.insert(out.end(), piece, piece + got);
        }
        return out;
    }

    SOUNDCONVERTER converter{};

  private:
    Bytes bytes_;
    STREAMSOURCE source_{};
};

// The sound system on the manual null back end, with no sound thread: the test refills and renders.
class SoundSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        OpenTestLog();
        plat::SetAudioBackend(plat::AudioBackendKind::ManualNull);
        savedProcessors_ = g_systemInfo.processorCount;
        g_systemInfo.processorCount = 1;
        LoadAcmLibrary();
        ASSERT_EQ(StartUpSoundSystem(), 0);
    }
    void TearDown() override {
        ShutDownSoundSystem();
        FreeAcmLibrary();
        g_systemInfo.processorCount = savedProcessors_;
        plat::SetAudioBackend(plat::AudioBackendKind::System);
    }

    static std::vector<std::int16_t> Render(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        g_soundSystem.device->RenderFrames(out.data(), frames);
        return out;
    }

    std::int32_t savedProcessors_ = 0;
};

}  // namespace vorna::test
