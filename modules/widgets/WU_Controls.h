#pragma once

#include "widgets/WU_Control.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class WU_DrawingSurface;

// A push button.
class WU_PushButton : public WU_Control {
public:
    WU_PushButton(QPushButton* button, uint32_t id);
    void SetText(const std::string& text) override;
};

// A titled box holding a choice between two options, numbered 1 and 2; a new pair has 1
// chosen. A click on an option chooses it and tells the owner, with the pair's id.
class WU_RadioPair : public WU_Control {
public:
    // What a click tells the owner: the pair's id in the low half of the word, the code of a
    // click (0) in the high half.
    static constexpr uint16_t kClicked = 0;
    using Notifier = std::function<void(uint32_t wParam, WU_RadioPair& pair)>;

    WU_RadioPair(QWidget* parent, uint32_t id, const std::string& title, const std::string& first,
                 const std::string& second, int x, int y, int width, int height);

    void Select(int choice);
    int GetChoice() const;
    void SetNotifier(Notifier notifier) { notifier_ = std::move(notifier); }
    QRadioButton& Option(int choice) const;

    // The options' font; the frame keeps its own (SetFrameFont).
    void SetFont(const QFont* font, bool redraw) override;
    void SetFrameFont(const QFont* font, bool redraw) override;

private:
    void Clicked(int choice);
    void LayOutOptions();

    QRadioButton* first_ = nullptr;
    QRadioButton* second_ = nullptr;
    Notifier notifier_;
};

// A one-line sunken text, as in a status bar.
// A one-line status text. A text longer than the line is cut at its end with an ellipsis, and
// its tip shows it whole.
class WU_StatusLabel : public WU_Control {
public:
    WU_StatusLabel(QLabel* label, uint32_t id);
    void SetText(const std::string& text) override;

    // The label that status labels are made of.
    static QLabel* NewLabel(QWidget* parent);
};

// A titled box with a text inside that follows the box's size.
class WU_FramedLabel : public WU_Control {
public:
    WU_FramedLabel(QWidget* parent, uint32_t id, const std::string& title, const UT_IntRect& rect);

    // The text inside; the title is the frame's.
    void SetText(const std::string& text) override;
    void SetFont(const QFont* font, bool redraw) override;
    void SetFrameFont(const QFont* font, bool redraw) override;
    void Move(int x, int y, int width, int height) override;
    QLabel& Text() const { return *text_; }

private:
    QLabel* text_ = nullptr;
};

// A plain text, left-aligned or centred.
class WU_Label : public WU_Control {
public:
    WU_Label(QLabel* label, uint32_t id);
    void SetText(const std::string& text) override;
};

// What draws the inside of a paint box.
class WU_BoxPainter {
public:
    virtual ~WU_BoxPainter();
    virtual void Paint(WU_DrawingSurface& surface, const UT_IntRect& client) = 0;
};

// A bordered area drawn by a painter (borrowed; none leaves it blank).
class WU_PaintBox : public WU_Control {
public:
    WU_PaintBox(QWidget* parent, uint32_t id, WU_BoxPainter* painter, const UT_IntRect& rect);
};

class WU_RadioButton : public WU_CheckControl {
public:
    WU_RadioButton(QRadioButton* button, uint32_t id);
    void SetText(const std::string& text) override;
    int SetCheck(int flag) override;
    int GetCheck() const override;
};
