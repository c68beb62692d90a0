// The game shares the X server with every other program of the desktop: while it plays, on the device and
// in software, it never grabs the server, which would keep every other client waiting. A recording client
// sees each request the game sends from its start on; the frames the game shows are the images it puts on
// its window. Counting requests, not timing other clients' answers, keeps a loaded machine from changing
// the outcome.
#include <ostream>
#include <string>

#include "program_fixture.h"
#include "request_recorder.h"

namespace vorna::test {
namespace {

// Two seconds of frames at 60 a second.
constexpr int kFramesSeen = 120;

struct Case {
    const char* name;
    Drawing drawing;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class SharedServerTest : public ProgramFixture, public ::testing::WithParamInterface<Case> {
  protected:
    // The frames shown since the start, once there are at least this many.
    ::testing::AssertionResult FramesShown(int frames) {
        const bool shown = WaitUntil(
            [&] {
                recorder_.Poll();
                return recorder_.ImagePuts() >= frames || !run_.Running();
            },
            kStartTimeoutMs, kProgramPollMs);
        if (shown && recorder_.ImagePuts() >= frames) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << recorder_.ImagePuts() << " frames shown of " << frames;
    }

    RequestRecorder recorder_;
};

TEST_P(SharedServerTest, PlaysWithoutGrabbingTheServer) {
    const Drawing drawing = GetParam().drawing;
    std::string error;
    ASSERT_TRUE(server_.Start(&error)) << error;
    ASSERT_TRUE(recorder_.Start(server_.DisplayName(), &error)) << error;
    ASSERT_TRUE(run_.Start(ProgramEnvironment(drawing), &error)) << error;
    ASSERT_NO_FATAL_FAILURE(AwaitStart(run_));
    EXPECT_TRUE(FramesShown(kFramesSeen));
    EXPECT_EQ(recorder_.Grabs(), 0) << "server grabs while " << recorder_.ImagePuts() << " frames were shown";
    ASSERT_TRUE(server_.RequestClose(kWindowTitle));
    ExpectCleanEnd(drawing);
}

const Case kCases[] = {{"Device", Drawing::Device}, {"Software", Drawing::Software}};

INSTANTIATE_TEST_SUITE_P(Drawings, SharedServerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace vorna::test
