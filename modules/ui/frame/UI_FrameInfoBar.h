#pragma once

#include "Unit/MeasureUnit.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// What the frame information bar asks of the box it shows: a copy the bar keeps of a page
// view's selected box. Lengths are micrometres; y grows downwards from the page's top.
class UI_FrameInfoBox {
public:
    struct Bounds {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    // The kinds of frame whose flows the bar lists.
    enum class FrameKind { None, Text, Image };

    virtual ~UI_FrameInfoBox();
    virtual std::unique_ptr<UI_FrameInfoBox> Clone() const = 0;
    // The page item the box stands for: two boxes of one item are the same selection.
    virtual const void* Item() const = 0;

    virtual Bounds GetBounds() const = 0;
    // Moves or resizes the item; the item may refuse.
    virtual void SetBounds(const Bounds& bounds) = 0;
    virtual bool IsLocked() const = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual bool SecondItemFlag() const = 0;
    virtual void SetSecondItemFlag(bool on) = 0;
    // Redraws the views that show the item.
    virtual void UpdateViews() = 0;
    virtual void Refresh() = 0;

    // Frames only: what the rest answers for another box is never asked.
    virtual FrameKind Kind() const { return FrameKind::None; }
    virtual bool HasFlow() const { return false; }
    virtual std::string FlowName() const { return {}; }
    // Joins the flow of that name (made when the page has none); false when it could not.
    virtual bool JoinFlow(std::string_view /*name*/) { return false; }
    virtual bool FirstFlowFlag() const { return false; }
    virtual bool SecondFlowFlag() const { return false; }
    virtual void SetFirstFlowFlag(bool /*on*/) {}
    // The names of the current page's flows of this frame's kind, in the page's order.
    virtual std::vector<std::string> PageFlowNames() const { return {}; }
};

// A further length the main window hands to the bar to show and edit.
class UI_FrameInfoItem {
public:
    virtual ~UI_FrameInfoItem();
    virtual std::unique_ptr<UI_FrameInfoItem> Clone() const = 0;
    virtual double GetLength() const = 0;
    // Takes the edited length and updates what shows it.
    virtual void SetLength(double micrometres) = 0;
};

// The default flow names: the base name, then the number after two blanks for 1 to 9 and one
// blank from 10 on, so the names line up in the list.
std::string UI_DefaultFlowName(std::string_view base, int number);
// "Article", "Headline" and "Caption" each with 1 to 10; "Image" with 1 to 10.
const std::array<std::string, 30>& UI_TextFlowNames();
const std::array<std::string, 10>& UI_ImageFlowNames();
// The name a frame without a flow joins: the entry after `remembered` in `names` (wrapping to
// the first), or the first when `remembered` is empty or not in the list; empty for no names.
std::string UI_NextFlowName(const std::vector<std::string>& names, const std::string& remembered);

// A bar of the main window that shows the geometry of the selected box in the user's unit of
// length, its locked flag and, for frames, the flow it belongs to; Apply takes edits back into
// the box. A frame shown without a flow joins the next default flow name at once.
class UI_FrameInfoBar : public QWidget {
public:
    explicit UI_FrameInfoBar(QWidget* parent = nullptr);
    ~UI_FrameInfoBar() override;

    // What the Apply button runs: the window's apply command, which gives the keys back to the
    // page afterwards. Without one the button applies alone.
    void SetApplyCommand(std::function<void()> command) { applyCommand_ = std::move(command); }

    void ShowBox(const MeasureUnit& unit, const UI_FrameInfoBox* box);
    void UpdateBox(const MeasureUnit& unit, const UI_FrameInfoBox* box);
    void SetItem(const MeasureUnit& unit, const UI_FrameInfoItem* item);
    // The unit changed: the fields are formatted again; the box does not move.
    void SetUnit(const MeasureUnit& unit);

    void UpdateFromBox();
    void UpdateItemValue();
    void Refresh();
    void Apply();
    void ClearFields();

    UI_FrameInfoBox* Box() const { return box_.get(); }
    QLineEdit* XEdit() const { return x_; }
    QLineEdit* YEdit() const { return y_; }
    QLineEdit* WidthEdit() const { return width_; }
    QLineEdit* HeightEdit() const { return height_; }
    QLineEdit* ItemEdit() const { return itemValue_; }
    QComboBox* FlowList() const { return flows_; }
    QCheckBox* LockedCheck() const { return locked_; }
    QCheckBox* FlowOption1188() const { return flowOption1_; }
    QCheckBox* FlowOption1189() const { return flowOption2_; }
    QCheckBox* SecondItemFlagCheck() const { return secondFlag_; }

private:
    bool TakeBox(const MeasureUnit& unit, const UI_FrameInfoBox* box);
    void FillFlowNames(UI_FrameInfoBox* frame);
    void EnableFrameOptions(UI_FrameInfoBox* frame);
    bool SetFlowName(const std::string& name);
    void Reposition();
    void EnablePosition(bool on);
    bool IsFrame() const;

    std::function<void()> applyCommand_;
    MeasureUnit unit_;
    std::unique_ptr<UI_FrameInfoBox> box_;
    std::unique_ptr<UI_FrameInfoItem> item_;
    QLineEdit* itemValue_;
    QLineEdit* x_;
    QLineEdit* y_;
    QLineEdit* width_;
    QLineEdit* height_;
    QComboBox* flows_;
    QCheckBox* locked_;
    QCheckBox* flowOption1_;
    QCheckBox* flowOption2_;
    QCheckBox* secondFlag_;
};
