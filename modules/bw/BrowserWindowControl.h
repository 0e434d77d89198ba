#pragma once

#include "widgets/WU_Control.h"

#include <QResizeEvent>
#include <QWidget>

class BrowserWindowControl;

// What ties a browser window's widget to its control: cut when the control goes first, so that a
// late event of the widget never reaches a half-destroyed control.
class BrowserWidgetLink {
public:
    BrowserWindowControl* Owner() const { return owner_; }
    void Detach() { owner_ = nullptr; }

protected:
    explicit BrowserWidgetLink(BrowserWindowControl& owner) : owner_(&owner) {}
    ~BrowserWidgetLink() = default;

private:
    BrowserWindowControl* owner_;
};

// The base of the browser windows: a control whose widget tells it of its size, and which lays
// its children out at once when moved while hidden (a hidden widget hears of a new size only
// when shown), so that a window is complete as soon as it is made.
class BrowserWindowControl : public WU_Control {
public:
    explicit BrowserWindowControl(uint32_t id) : WU_Control(nullptr, id) {}
    ~BrowserWindowControl() override;

    void Move(int x, int y, int width, int height) override;
    // The window's new client size: lay the children out.
    virtual void OnSize(int /*width*/, int /*height*/) {}

protected:
    // Takes the widget, made with BrowserForwardingWidget over this control.
    void Adopt(QWidget* widget, BrowserWidgetLink* link);

private:
    BrowserWidgetLink* link_ = nullptr;
};

// A widget of `Base` that hands its size to its control; windows with more events derive from
// it and reach their control through Owner().
template <class Base = QWidget>
class BrowserForwardingWidget : public Base, public BrowserWidgetLink {
public:
    BrowserForwardingWidget(QWidget* parent, BrowserWindowControl& owner)
        : Base(parent), BrowserWidgetLink(owner) {}
    BrowserForwardingWidget(QWidget* parent, Qt::WindowFlags flags, BrowserWindowControl& owner)
        : Base(parent, flags), BrowserWidgetLink(owner) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        Base::resizeEvent(event);
        if (Owner() != nullptr) {
            Owner()->OnSize(this->width(), this->height());
        }
    }
};
