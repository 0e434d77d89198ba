#include "ui/kit/UI_WindowRects.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>

namespace {

struct Rect64 {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
};

Rect64 Widen(const UT_IntRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The common part's width and height; zero where they do not overlap.
int64_t OverlapWidth(const Rect64& a, const Rect64& b) {
    return std::max<int64_t>(0, std::min(a.right, b.right) - std::max(a.left, b.left));
}
int64_t OverlapHeight(const Rect64& a, const Rect64& b) {
    return std::max<int64_t>(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
}

// Moves [start, start + extent) inside [low, high), which is at least `extent` long.
int64_t MoveInside(int64_t start, int64_t extent, int64_t low, int64_t high) {
    return std::clamp(start, low, high - extent);
}

} // namespace

std::optional<UT_IntRect> UI_PlaceOnScreens(const UT_IntRect& stored,
                                            std::span<const UT_IntRect> screens,
                                            UT_IntPoint smallest) {
    const Rect64 window = Widen(stored);
    if (window.Width() <= 0 || window.Height() <= 0 || window.Width() < smallest.x ||
        window.Height() < smallest.y || window.Width() > kMaxWindowExtent ||
        window.Height() > kMaxWindowExtent) {
        return std::nullopt;
    }
    // The screen that shows most of the window; its top rows (where a person takes hold of it)
    // must be on it.
    std::optional<Rect64> best;
    int64_t bestArea = 0;
    for (const UT_IntRect& each : screens) {
        const Rect64 screen = Widen(each);
        if (screen.Width() <= 0 || screen.Height() <= 0) {
            continue;
        }
        const Rect64 titleBar{window.left, window.top, window.right,
                              window.top + std::min<int64_t>(window.Height(), kMinVisibleHeight)};
        // Half the band may lie above the screen: its lower rows still take the mouse.
        const bool reachable =
            OverlapWidth(titleBar, screen) >= std::min<int64_t>(window.Width(), kMinVisibleWidth) &&
            OverlapHeight(titleBar, screen) * 2 >= titleBar.Height();
        const int64_t area = OverlapWidth(window, screen) * OverlapHeight(window, screen);
        if (reachable && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    // A window the person moved partly off the screen stays there: its title bar is reachable.
    if (window.Width() <= best->Width() && window.Height() <= best->Height()) {
        return stored;
    }
    const int64_t width = std::min(window.Width(), best->Width());
    const int64_t height = std::min(window.Height(), best->Height());
    const int64_t left = MoveInside(window.left, width, best->left, best->right);
    const int64_t top = MoveInside(window.top, height, best->top, best->bottom);
    // Inside a screen whose edges are 32-bit values: every edge fits again.
    return UT_IntRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                      static_cast<int32_t>(left + width), static_cast<int32_t>(top + height)};
}

std::vector<UT_IntRect> UI_ScreenAreas() {
    std::vector<UT_IntRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back(
            {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    }
    return areas;
}

std::optional<QRect> UI_StoredWindowGeometry(const UT_IntRect& stored, const QSize& smallest) {
    const std::vector<UT_IntRect> screens = UI_ScreenAreas();
    const std::optional<UT_IntRect> placed =
        UI_PlaceOnScreens(stored, screens, {smallest.width(), smallest.height()});
    if (!placed) {
        return std::nullopt;
    }
    return QRect(placed->left, placed->top, placed->right - placed->left,
                 placed->bottom - placed->top);
}
