#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QTabWidget;
class Style;
class UI_PageItemBox;
class UI_PropertyPage;
class UT_Settings;

// The style table a named style is edited in (the style table window): where the style is
// found and how an edited copy replaces it (recording the undo of the replacement).
class UI_NamedStyleTarget {
public:
    virtual const Style* FindStyle(const std::string& name) = 0;
    virtual void ReplaceStyle(const std::string& name, const Style& style) = 0;

protected:
    ~UI_NamedStyleTarget() = default;
};

// The wide sheet that edits either an item's own style (item mode: no style table given) or a
// named style of a style table, with every page that fits the item: the owner box's style
// aspects choose the pages. Every shown page stores into a copy of the current style, changed
// or not, when the changes are applied (Apply Now, or ApplyChanges by the opener after OK).
//
// The sheet remembers its corner under its own key, and the page it was closed on for the
// next user style sheet of the process.
class UI_UserStylePropertySheet : public QDialog {
public:
    // The controls are numbered as the item sheets' are (UI_StylePropertySheet); the corner is
    // kept in the same section under a key of its own.
    static constexpr const char* kPositionKey = "User Property Sheet Pos";

    // The style aspect bits that choose the pages.
    enum PageBit : uint32_t {
        kTextStyleInfo = 0x01,
        kFont = 0x02,
        kUserColour = 0x04,
        kTextFormat = 0x08,
        kFrameBorder = 0x10,
        kTabs = 0x20,
        kImagePosition = 0x40,
        kFillColour = 0x80,
        kStrokeColour = 0x100,
        kLine = 0x200,
        kTextDirection = 0x400,
    };

    // `table` null: item mode, the owner's own item style.
    UI_UserStylePropertySheet(const std::string& caption, UI_PageItemBox& owner,
                              std::string styleName, UI_NamedStyleTarget* table, QWidget* parent,
                              int firstPage = 0);
    ~UI_UserStylePropertySheet() override;

    bool IsItemMode() const { return table_ == nullptr; }
    // Item mode: the owner's item style; named mode: the table's style of the name; may be none.
    const Style* GetCurrentStyle();
    // Every shown page stores into a copy of the current style (an empty style for none), which
    // becomes the item's style or replaces the named style.
    void ApplyChanges();
    // Called after Apply Now (not after OK); the browser client's completion.
    void SetNotification(std::function<void()> hook) { notify_ = std::move(hook); }

    // Widens, lays out the buttons, places the window, chooses the pages and loads them; done
    // once, on the first show or by a caller that needs the pages before.
    void InitDialog();
    // Applies the owner's style aspects: the pages of its bits in their fixed order, keeping
    // those already shown in front that still fit. Aspects 0 keep the pages as they are.
    void ChoosePages();

    int PageCount() const { return static_cast<int>(shown_.size()); }
    UI_PropertyPage* ShownPage(int index) const;
    int GetActiveIndex() const;
    void SetActivePage(int index);
    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* Button(uint32_t id) const;

    // The page the last user style sheet of the process was closed on.
    static int RememberedPage();
    static void SetRememberedPage(int index);

    // Where the corner is remembered; the program's settings unless set (null: centred).
    void SetPositionSettings(UT_Settings* settings) { positionSettings_ = settings; }

    // The buttons' left edges and widths under a tab control `tabWidth` wide: a quarter of the
    // width each, less a fortieth, from an eightieth in; a missing button takes no slot (its
    // entry is {0, 0}). Order: OK, Cancel, Apply Now, Help.
    struct ButtonSlot {
        int left = 0;
        int width = 0;
        bool operator==(const ButtonSlot&) const = default;
    };
    static std::array<ButtonSlot, 4> LayoutButtons(int tabWidth,
                                                   const std::array<bool, 4>& present);

    void accept() override;
    void ApplyNow();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    UI_PropertyPage* PageOfBit(uint32_t bit) const;
    bool ValidateShownPages();
    void UpdateApplyNow();
    void ShowHelp();
    void PlaceWindow();

    UI_PageItemBox& owner_;
    std::string styleName_;
    UI_NamedStyleTarget* table_;
    std::function<void()> notify_;
    int firstPage_;
    // Every page the sheet can show, by bit; the sheet owns those not shown.
    std::vector<std::pair<uint32_t, std::unique_ptr<UI_PropertyPage>>> pages_;
    std::vector<UI_PropertyPage*> shown_;
    QTabWidget* tabs_ = nullptr;
    std::array<QPushButton*, 4> buttons_{};
    UT_Settings* positionSettings_;
    bool initialised_ = false;
};

// The image style of the selected item: when the box offers the image position for its own
// style, the user style sheet over that style, titled "Image Style", applied on OK; false, with
// nothing run, for a box that does not (the caller offers the item's style table instead).
// `run` shows the sheet and answers QDialog::Accepted or Rejected; by default it runs modally.
bool UI_RunImageStyleSheet(UI_PageItemBox& box, QWidget* parent,
                           const std::function<int(UI_UserStylePropertySheet&)>& run = nullptr);

// Edit in a style table window: the user style sheet over the table's style of that name, with
// the pages the owner box's kind offers, stored through the table on OK.
void UI_RunNamedStyleSheet(UI_PageItemBox& owner, const std::string& name,
                           UI_NamedStyleTarget& table, QWidget* parent,
                           const std::function<int(UI_UserStylePropertySheet&)>& run = nullptr);
