#pragma once

#include "Style/DefaultStyle.h"
#include "Style/Style.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class UI_DataExchange;

// Lengths of styles are micrometres; the pages show points.
namespace ui_units {
inline constexpr double kMicrometresPerPoint = 352.806;
inline constexpr double kPointsPerMicrometre = 0.0028344189157780766;
inline float Points(double micrometres) {
    return static_cast<float>(micrometres * kPointsPerMicrometre);
}
} // namespace ui_units

// The base of every style page. A page never edits a style in place: it loads its values from a
// style into a held copy and members of its own, the person changes them through the page's
// controls, and the page writes them into the style its sheet hands it.
//
// The page's controls (its "window") are made the first time the page is shown; loading and
// storing work without them, and a page that was never shown stores the values of its last
// load. Every control is named by its number (objectName), so tests and help find it.
class UI_PropertyPage : public QWidget {
public:
    // The size of the pages' templates.
    static constexpr int kPageWidth = 400;
    static constexpr int kPageHeight = 270;

    // What marks a page changed: a change its controls report, or being shown at all.
    enum class ChangeTrigger { Controls, Shown };

    // The page's template number and its caption string (0: the template's own caption).
    UI_PropertyPage(uint32_t templateId, uint32_t captionId, std::string templateCaption,
                    ChangeTrigger trigger = ChangeTrigger::Controls);
    ~UI_PropertyPage() override;

    uint32_t TemplateId() const { return templateId_; }
    // The caption string when one was given and exists, else the template's caption.
    std::string Caption() const;

    // The page contract. Loading clears the changed flag, holds a copy of the style (an empty
    // style, seeded by SeedEmptyStyle, for none), refreshes and marks the page loaded.
    virtual void LoadFromStyle(const Style* style);
    virtual void StoreToStyle(Style& style) = 0;
    bool IsLoaded() const { return loaded_; }
    virtual void Reset() = 0;
    // True when the values may be stored. Every page whose window exists first takes the
    // controls' values; a field that does not read as its kind fails (see FailureMessage).
    virtual bool Validate() = 0;
    virtual void Refresh() = 0;
    virtual bool IsChanged() const { return changed_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }

    // Makes the controls once (the template's controls, then OnInitDialog).
    void CreateWindow();
    bool HasWindow() const { return created_; }
    // The page became the shown one: it marks itself modified (so Apply Now is offered) and
    // pages that count being shown as a change set their changed flag.
    virtual void OnSetActive();
    // Modified: the page has something Apply Now would apply.
    void SetModified(bool modified);
    bool IsModified() const { return modified_; }
    // Called when the page's modified state changes (the sheet enables Apply Now).
    std::function<void()> onModified;

    // After a failed Validate (or a failed take of the controls' values): the message string to
    // show and the control to give the focus; 0 when the last check passed.
    uint32_t FailureMessage() const { return failureMessage_; }
    uint32_t FailureControl() const { return failureControl_; }

    // The control of that number, once the window exists.
    QWidget* Control(uint32_t id) const;
    // The radio group known by its first button's number, once the window exists.
    QButtonGroup* RadioGroup(uint32_t groupId) const;

protected:
    // Makes the template's controls.
    virtual void BuildControls() = 0;
    // The attributes a page starts an empty style with, when it is loaded from none.
    virtual void SeedEmptyStyle(Style& /*held*/) {}
    // After the controls exist: by default the members go into the controls.
    virtual void OnInitDialog();
    virtual void DoDataExchange(UI_DataExchange& exchange) = 0;
    // Moves the members into the controls (save false) or the controls' values into the members
    // (save true), when the window exists. False when a field did not read; members before it
    // took their values, the failing one and those after it keep theirs.
    bool UpdateData(bool save);
    // Validate's first step: the controls' values read whole (true without a window).
    bool TakeControlValues() { return UpdateData(true); }
    void Fail(uint32_t message, uint32_t control);

    // Replaces the held style by a copy of `style` (a new empty style when null).
    Style& HoldCopyOf(const Style* style);
    // An attribute's value from the held style, else from the default style: the getter of the
    // held style first, then of the default style.
    template <typename T, typename Getter>
    void Read(uint32_t id, T& out, Getter getter) const;

    // Controls of the template, each named by its number, placed at its rectangle.
    QLabel* AddLabel(const std::string& text, const QRect& rect, uint32_t id = 0);
    QLineEdit* AddEdit(uint32_t id, const QRect& rect);
    QComboBox* AddCombo(uint32_t id, const QRect& rect, const std::vector<std::string>& entries,
                        bool editable = false);
    QCheckBox* AddCheck(uint32_t id, const std::string& text, const QRect& rect);
    // A group of radio buttons known by its first button's number; the index of a button is its
    // place in `buttons`.
    QButtonGroup* AddRadioGroup(uint32_t groupId,
                                const std::vector<std::pair<uint32_t, std::string>>& buttons,
                                const std::vector<QRect>& rects);
    QWidget* AddBox(const std::string& title, const QRect& rect);
    // A change the person made: the page stores it, and Apply Now offers it also after an
    // earlier Apply Now.
    void NoteChangeMade() {
        changed_ = true;
        SetModified(true);
    }
    std::unique_ptr<Style> held_;
    bool changed_ = false;

private:
    friend class UI_DataExchange;

    uint32_t templateId_;
    uint32_t captionId_;
    std::string templateCaption_;
    ChangeTrigger trigger_;
    bool loaded_ = false;
    bool created_ = false;
    bool modified_ = false;
    uint32_t failureMessage_ = 0;
    uint32_t failureControl_ = 0;
    std::map<uint32_t, QButtonGroup*> radioGroups_;
};

// Moves values between a page's members and its controls, one control at a time, in one
// direction. Taking values stops at the first field that does not read as its kind: it and
// the members after it keep their values, and the page records the failure.
class UI_DataExchange {
public:
    // The messages of fields that do not read.
    static constexpr uint32_t kNotAWholeNumber = 61712;
    static constexpr uint32_t kNotANumber = 61715;

    UI_DataExchange(UI_PropertyPage& page, bool save) : page_(page), save_(save) {}

    bool Saving() const { return save_; }
    bool Failed() const { return failed_; }

    // Edit text, or the text of an editable combo box.
    void Text(uint32_t id, std::string& value);
    // Numbers in edits: written with the digits the type holds, read whole with a point for the
    // decimals whatever the locale; blanks around the number are allowed.
    void Real(uint32_t id, float& value);
    void Real(uint32_t id, double& value);
    void Integer(uint32_t id, int32_t& value);
    void Check(uint32_t id, int32_t& value);
    // The selected entry of a combo box (-1: none).
    void ComboIndex(uint32_t id, int32_t& value);
    // The checked button of a radio group (-1: none).
    void RadioIndex(uint32_t groupId, int32_t& value);

private:
    template <typename T>
    void Number(uint32_t id, T& value, uint32_t message);
    QWidget* Find(uint32_t id) const;

    UI_PropertyPage& page_;
    bool save_;
    bool failed_ = false;
};

// Reads a number written with a point for the decimals, whatever the locale, the whole text
// (blanks around it allowed) making the number; nothing otherwise.
std::optional<double> UI_ReadReal(std::string_view text);

template <typename T, typename Getter>
void UI_PropertyPage::Read(uint32_t id, T& out, Getter getter) const {
    if (held_ != nullptr && ((*held_).*getter)(id, out))
        return;
    (void)(GetDefaultStyle().*getter)(id, out);
}
