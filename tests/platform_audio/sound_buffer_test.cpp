// The sound device and its buffers on the manual null back end: every mixed frame is rendered by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/os/clock.h"
#include "support/wait_until.h"

namespace {

using plat::SoundBuffer;
using plat::SoundBufferDesc;
using plat::SoundDevice;
using plat::WaveFormat;

// All three controls; a buffer created without them refuses the matching setters, as
// VolumeAndPanFollowTheGainLaw shows with flags 0.
constexpr std::uint32_t kAllControls =
    plat::kBufferCapsCtrlVolume | plat::kBufferCapsCtrlPan | plat::kBufferCapsCtrlFrequency;

// blockAlign is channels * bits / 8; for example, stereo 16-bit at 44100 gives 4 and a byte rate
// of 176400. Invalid shapes such as 3 channels or 24 bits are built the same way so that creation
// can refuse them.
WaveFormat Pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    return {plat::kWaveFormatPcm, channels, rate, rate * blockAlign, blockAlign, bits, 0};
}

// The manual null back end mixes only when the test calls Render, so every sample is
// deterministic. TearDown releases each buffer before the device that made it, then restores the
// System back end for later tests.
class SoundDeviceTest : public testing::Test {
  protected:
    void SetUp() override {
        plat::SetAudioBackend(plat::AudioBackendKind::ManualNull);
        ASSERT_EQ(plat::CreateSoundDevice(&device_), plat::kSoundOk);
        ASSERT_EQ(device_->Backend(), plat::AudioBackendKind::ManualNull);
    }
    void TearDown() override {
        for (SoundBuffer* buffer : buffers_) buffer->Release();
        device_->Release();
        plat::SetAudioBackend(plat::AudioBackendKind::System);
    }

    // Records each created buffer in buffers_ so that TearDown releases it. A failed creation
    // returns null and is reported through EXPECT_EQ.
    SoundBuffer* Create(const WaveFormat& format, std::uint32_t bytes, std::uint32_t flags = kAllControls) {
        const SoundBufferDesc desc{sizeof(SoundBufferDesc), flags, bytes, &format};
        SoundBuffer* buffer = nullptr;
        EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer), plat::kSoundOk);
        if (buffer != nullptr) buffers_.push_back(buffer);
        return buffer;
    }

    // A 16-bit stereo buffer holding the given frames (left, right).
    SoundBuffer* CreateStereo(const std::vector<std::int16_t>& samples, std::uint32_t rate = plat::kMixRate) {
        // Two bytes per 16-bit sample; Ramp(100) has 200 samples, giving 400 bytes.
        SoundBuffer* buffer = Create(Pcm(2, rate, 16), static_cast<std::uint32_t>(samples.size() * 2));
        Write(buffer, samples.data(), samples.size() * 2);
        return buffer;
    }

    // Locks from offset 0 and copies only into the first area. A lock from the start does not
    // wrap, so the second area is left empty.
    static void Write(SoundBuffer* buffer, const void* data, std::size_t bytes) {
        void* area1 = nullptr;
        void* area2 = nullptr;
        std::uint32_t size1 = 0;
        std::uint32_t size2 = 0;
        ASSERT_EQ(buffer->Lock(0, static_cast<std::uint32_t>(bytes), &area1, &size1, &area2, &size2, 0),
                  plat::kSoundOk);
        std::memcpy(area1, data, size1);
        ASSERT_EQ(buffer->Unlock(area1, size1, area2, size2), plat::kSoundOk);
    }

    // Pulls frames * 2 interleaved samples straight from the device's mixer.
    std::vector<std::int16_t> Render(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        EXPECT_EQ(device_->RenderFrames(out.data(), frames), plat::kSoundOk);
        return out;
    }

    // Frame i is (i * step, -i * step); for example, step 17 gives frame 3 as (51, -51). Every
    // frame then carries its own index, so a position can be read off an output sample.
    static std::vector<std::int16_t> Ramp(int frames, int step = 1) {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < frames; ++i) {
            samples.push_back(static_cast<std::int16_t>(i * step));
            samples.push_back(static_cast<std::int16_t>(-i * step));
        }
        return samples;
    }

    SoundDevice* device_ = nullptr;
    std::vector<SoundBuffer*> buffers_;
};

// Adds a constant to every sample it is asked for and counts the frames.
class ConstantSource final : public plat::MixSource {
  public:
    // The accumulator is interleaved stereo, so frames * 2 floats are touched.
    void MixInto(float* accumulator, int frames) override {
        for (int i = 0; i < frames * 2; ++i) accumulator[i] += 1000.0f;
        mixedFrames += frames;
    }
    int mixedFrames = 0;
};

TEST_F(SoundDeviceTest, SourcesAddToTheMixUntilDetached) {
    const std::vector<std::int16_t> ramp = Ramp(100);
    ASSERT_EQ(CreateStereo(ramp)->Play(0, 0, plat::kPlayLooping), plat::kSoundOk);
    ConstantSource source;
    EXPECT_EQ(device_->AttachMixSource(nullptr), plat::kSoundErrInvalidParam);
    ASSERT_EQ(device_->AttachMixSource(&source), plat::kSoundOk);
    // The first 50 frames are 100 samples, each raised by the source's 1000.
    std::vector<std::int16_t> expected(ramp.begin(), ramp.begin() + 100);
    for (std::int16_t& sample : expected) sample = static_cast<std::int16_t>(sample + 1000);
    EXPECT_EQ(Render(50), expected);
    EXPECT_EQ(source.mixedFrames, 50);
    ASSERT_EQ(device_->DetachMixSource(&source), plat::kSoundOk);
    // After detaching, the next 50 frames are the ramp's second half unchanged, and the source saw
    // no further frames.
    EXPECT_EQ(Render(50), std::vector<std::int16_t>(ramp.begin() + 100, ramp.end()));
    EXPECT_EQ(source.mixedFrames, 50);
}

TEST_F(SoundDeviceTest, CreationChecksTheDescription) {
    struct Case {
        const char* name;
        WaveFormat format;
        std::uint32_t bytes;
        plat::SoundResult expected;
    };
    WaveFormat badAlign = Pcm(2, 44100, 16);
    badAlign.blockAlign = 3;
    WaveFormat floatFormat = Pcm(1, 44100, 32);
    floatFormat.formatTag = plat::kWaveFormatIeeeFloat;
    // The sizes 3 and 4 for 8-bit mono, and 402 for 16-bit stereo, show that a size that is not
    // whole frames can still be accepted.
    const Case cases[] = {
        {"16-bit stereo", Pcm(2, 44100, 16), 400, plat::kSoundOk},
        {"8-bit mono", Pcm(1, 8000, 8), 3, plat::kSoundErrInvalidParam},
        {"8-bit mono, 4 bytes", Pcm(1, 8000, 8), 4, plat::kSoundOk},
        {"odd size rounds up to frames", Pcm(2, 22050, 16), 402, plat::kSoundOk},
        {"three channels", Pcm(3, 44100, 16), 600, plat::kSoundErrBadFormat},
        {"24 bits", Pcm(2, 44100, 24), 600, plat::kSoundErrBadFormat},
        {"block align not of the channels", badAlign, 600, plat::kSoundErrBadFormat},
        {"float data", floatFormat, 400, plat::kSoundErrBadFormat},
        {"rate below the minimum", Pcm(2, 99, 16), 400, plat::kSoundErrBadFormat},
        {"rate above the maximum", Pcm(2, 200001, 16), 400, plat::kSoundErrBadFormat},
        {"zero bytes", Pcm(2, 44100, 16), 0, plat::kSoundErrInvalidParam},
        {"too many bytes", Pcm(2, 44100, 16), plat::kBufferBytesMax + 1, plat::kSoundErrInvalidParam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundBufferDesc desc{sizeof(SoundBufferDesc), kAllControls, c.bytes, &c.format};
        SoundBuffer* buffer = nullptr;
        EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer), c.expected);
        // A buffer comes back exactly when creation succeeds, and a refused one leaves the pointer
        // null.
        EXPECT_EQ(buffer != nullptr, c.expected == plat::kSoundOk);
        if (buffer != nullptr) buffer->Release();
    }
}

TEST_F(SoundDeviceTest, PrimaryBufferCarriesOnlyAFormat) {
    const WaveFormat format = Pcm(2, 44100, 16);
    SoundBufferDesc desc{sizeof(SoundBufferDesc), plat::kBufferCapsPrimary, 0, &format};
    SoundBuffer* primary = nullptr;
    // A primary buffer described with a format is refused; its format is given only afterwards
    // through SetFormat.
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &primary), plat::kSoundErrInvalidParam);
    desc.format = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&desc, &primary), plat::kSoundOk);
    buffers_.push_back(primary);
    const WaveFormat mono8 = Pcm(1, 22050, 8);
    EXPECT_EQ(primary->SetFormat(&mono8), plat::kSoundOk);
    WaveFormat read{};
    primary->GetFormat(&read);
    // The format is stored byte for byte as given.
    EXPECT_EQ(std::memcmp(&read, &mono8, sizeof(read)), 0);
    const WaveFormat wide = Pcm(4, 22050, 16);
    EXPECT_EQ(primary->SetFormat(&wide), plat::kSoundErrBadFormat);
    plat::SoundDeviceCaps caps{};
    ASSERT_EQ(device_->GetCaps(&caps), plat::kSoundOk);
    // The caps report the frequency ceiling and the 16-bit primary flag.
    EXPECT_EQ(caps.maxSecondarySampleRate, plat::kFrequencyMax);
    EXPECT_NE(caps.flags & plat::kCapsPrimary16Bit, 0u);
}

TEST_F(SoundDeviceTest, LockReturnsTwoAreasAcrossTheWrap) {
    SoundBuffer* buffer = Create(Pcm(2, 44100, 16), 400);
    void* area1 = nullptr;
    void* area2 = nullptr;
    std::uint32_t size1 = 0;
    std::uint32_t size2 = 0;
    // In a 400-byte buffer, 32 bytes from 392 leaves 8 bytes before the end and wraps 24 bytes to
    // the start. area1 is therefore 392 bytes past area2, which is the buffer's start.
    ASSERT_EQ(buffer->Lock(392, 32, &area1, &size1, &area2, &size2, 0), plat::kSoundOk);
    EXPECT_EQ(size1, 8u);
    EXPECT_EQ(size2, 24u);
    EXPECT_EQ(static_cast<std::uint8_t*>(area1) - static_cast<std::uint8_t*>(area2), 392);
    EXPECT_EQ(buffer->Unlock(area1, size1, area2, size2), plat::kSoundOk);

    ASSERT_EQ(buffer->Lock(100, 50, &area1, &size1, &area2, &size2, 0), plat::kSoundOk);
    EXPECT_EQ(size1, 50u);
    // A lock that fits before the end gives no second area.
    EXPECT_EQ(area2, nullptr);
    EXPECT_EQ(size2, 0u);
    // The whole-buffer flag ignores the offset and size and returns all 400 bytes.
    ASSERT_EQ(buffer->Lock(0, 0, &area1, &size1, &area2, &size2, plat::kLockEntireBuffer), plat::kSoundOk);
    EXPECT_EQ(size1, 400u);

    // An offset equal to the size, or a size above the buffer's, is refused.
    EXPECT_EQ(buffer->Lock(400, 4, &area1, &size1, &area2, &size2, 0), plat::kSoundErrInvalidParam);
    EXPECT_EQ(buffer->Lock(0, 404, &area1, &size1, &area2, &size2, 0), plat::kSoundErrInvalidParam);
    std::uint8_t foreign[8];
    // Unlocking memory that no Lock returned is refused.
    EXPECT_EQ(buffer->Unlock(foreign, sizeof(foreign), nullptr, 0), plat::kSoundErrInvalidParam);
}

TEST_F(SoundDeviceTest, AtItsOwnRateABufferPassesThroughBitExact) {
    const std::vector<std::int16_t> samples = Ramp(1000, 17);
    SoundBuffer* buffer = CreateStereo(samples);
    // At its own data rate, with full volume and centre pan, the mix leaves every sample
    // unchanged.
    buffer->Play(0, 0, 0);
    const std::vector<std::int16_t> out = Render(1000);
    EXPECT_EQ(out, samples);
}

TEST_F(SoundDeviceTest, OnePlayStopsAtTheEndAndReturnsToTheStart) {
    SoundBuffer* buffer = CreateStereo(Ramp(100));
    buffer->Play(0, 0, 0);
    std::uint32_t status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, plat::kStatusPlaying);
    const std::vector<std::int16_t> out = Render(150);
    // Frames 0 to 99 carry the ramp. From frame 100 on the ended buffer adds nothing, so both
    // channels are 0.
    EXPECT_EQ(out[2 * 99], 99);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_EQ(out[2 * 149 + 1], 0);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    std::uint32_t play = 1;
    buffer->GetCurrentPosition(&play, nullptr);
    // A play that ran to its end resets the play position to 0.
    EXPECT_EQ(play, 0u);
}

TEST_F(SoundDeviceTest, LoopingWrapsAndStopKeepsThePosition) {
    SoundBuffer* buffer = CreateStereo(Ramp(100));
    buffer->Play(0, 0, plat::kPlayLooping);
    std::uint32_t status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, plat::kStatusPlaying | plat::kStatusLooping);
    std::vector<std::int16_t> out = Render(250);
    // A 100-frame loop gives frame i the value i % 100; 250 frames leave the position 50 frames
    // into the third pass.
    for (int i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], i % 100) << i;
    buffer->Stop();
    std::uint32_t play = 0;
    std::uint32_t write = 0;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 50u * 4);
    EXPECT_EQ(write, play);
    out = Render(10);
    // A stopped buffer adds nothing to the mix.
    EXPECT_EQ(out[0], 0);
    buffer->Play(0, 0, plat::kPlayLooping);
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_NE(write, play);
    out = Render(10);
    // Play resumes from the kept position, frame 50.
    EXPECT_EQ(out[0], 50);

    // 322 bytes is not on a frame boundary, and the next frame rendered is 80, the frame
    // containing that offset.
    EXPECT_EQ(buffer->SetCurrentPosition(80 * 4 + 2), plat::kSoundOk);
    out = Render(1);
    EXPECT_EQ(out[0], 80);
    // 400 equals the buffer's size and is refused.
    EXPECT_EQ(buffer->SetCurrentPosition(400), plat::kSoundErrInvalidParam);
}

TEST_F(SoundDeviceTest, VolumeAndPanFollowTheGainLaw) {
    const std::vector<std::int16_t> samples(2 * 64, 30000);
    SoundBuffer* buffer = CreateStereo(samples);
    buffer->Play(0, 0, plat::kPlayLooping);
    struct Case {
        std::int32_t volume;
        std::int32_t pan;
    };
    const Case cases[] = {{0, 0},    {-1, 0},     {-299, 0},   {-2406, 0}, {-10000, 0},
                          {0, -600}, {-300, 800}, {0, -10000}, {0, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_EQ(buffer->SetVolume(c.volume), plat::kSoundOk);
        ASSERT_EQ(buffer->SetPan(c.pan), plat::kSoundOk);
        // The expected gain is 10^(volume/2000), with -10000 silent; for example, -2406 gives
        // about 0.0627, or 1880 from 30000. Pan lowers only the opposite side the same way, so pan
        // -600 leaves left at 30000 and right at about 15036.
        const double gain = c.volume == -10000 ? 0.0 : std::pow(10.0, c.volume / 2000.0);
        const double left = c.pan > 0 ? (c.pan == 10000 ? 0.0 : std::pow(10.0, -c.pan / 2000.0)) : 1.0;
        const double right = c.pan < 0 ? (c.pan == -10000 ? 0.0 : std::pow(10.0, c.pan / 2000.0)) : 1.0;
        const std::vector<std::int16_t> out = Render(8);
        EXPECT_NEAR(out[0], 30000 * gain * left, 1.0);
        EXPECT_NEAR(out[1], 30000 * gain * right, 1.0);
    }
    // Volume above 0 and pan beyond -10000 are out of range.
    EXPECT_EQ(buffer->SetVolume(1), plat::kSoundErrInvalidParam);
    EXPECT_EQ(buffer->SetPan(-10001), plat::kSoundErrInvalidParam);

    // Flags 0 give a buffer without controls.
    SoundBuffer* plain = Create(Pcm(2, 44100, 16), 400, 0);
    EXPECT_EQ(plain->SetVolume(-100), plat::kSoundErrControlUnavailable);
    EXPECT_EQ(plain->SetPan(100), plat::kSoundErrControlUnavailable);
    EXPECT_EQ(plain->SetFrequency(22050), plat::kSoundErrControlUnavailable);
}

TEST_F(SoundDeviceTest, FrequencyResamplesAroundTheDataRate) {
    const std::vector<std::int16_t> ramp = Ramp(400, 10);
    SoundBuffer* half = CreateStereo(ramp, 22050);
    half->Play(0, 0, 0);
    std::vector<std::int16_t> out = Render(20);
    // Output frame i reads data position i/2, so a ramp step of 10 gives i * 5.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(out[2 * i], i * 5) << i;  // every other frame is an interpolation
    half->Stop();

    SoundBuffer* buffer = CreateStereo(ramp);
    buffer->Play(0, 0, 0);
    // Twice the data rate reads data frame 2i, giving i * 20.
    ASSERT_EQ(buffer->SetFrequency(88200), plat::kSoundOk);
    out = Render(10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], i * 20) << i;
    std::uint32_t frequency = 0;
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 88200u);
    ASSERT_EQ(buffer->SetFrequency(plat::kFrequencyOriginal), plat::kSoundOk);
    out = Render(2);
    // The original frequency restores one data frame per output frame, a step of 10.
    EXPECT_EQ(out[2] - out[0], 10);
    // 50 is refused as a frequency.
    EXPECT_EQ(buffer->SetFrequency(50), plat::kSoundErrInvalidParam);
}

TEST_F(SoundDeviceTest, EightBitAndMonoDataReachBothChannels) {
    // 8-bit data is unsigned around 0x80 and scaled by 256: 0xFF gives 127 * 256 = 32512, 0x00
    // gives -32768, and 0x90 gives 4096. Each mono sample is copied to both channels.
    SoundBuffer* buffer = Create(Pcm(1, 44100, 8), 4);
    const std::uint8_t samples[] = {0x80, 0xFF, 0x00, 0x90};
    Write(buffer, samples, sizeof(samples));
    buffer->Play(0, 0, 0);
    const std::vector<std::int16_t> out = Render(4);
    const std::vector<std::int16_t> expected = {0, 0, 32512, 32512, -32768, -32768, 4096, 4096};
    EXPECT_EQ(out, expected);
}

TEST_F(SoundDeviceTest, VoicesAddUpAndTheSumClamps) {
    CreateStereo(std::vector<std::int16_t>(2 * 8, 20000))->Play(0, 0, 0);
    CreateStereo(std::vector<std::int16_t>(2 * 8, 15000))->Play(0, 0, 0);
    CreateStereo(std::vector<std::int16_t>(2 * 8, -40))->Play(0, 0, 0);
    const std::vector<std::int16_t> out = Render(10);
    // 20000 + 15000 - 40 = 34960 clamps to 32767. The three 8-frame buffers have ended by frame 9,
    // which is silent.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2 * 9], 0);
    SoundBuffer* low = CreateStereo(std::vector<std::int16_t>(2 * 8, -30000));
    SoundBuffer* lower = CreateStereo(std::vector<std::int16_t>(2 * 8, -30000));
    low->Play(0, 0, 0);
    lower->Play(0, 0, 0);
    // -30000 twice is -60000, which clamps to -32768.
    EXPECT_EQ(Render(1)[0], -32768);
}

TEST_F(SoundDeviceTest, DuplicatesShareMemoryButNotTheirPlayState) {
    SoundBuffer* original = CreateStereo(Ramp(64));
    original->SetVolume(-600);
    SoundBuffer* duplicate = nullptr;
    // The duplicate starts with the original's volume of -600 but keeps its own, set to 0 next.
    // Data written through the original is heard through the duplicate, whose Play leaves the
    // original stopped.
    ASSERT_EQ(device_->DuplicateSoundBuffer(original, &duplicate), plat::kSoundOk);
    buffers_.push_back(duplicate);
    std::int32_t volume = 0;
    duplicate->GetVolume(&volume);
    EXPECT_EQ(volume, -600);
    duplicate->SetVolume(0);
    Write(original, Ramp(64, 3).data(), 64 * 4);
    duplicate->Play(0, 0, 0);
    std::uint32_t status = 0;
    original->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    const std::vector<std::int16_t> out = Render(4);
    // Ramp(64, 3) gives frame 3 the value 9, at full volume.
    EXPECT_EQ(out[2 * 3], 9);
    original->Release();
    // The original was the first buffer recorded. Removing it keeps TearDown from releasing it
    // twice, and the duplicate still plays frame 4 (12) from the shared data.
    buffers_.erase(buffers_.begin());
    EXPECT_EQ(Render(1)[0], 12);
}

// The real-time output mixes as the clock runs: a playing buffer moves on, and never further than the time
// since it started allows.
TEST(RealtimeNullOutput, BuffersAdvanceOnTheClock) {
    // Stereo 16-bit at 44100 frames per second.
    constexpr std::uint64_t kBytesPerSecond = 44100 * 4;
    // Long enough that a loaded machine does not reach the end between two looks.
    constexpr std::uint32_t kBufferBytes = 10 * kBytesPerSecond;
    // One pass makes up for as much as a tenth of a second that the output thread was kept from running,
    // and that time may lie before the play.
    constexpr std::uint64_t kCatchUpBytes = kBytesPerSecond / 10;
    plat::SetAudioBackend(plat::AudioBackendKind::RealtimeNull);
    SoundDevice* device = nullptr;
    ASSERT_EQ(plat::CreateSoundDevice(&device), plat::kSoundOk);
    EXPECT_EQ(device->Backend(), plat::AudioBackendKind::RealtimeNull);
    const WaveFormat format = Pcm(2, 44100, 16);
    const SoundBufferDesc desc{sizeof(SoundBufferDesc), kAllControls, kBufferBytes, &format};
    SoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer), plat::kSoundOk);
    const auto position = [buffer] {
        std::uint32_t play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        return play;
    };
    // Read before Play, so the elapsed time measured later bounds how far the buffer can have
    // moved.
    const std::uint64_t started = plat::PerformanceCounter();
    buffer->Play(0, 0, 0);
    std::uint32_t first = 0;
    // WaitUntil polls until the position first leaves 0, then until it moves again, so two
    // separate advances are seen.
    EXPECT_TRUE(vorna::test::WaitUntil([&] { return (first = position()) > 0; })) << "the buffer never moved";
    std::uint32_t later = first;
    EXPECT_TRUE(vorna::test::WaitUntil([&] { return (later = position()) > first; })) << "it moved only once";
    const std::uint64_t elapsed = plat::PerformanceCounter() - started;
    // For example, after half a second the bound is 88200 + 17640 = 105840 bytes.
    EXPECT_LE(later, elapsed * kBytesPerSecond / plat::PerformanceFrequency() + kCatchUpBytes);
    // The buffer is released before its device, and the System back end is restored for later
    // tests.
    buffer->Release();
    device->Release();
    plat::SetAudioBackend(plat::AudioBackendKind::System);
}

}  // namespace
