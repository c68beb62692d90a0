#include "softrender/rect/rect_clip.h"

#include <algorithm>

namespace vorna {

namespace {

// The far edge is tested first, so inverted bounds still give one defined value.
std::int32_t ClampToEdges(std::int32_t value, std::int32_t nearEdge, std::int32_t farEdge) {
    if (value > farEdge) return farEdge;
    if (value < nearEdge) return nearEdge;
    return value;
}

}  // namespace

int ClipRectangle(INTRECT* rect, const INTRECT* bounds) {
    rect->right = std::max(rect->right, rect->left);
    rect->bottom = std::max(rect->bottom, rect->top);
    rect->bottom = ClampToEdges(rect->bottom, bounds->top, bounds->bottom);
    rect->top = ClampToEdges(rect->top, bounds->top, bounds->bottom);
    rect->right = ClampToEdges(rect->right, bounds->left, bounds->right);
    rect->left = ClampToEdges(rect->left, bounds->left, bounds->right);
    return 0;
}

}  // namespace vorna
