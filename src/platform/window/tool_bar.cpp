#include "platform/window/tool_bar.h"

#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/window/window.h"

namespace plat {

class ToolBar {
  public:
    WindowHandle parent = nullptr;
    int imageHeight = 0;
    std::vector<ToolButton> buttons;
};

namespace {

// A button's frame around its image, both sides together; and the bar's edges above and below.
constexpr int kButtonFrame = 6;
constexpr int kBarEdges = 4;

// Handles are checked against the live bars, so a stale or made-up one fails instead of being used.
struct ToolBarTable {
    std::mutex mutex;
    std::unordered_map<ToolBarHandle, std::unique_ptr<ToolBar>> bars;
};

ToolBarTable& Table() {
    static ToolBarTable table;
    return table;
}

bool IsKnown(const ToolBarTable& table, ToolBarHandle bar) {
    return bar != nullptr && table.bars.count(bar) != 0;
}

bool IsButtonIndex(ToolBarHandle bar, int index) {
    return index >= 0 && index < static_cast<int>(bar->buttons.size());
}

}  // namespace

ToolBarHandle CreateToolBar(WindowHandle parent, int imageHeight) {
    if (!IsWindow(parent) || imageHeight < 1) return nullptr;
    auto bar = std::make_unique<ToolBar>();
    bar->parent = parent;
    bar->imageHeight = imageHeight;
    const ToolBarHandle handle = bar.get();
    ToolBarTable& table = Table();
    const std::lock_guard<std::mutex> lock(table.mutex);
    table.bars.emplace(handle, std::move(bar));
    return handle;
}

bool DestroyToolBar(ToolBarHandle bar) {
    ToolBarTable& table = Table();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return table.bars.erase(bar) != 0;
}

bool AddToolButton(ToolBarHandle bar, const ToolButton& button) {
    ToolBarTable& table = Table();
    const std::lock_guard<std::mutex> lock(table.mutex);
    if (!IsKnown(table, bar)) return false;
    bar->buttons.push_back(button);
    return true;
}

bool DeleteToolButton(ToolBarHandle bar, int index) {
    ToolBarTable& table = Table();
    const std::lock_guard<std::mutex> lock(table.mutex);
    if (!IsKnown(table, bar) || !IsButtonIndex(bar, index)) return false;
    bar->buttons.erase(std::next(bar->buttons.begin(), index));
    return true;
}

int CountToolButtons(ToolBarHandle bar) {
    ToolBarTable& table = Table();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return IsKnown(table, bar) ? static_cast<int>(bar->buttons.size()) : -1;
}

bool GetToolButton(ToolBarHandle bar, int index, ToolButton* button) {
    ToolBarTable& table = Table();
    const std::lock_guard<std::mutex> lock(table.mutex);
    if (button == nullptr || !IsKnown(table, bar) || !IsButtonIndex(bar, index)) return false;
    *button = bar->buttons[static_cast<std::size_t>(index)];
    return true;
}

bool GetToolBarRect(ToolBarHandle bar, Rect* rect) {
    ToolBarTable& table = Table();
    const std::lock_guard<std::mutex> lock(table.mutex);
    if (rect == nullptr || !IsKnown(table, bar)) return false;
    // The bar follows its window's width as the window is sized; a closed window leaves it 0 wide.
    Rect client{};
    GetClientRect(bar->parent, &client);
    *rect = Rect{0, 0, client.right, bar->imageHeight + kButtonFrame + kBarEdges};
    return true;
}

}  // namespace plat
