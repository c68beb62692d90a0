/*
 * Checks that a WM_COMMAND sent to the main window reaches the right place: the menu command
 * callback, the selected-command list, the tool-bar buttons' clicked flags, or the text callback.
 * SetUp installs the application menu and two recording callbacks before InitializeEngine, so the
 * engine starts with them in place. Each case sends its WPARAMs through Send and then compares the
 * recorded callbacks, the selected list and the per-button flags with the expected ones. The
 * table-driven cases cover how the tool-bar ID range is split from menu commands; the separate
 * tests cover item texts, the 64-entry cap and a window without a menu in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/menu/menu.h"
#include "core/window/window_state.h"
#include "core_lifecycle/engine_test_support.h"
#include "core_menu/menu_test_support.h"
#include "platform/window/message_queue.h"

namespace vorna {
namespace {

using testing::EngineTest;

// The callbacks are plain function pointers with no context argument, so what they receive is kept
// in globals; SetUp clears both before each test.
std::vector<int> g_commands;
std::vector<std::pair<std::string, int>> g_commandTexts;

void RecordCommand(int wParam) {
    g_commands.push_back(wParam);
}

void RecordCommandText(const char* text, int commandId) {
    g_commandTexts.emplace_back(text, commandId);
}

class MenuCommandTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_commands.clear();
        g_commandTexts.clear();
        testing::UseMenu(testing::MakeApplicationMenu());
        g_windowState.menuCommandCallback = RecordCommand;
        g_windowState.menuCommandTextCallback = RecordCommandText;
        ASSERT_EQ(InitializeEngine(), 0);
    }

    static void Send(plat::WPARAM wParam) {
        plat::SendMessage(g_windowState.mainWindow, plat::WM_COMMAND, wParam, 0);
    }

    // Copies only the first selectedCommandCount entries, so stale slots past the count never
    // reach the comparison.
    static std::vector<int> Selected() {
        const WINDOWSTATE& state = g_windowState;
        return std::vector<int>(state.selectedCommands, state.selectedCommands + state.selectedCommandCount);
    }

    // One clicked flag per tool-bar button in button order; without a tool bar the count is 0 and
    // the result is empty.
    static std::vector<int> Clicked() {
        std::vector<int> clicked;
        for (int i = 0; i < g_windowState.toolBarButtonCount; ++i) {
            clicked.push_back(g_windowState.toolBarButtons[i].clicked);
        }
        return clicked;
    }
};

// One scenario for the table: which WPARAMs are sent, whether a tool bar is installed first, and
// the expected state afterwards.
struct CommandCase {
    const char* name;
    bool toolBar;
    std::vector<plat::WPARAM> sent;
    std::vector<int> expectedCallbacks;  // what the command callback got
    std::vector<int> expectedSelected;
    std::vector<int> expectedClicked;  // per tool-bar button
};

class MenuCommandCaseTest : public MenuCommandTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MenuCommandCaseTest, CommandReachesItsTarget) {
    const CommandCase& c = GetParam();
    if (c.toolBar) testing::UseToolBar();
    for (const plat::WPARAM wParam : c.sent) Send(wParam);
    EXPECT_EQ(g_commands, c.expectedCallbacks);
    EXPECT_EQ(Selected(), c.expectedSelected);
    EXPECT_EQ(Clicked(), c.expectedClicked);
}

// 12 sent twice reaches the callback twice but is listed once; 0x1000C reaches the callback whole
// but is listed as its low 16 bits, 12; 0x503 with a tool bar sets only the fourth flag and calls
// nothing; 0x509, or 0x503 without a tool bar, is handled as a menu command.
const CommandCase kCommandCases[] = {
    {"SameCommandTwiceIsListedOnce", false, {12, 12}, {12, 12}, {12}, {}},
    {"AcceleratorCallbackGetsTheWholeWParam", false, {0x1000C}, {0x1000C}, {12}, {}},
    {"ToolBarId503ClicksButton3PastTheSeparator", true, {0x503}, {}, {}, {0, 0, 0, 1}},
    {"ToolBarCheckButtonEndsTheHandlingUnclicked", true, {0x502}, {}, {}, {0, 0, 0, 0}},
    {"ToolBarIdWithoutAButtonIsAMenuCommand", true, {0x509}, {0x509}, {0x509}, {0, 0, 0, 0}},
    {"ToolBarRangeWithoutAToolBarIsAMenuCommand", false, {0x503}, {0x503}, {0x503}, {}},
    {"IdsBelowTheToolBarRangeAreMenuCommands", true, {1}, {1}, {1}, {0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Commands, MenuCommandCaseTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 21 is the "Copy" item; 77 matches no item, and the callback still runs with an empty text.
TEST_F(MenuCommandTest, TextCallbackGetsTheItemTextOrAnEmptyOne) {
    Send(21);
    Send(77);
    const std::vector<std::pair<std::string, int>> expected{{"Copy", 21}, {"", 77}};
    EXPECT_EQ(g_commandTexts, expected);
}

// IDs 100 to 169 are 70 commands; the list stops at 64, so its last entry is 100 + 63 = 163, while
// the callback still sees all 70.
TEST_F(MenuCommandTest, SelectedListKeepsTheFirst64Commands) {
    for (int id = 100; id < 170; ++id) Send(static_cast<plat::WPARAM>(id));
    ASSERT_EQ(g_windowState.selectedCommandCount, 64);
    EXPECT_EQ(g_windowState.selectedCommands[63], 163);
    EXPECT_EQ(g_commands.size(), 70u);
}

TEST_F(MenuCommandTest, WithoutAMenuInUseCommandsAreIgnored) {
    // The flag is restored before the checks so a failed expectation cannot leave it cleared.
    g_windowState.menuInUse = 0;
    Send(12);
    g_windowState.menuInUse = 1;
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(g_windowState.selectedCommandCount, 0);
}

}  // namespace
}  // namespace vorna
