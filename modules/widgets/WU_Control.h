#pragma once

#include "Utility/UT_IntRect.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

class QFont;

// The common face of the browsers' inner controls (labels, buttons, the two-way choice, framed
// texts, paint areas), whatever widgets lie behind each: set the text and font, move, show,
// redraw and query it. The control owns its widget and deletes it; with no widget every
// operation does nothing. Controls made of a frame and a content set the content's font with
// SetFont and the frame's with SetFrameFont.
class WU_Control {
public:
    explicit WU_Control(QWidget* widget = nullptr, uint32_t id = 0);
    virtual ~WU_Control();
    WU_Control(const WU_Control&) = delete;
    WU_Control& operator=(const WU_Control&) = delete;

    virtual void SetText(const std::string& text);
    // Null gives back the default font.
    virtual void SetFont(const QFont* font, bool redraw);
    virtual void Move(int x, int y, int width, int height);
    // Moves to (x, y) keeping the size, and raises the control above its siblings.
    virtual void MoveTo(int x, int y);
    // The inside left by the control's border in a control of `rect`'s size, at (0, 0); false
    // without a widget.
    virtual bool ClientSizeFor(const UT_IntRect& rect, UT_IntRect& client) const;
    // The control's rectangle on the screen.
    virtual void GetWindowRect(UT_IntRect& rect) const;
    virtual void SetFrameFont(const QFont* font, bool redraw);
    virtual void Update();
    // Repaints the whole control at once.
    virtual void Redraw();
    virtual void Show(bool visible);
    virtual QFont GetFont() const;

    void SetFontOf(WU_Control* other, const QFont* font, bool redraw);
    void SetFrameFontOf(WU_Control* other, const QFont* font, bool redraw);
    void ShowOf(WU_Control* other, bool visible);

    void SetId(uint32_t id) { id_ = id; }
    uint32_t GetId() const { return id_; }
    QWidget* Widget() const { return widget_; }

protected:
    void SetWidget(QWidget* widget) { widget_ = widget; }

private:
    QPointer<QWidget> widget_;
    uint32_t id_ = 0;
};

// A control with a checked state.
class WU_CheckControl : public WU_Control {
public:
    using WU_Control::WU_Control;
    // Any non-zero flag checks; answers 1.
    virtual int SetCheck(int flag) = 0;
    virtual int GetCheck() const = 0;
};
