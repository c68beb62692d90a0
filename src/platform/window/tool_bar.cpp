/*
 * Keeps each tool bar as a ToolBar in one process-wide LiveObjects registry and hands out its
 * pointer as the handle. Each button call locks the registry and checks the handle with Has, and
 * checks the index where one is given, before it touches the list. A bar stores only its parent
 * window, its image height and an ordered list of buttons. GetToolBarRect works out the bar's area
 * from the parent's client width and fixed pixel sizes.
 */
#include "platform/window/tool_bar.h"

#include <iterator>
#include <memory>
#include <vector>

#include "platform/window/live_objects.h"
#include "platform/window/window.h"

namespace plat {

class ToolBar {
  public:
    // The bar is not removed when this window goes away.
    WindowHandle parent = nullptr;
    int imageHeight = 0;
    std::vector<ToolButton> buttons;
};

namespace {

// A button's frame around its image, both sides together; and the bar's edges above and below.
constexpr int kButtonFrame = 6;
// For images 16 tall, the bar is 16+6+4 = 26 pixels tall.
constexpr int kBarEdges = 4;

LiveObjects<ToolBar>& Bars() {
    static LiveObjects<ToolBar> bars;
    return bars;
}

// On an empty bar, every index fails this check.
bool IsButtonIndex(ToolBarHandle bar, int index) {
    return index >= 0 && index < static_cast<int>(bar->buttons.size());
}

}  // namespace

ToolBarHandle CreateToolBar(WindowHandle parent, int imageHeight) {
    // An image height of 0 or below is rejected.
    if (!IsWindow(parent) || imageHeight < 1) return nullptr;
    auto bar = std::make_unique<ToolBar>();
    bar->parent = parent;
    bar->imageHeight = imageHeight;
    return Bars().Add(std::move(bar));
}

bool DestroyToolBar(ToolBarHandle bar) {
    return Bars().Remove(bar);
}

bool AddToolButton(ToolBarHandle bar, const ToolButton& button) {
    LiveObjects<ToolBar>& bars = Bars();
    const auto lock = bars.Lock();
    if (!bars.Has(bar)) return false;
    // Command IDs are not checked, so duplicates are allowed. The new button's index equals the
    // count before the call.
    bar->buttons.push_back(button);
    return true;
}

bool DeleteToolButton(ToolBarHandle bar, int index) {
    LiveObjects<ToolBar>& bars = Bars();
    const auto lock = bars.Lock();
    if (!bars.Has(bar) || !IsButtonIndex(bar, index)) return false;
    // Buttons after the removed one move down one index.
    bar->buttons.erase(std::next(bar->buttons.begin(), index));
    return true;
}

int CountToolButtons(ToolBarHandle bar) {
    LiveObjects<ToolBar>& bars = Bars();
    const auto lock = bars.Lock();
    // -1 tells an unknown bar apart from an empty bar, which gives 0.
    return bars.Has(bar) ? static_cast<int>(bar->buttons.size()) : -1;
}

bool GetToolButton(ToolBarHandle bar, int index, ToolButton* button) {
    LiveObjects<ToolBar>& bars = Bars();
    const auto lock = bars.Lock();
    // A null output pointer is rejected before the bar is looked up.
    if (button == nullptr || !bars.Has(bar) || !IsButtonIndex(bar, index)) return false;
    *button = bar->buttons[static_cast<std::size_t>(index)];
    return true;
}

bool GetToolBarRect(ToolBarHandle bar, Rect* rect) {
    LiveObjects<ToolBar>& bars = Bars();
    const auto lock = bars.Lock();
    if (rect == nullptr || !bars.Has(bar)) return false;
    // The bar follows its window's width as the window is sized; a closed window leaves it 0 wide.
    Rect client{};
    // This call is made while the bars lock is held.
    GetClientRect(bar->parent, &client);
    *rect = Rect{0, 0, client.right, bar->imageHeight + kButtonFrame + kBarEdges};
    return true;
}

}  // namespace plat
