// The capture file's WAVE header, written over the room left for it when the capture ends, and the end
// of a capture with the sound system.
#include <fcntl.h>
#include <unistd.h>

#include "sound_test_support.h"

namespace vorna::test {
namespace {

Bytes ReadWholeFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A capture of frames as a running capture leaves it: the header's room, then the samples.
void StartTestCapture(const char* path, std::uint32_t frames) {
    WriteFile(path, Bytes(kCaptureHeaderBytes + frames * 4, 0xAB));
    g_soundSystem.capture = {1, frames, open(path, O_WRONLY)};
    ASSERT_GE(g_soundSystem.capture.file, 0);
}

class CaptureTest : public SoundSystemTest {};

TEST_F(CaptureTest, HeaderOfAThousandFrames) {
    StartTestCapture("capture.wav", 1000);
    EXPECT_EQ(FinishSoundCaptureFile(), 0);
    EXPECT_EQ(g_soundSystem.capture.running, 0);
    Bytes expected = {'R', 'I', 'F', 'F'};
    PutU32(expected, 4038);
    expected.insert(expected.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(expected, 18);
    const Bytes format = FormatBody(plat::kWaveFormatPcm, 2, 44100, 16);
    expected.insert(expected.end(), format.begin(), format.end());
    expected.insert(expected.end(), {'d', 'a', 't', 'a'});
    PutU32(expected, 4000);
    expected.resize(kCaptureHeaderBytes + 4000, 0xAB);
    EXPECT_EQ(ReadWholeFile("capture.wav"), expected);
}

TEST(CaptureHeader, SizesStayWithinTheirThirtyTwoBits) {
    std::uint8_t header[kCaptureHeaderBytes];
    BuildCaptureHeader(0xFFFFFFFFu, header);
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    std::memcpy(&riffSize, header + 4, 4);
    std::memcpy(&dataSize, header + 42, 4);
    EXPECT_EQ(dataSize % 4, 0u);
    EXPECT_EQ(riffSize, dataSize + 38);
    EXPECT_GT(dataSize, 0xFFFFFF00u);
}

TEST_F(CaptureTest, OnlyARunningCaptureIsFinished) {
    EXPECT_EQ(FinishSoundCaptureFile(), -1);
    StartTestCapture("ended.wav", 10);
    EXPECT_EQ(ShutDownSoundSystem(), 0);
    EXPECT_EQ(g_soundSystem.capture.running, 0);
    const Bytes file = ReadWholeFile("ended.wav");
    ASSERT_EQ(file.size(), kCaptureHeaderBytes + 40u);
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    EXPECT_EQ(FinishSoundCaptureFile(), -1);
}

}  // namespace
}  // namespace vorna::test
