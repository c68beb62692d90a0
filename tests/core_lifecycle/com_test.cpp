// The component library's start and end as the start and end sequences call them: nothing on this system
// needs it, so the start succeeds and says so, and the end follows it.
#include <gtest/gtest.h>

#include "core/lifecycle/com.h"
#include "core/window/window_state.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

class ComTest : public testing::Test {
  protected:
    void SetUp() override { test::OpenTestLog(); }
    void TearDown() override {
        ShutDownCom();
        UnbindOptionalApis();
    }
};

TEST_F(ComTest, StartSucceedsAndTheEndFollowsIt) {
    EXPECT_EQ(StartUpCom(), 0);
    EXPECT_EQ(g_windowState.comStarted, 1);
    EXPECT_EQ(StartUpCom(), -1) << "a second start while started";
    EXPECT_EQ(ShutDownCom(), 0);
    EXPECT_EQ(ShutDownCom(), -1) << "a second end";
    const std::string log = test::ReadTestLog();
    EXPECT_NE(log.find("ＣＯＭの初期化... 成功しました\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("ＣＯＭの初期化に失敗しました"), std::string::npos);
    EXPECT_NE(log.find("ＣＯＭを終了... 完了\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vorna
