#include "platform/window/region.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/window/region_shape.h"

namespace plat {

class Region {
  public:
    // Possibly overlapping, never empty; a point is inside when one of them holds it.
    std::vector<Rect> rects;
};

namespace {

struct RegionTable {
    std::mutex mutex;
    std::unordered_map<RegionHandle, std::unique_ptr<Region>> regions;
};

RegionTable& Table() {
    static RegionTable table;
    return table;
}

bool IsKnown(const RegionTable& table, RegionHandle region) {
    return region != nullptr && table.regions.count(region) != 0;
}

bool IsEmpty(const Rect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

bool Holds(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

RegionHandle CreateRectRegion(int left, int top, int right, int bottom) {
    auto region = std::make_unique<Region>();
    const Rect rect{left, top, right, bottom};
    if (!IsEmpty(rect)) region->rects.push_back(rect);
    const RegionHandle handle = region.get();
    RegionTable& table = Table();
    const std::lock_guard lock(table.mutex);
    table.regions.emplace(handle, std::move(region));
    return handle;
}

bool DeleteRegion(RegionHandle region) {
    RegionTable& table = Table();
    const std::lock_guard lock(table.mutex);
    return table.regions.erase(region) != 0;
}

bool IsRegion(RegionHandle region) {
    RegionTable& table = Table();
    const std::lock_guard lock(table.mutex);
    return IsKnown(table, region);
}

bool UniteRegions(RegionHandle destination, RegionHandle first, RegionHandle second) {
    RegionTable& table = Table();
    const std::lock_guard lock(table.mutex);
    if (!IsKnown(table, destination) || !IsKnown(table, first) || !IsKnown(table, second)) return false;
    // Copied first: the destination may be one of the two.
    std::vector<Rect> united = first->rects;
    united.insert(united.end(), second->rects.begin(), second->rects.end());
    destination->rects = std::move(united);
    return true;
}

bool IsPointInRegion(RegionHandle region, int x, int y) {
    RegionTable& table = Table();
    const std::lock_guard lock(table.mutex);
    if (!IsKnown(table, region)) return false;
    return std::any_of(region->rects.begin(), region->rects.end(),
                       [x, y](const Rect& rect) { return Holds(rect, x, y); });
}

namespace detail {

bool ReadRegionRects(RegionHandle region, std::vector<Rect>* rects) {
    RegionTable& table = Table();
    const std::lock_guard lock(table.mutex);
    if (!IsKnown(table, region)) return false;
    *rects = region->rects;
    return true;
}

bool WriteRegionRects(RegionHandle region, const std::vector<Rect>& rects) {
    RegionTable& table = Table();
    const std::lock_guard lock(table.mutex);
    if (!IsKnown(table, region)) return false;
    region->rects = rects;
    return true;
}

}  // namespace detail

}  // namespace plat
