/*
 * Starts the engine with different window settings placed in g_windowState beforehand and checks
 * the main window it makes: class name and caption, client size, activation, screen-saver
 * inhibition, mouse scaling, the window region, dropped files and the clipboard text buffer.
 * Settings have to be written before InitializeEngine, since the start reads them. Results are
 * read back from the same global state, from the plat window layer, or from the log through
 * ReadLogLines and FindLogLine.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <cstdio>
#include <string>

#include "core/activation/window_mode.h"
#include "core/clipboard/clipboard.h"
#include "core/mouse/mouse.h"
#include "core/window/main_window.h"
#include "core_lifecycle/engine_test_support.h"
#include "platform/window/clipboard.h"
#include "platform/window/cursor.h"
#include "platform/window/display.h"
#include "platform/window/region.h"
#include "platform/window/window.h"

namespace vorna {
namespace {

using testing::EngineTest;
using testing::FindLogLine;
using testing::ReadLogLines;

// One naming case: the class name preset before the start (empty lets the engine choose), the
// title passed in, and the class and UTF-8 caption the window must end with.
struct NamingCase {
    const char* presetClass;
    const char* title;  // null: SetWindowTitle is not called
    const char* expectedClass;
    const char* expectedUtf8Title;
};

class MainWindowNamingTest : public EngineTest, public ::testing::WithParamInterface<NamingCase> {
  protected:
    // snprintf with the field's size truncates an over-long name and always terminates it, so the
    // preset cannot overrun the class-name buffer.
    static void CopyPreset(const char* className) {
        std::snprintf(g_windowState.className, sizeof g_windowState.className, "%s", className);
    }
};

TEST_P(MainWindowNamingTest, ClassAndTitleAreChosen) {
    const NamingCase& c = GetParam();
    CopyPreset(c.presetClass);
    if (c.title != nullptr) SetWindowTitle(c.title);
    ASSERT_EQ(InitializeEngine(), 0);
    EXPECT_STREQ(g_windowState.className, c.expectedClass);
    // The window must be findable by the expected class, so the chosen name is the one actually
    // registered and not only the one stored.
    EXPECT_EQ(plat::FindWindowOfClass(c.expectedClass), g_windowState.mainWindow);
    EXPECT_STREQ(SDL_GetWindowTitle(plat::GetSdlWindow(g_windowState.mainWindow)), c.expectedUtf8Title);
}

// An empty preset with no title gives the default class and caption. A title with no preset
// becomes both class and caption. A non-UTF-8 multibyte title keeps its raw bytes as the class but
// is converted for the caption. A preset class wins over the title.
const NamingCase kNamingCases[] = {
    {"", nullptr, "V123987N", "Vorna"},
    {"", "TAMBRIX", "TAMBRIX", "TAMBRIX"},
    {"", "\x83\x5E\x83\x93", "\x83\x5E\x83\x93", "\xE3\x82\xBF\xE3\x83\xB3"},
    {"OwnClass", "TAMBRIX", "OwnClass", "TAMBRIX"},
};

INSTANTIATE_TEST_SUITE_P(Names, MainWindowNamingTest, ::testing::ValuesIn(kNamingCases));

using MainWindowTest = EngineTest;

// With no size set, the client area is 640 x 480 and the window starts active. The screen saver is
// held off only between start and end.
TEST_F(MainWindowTest, DemoWindowIsA640By480ClientCaptionedByTheTitle) {
    SetWindowTitle("TAMBRIX");
    ASSERT_EQ(InitializeEngine(), 0);
    plat::Rect client{};
    ASSERT_TRUE(plat::GetClientRect(g_windowState.mainWindow, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(g_windowState.active, 1);
    EXPECT_EQ(g_windowState.clientRect.right - g_windowState.clientRect.left, 640);
    EXPECT_TRUE(plat::IsScreenSaverInhibited());
    EXPECT_EQ(TerminateEngine(), 0);
    EXPECT_FALSE(plat::IsScreenSaverInhibited());
}

// A scale of 2 doubles the client to 1280 pixels. A cursor 200 and 100 pixels into it reads back
// as 100 and 50, the screen position divided by the rate.
TEST_F(MainWindowTest, MousePositionIsInLogicalPixels) {
    g_windowState.scaleRateX = 2.0;
    g_windowState.scaleRateY = 2.0;
    ASSERT_EQ(InitializeEngine(), 0);
    const plat::Rect& client = g_windowState.clientRect;
    EXPECT_EQ(client.right - client.left, 1280);
    ASSERT_TRUE(plat::SetCursorPos(client.left + 200, client.top + 100));
    int x = 0, y = 0;
    ReadMousePosition(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
}

// Asking for the window mode already in force (1) still logs the call, but the search for the
// style-change line starts at that call's line and must find nothing.
TEST_F(MainWindowTest, ChangingToTheModeInForceOnlyLogs) {
    ASSERT_EQ(InitializeEngine(), 0);
    EXPECT_EQ(ChangeWindowMode(1), 0);
    const std::vector<std::string> lines = ReadLogLines();
    const int changed = FindLogLine(lines, "ChangeWindowMode実行");
    ASSERT_GE(changed, 0);
    EXPECT_LT(FindLogLine(lines, "ウインドウスタイルをウインドウモード用に変更します", changed), 0);
}

// The region has no setter of its own: it is a field of the window state made before the start.
TEST_F(MainWindowTest, WindowRegionIsAppliedAtCreationAndDeletedAtTheEnd) {
    // The applied region is the union of a 100 x 50 top-left block and the bottom-right 40 x 30
    // corner. The corner handle can be deleted once merged, because the union lives in the first
    // handle.
    const plat::RegionHandle region = plat::CreateRectRegion(0, 0, 100, 50);
    const plat::RegionHandle corner = plat::CreateRectRegion(600, 400, 640, 480);
    ASSERT_TRUE(plat::UniteRegions(region, region, corner));
    ASSERT_TRUE(plat::DeleteRegion(corner));
    g_windowState.windowRegion = region;
    ASSERT_EQ(InitializeEngine(), 0);

    const plat::RegionHandle applied = plat::CreateRectRegion(0, 0, 0, 0);
    ASSERT_TRUE(plat::GetWindowRgn(g_windowState.mainWindow, applied));
    // Points just inside each rectangle (99,49 and 639,479) are in the region, while the middle
    // point 300,200 lies in neither.
    EXPECT_TRUE(plat::IsPointInRegion(applied, 99, 49));
    EXPECT_TRUE(plat::IsPointInRegion(applied, 639, 479));
    EXPECT_FALSE(plat::IsPointInRegion(applied, 300, 200));
    plat::DeleteRegion(applied);

    ASSERT_EQ(TerminateEngine(), 0);
    // The engine owns the handed-over region: ending deletes it and clears the field, so the test
    // must not delete it itself.
    EXPECT_FALSE(plat::IsRegion(region));
    EXPECT_EQ(g_windowState.windowRegion, nullptr);
}

TEST_F(MainWindowTest, WithoutRegionTheWindowIsWhole) {
    ASSERT_EQ(InitializeEngine(), 0);
    const plat::RegionHandle probe = plat::CreateRectRegion(0, 0, 0, 0);
    // GetWindowRgn fails when the window has no region, meaning the window is whole.
    EXPECT_FALSE(plat::GetWindowRgn(g_windowState.mainWindow, probe));
    plat::DeleteRegion(probe);
}

void PushDrop(std::uint32_t type, const char* file) {
    SDL_Event sdl{};
    sdl.type = type;
    sdl.drop.windowID = SDL_GetWindowID(plat::GetSdlWindow(g_windowState.mainWindow));
    // A null file is kept for the begin and complete events. File names are copied with SDL's own
    // allocator, so the event owns its own string beyond the temporary std::string.
    sdl.drop.file = file == nullptr ? nullptr : SDL_strdup(file);
    SDL_PushEvent(&sdl);
}

TEST_F(MainWindowTest, DroppedFilesKeepTheFirstThousandNames) {
    ASSERT_EQ(InitializeEngine(), 0);
    PushDrop(SDL_DROPBEGIN, nullptr);
    for (int i = 0; i < 1200; ++i) PushDrop(SDL_DROPFILE, ("/data/file" + std::to_string(i)).c_str());
    PushDrop(SDL_DROPCOMPLETE, nullptr);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(HandleMessages(), 0);
    // 1200 names are dropped but only 1000 are kept, in arrival order: index 999 holds file999,
    // and names 1000 to 1199 are gone.
    ASSERT_EQ(g_windowState.droppedFileCount, 1000);
    EXPECT_STREQ(g_windowState.droppedFiles[0], "/data/file0");
    EXPECT_STREQ(g_windowState.droppedFiles[999], "/data/file999");
    // Freeing the names also resets the count to zero.
    EXPECT_EQ(FreeDroppedFileNames(), 0);
    EXPECT_EQ(g_windowState.droppedFileCount, 0);
}

TEST_F(MainWindowTest, ClipboardTextNeedsARoomyBuffer) {
    ASSERT_EQ(InitializeEngine(), 0);
    ASSERT_EQ(WriteClipboardText("0123456789"), 0);
    EXPECT_EQ(ReadClipboardText(nullptr, 0), 12);  // 10 bytes, terminator, and one more
    char exact[11];
    // An 11-byte buffer, text plus terminator, is enough even though the size query asks for 12.
    EXPECT_EQ(ReadClipboardText(exact, sizeof exact), 0);
    EXPECT_STREQ(exact, "0123456789");
    char small[8] = "xxxxxxx";
    // A buffer too small for the text fails with -1, leaves an empty string rather than a partial
    // copy, and logs a line naming the function.
    EXPECT_EQ(ReadClipboardText(small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    EXPECT_GE(FindLogLine(ReadLogLines(), "in ReadClipboardText"), 0);
}

}  // namespace
}  // namespace vorna
