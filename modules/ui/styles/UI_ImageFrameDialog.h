#pragma once

#include <QDialog>

#include <functional>

// The question a browser asks before a layout moves the page's text and pictures into the
// layout's frames: OK goes on, Cancel leaves the page as it is. Shown modally without an owner.
class UI_ImageFrameDialog : public QDialog {
public:
    UI_ImageFrameDialog();

    // Shows a new dialog modally: 1 for OK, 2 for Cancel or a dialog closed otherwise.
    static int32_t Run();
    // Runs the dialog's modal loop and answers its QDialog result; tests answer for the user.
    using Runner = std::function<int(UI_ImageFrameDialog&)>;
    static Runner& ModalRunner();
};
