#pragma once

#include "ui/document/UI_BookDocViews.h"

// The wait cursor of the frame while a scope of the document's work runs.
class UI_WaitCursor {
public:
    explicit UI_WaitCursor(UI_BookDocFrame& frame) : frame_(frame) { frame_.ShowWaitCursor(true); }
    ~UI_WaitCursor() { frame_.ShowWaitCursor(false); }
    UI_WaitCursor(const UI_WaitCursor&) = delete;
    UI_WaitCursor& operator=(const UI_WaitCursor&) = delete;

private:
    UI_BookDocFrame& frame_;
};
