#pragma once

#include <cstdint>

class QWidget;

// What a box's commands need of the page view that runs them: which page the view shows and
// the window an edit in place lies over. The page view implements it, so that the boxes stand
// below the views that hold them.
class UI_BoxCommandHost {
public:
    virtual ~UI_BoxCommandHost() = default;
    // How many pages after the book's current page the view shows.
    virtual int32_t GetViewNumber() const = 0;
    // The view's window: an image edited in place lies over it.
    virtual QWidget* CommandWindow() = 0;
};
