#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QPushButton;
class QTabWidget;
class Style;
class UI_PropertyPage;
class UT_Settings;

// The base of the modal sheets that edit an item's style: up to 30 pages, each editing a few
// attributes of one style, with OK, Cancel, Apply Now and Help.
//
// Calling order: make the sheet (it adds its pages); take a copy of the style to edit (or a new
// style given SetDefaults); LoadPages; run it (exec). On OK, keep GetActiveIndex for the next
// sheet of the kind and, when AnyPageChanged, store the pages into a copy of the item's style.
// Apply Now hands the sheet to the apply target while it is open.
//
// OK and Apply Now first check the pages that were shown: a field that does not read, or a
// value a page refuses, shows the page's message, brings that page forward and leaves the sheet
// open with nothing applied.
class UI_StylePropertySheet : public QDialog {
public:
    static constexpr int kMaxPages = 30;
    static constexpr uint32_t kTabControlId = 12320;
    static constexpr uint32_t kApplyNowId = 12321;
    static constexpr uint32_t kOkId = 1;
    static constexpr uint32_t kCancelId = 2;
    static constexpr uint32_t kHelpId = 9;
    // Where every style sheet remembers its window's top-left corner.
    static constexpr const char* kPositionSection = "Window Layout";
    static constexpr const char* kPositionKey = "Property Sheet Pos";

    // Apply Now's receiver: given the sheet, it stores the pages wherever they belong.
    using ApplyTarget = std::function<void(UI_StylePropertySheet&)>;

    UI_StylePropertySheet(uint32_t captionId, ApplyTarget target, QWidget* parent, int firstPage);
    ~UI_StylePropertySheet() override;

    // Takes the page (the sheet owns it from then on). Refused, leaving the page to the caller,
    // when it is null or 30 pages are held already.
    bool AddStylePage(UI_PropertyPage* page);
    int PageCount() const { return count_; }
    UI_PropertyPage* Page(int index) const;

    virtual void LoadPages(const Style* style);
    // Keeps a copy of the style as it came in (PreviousStyle), then lets every changed page
    // store into it, in page order; pages that were not changed leave it as it was. A page whose
    // fields do not read stores nothing.
    virtual void StorePages(Style& style);
    virtual void RefreshPages();
    // The pages' Validate in order, stopping at the first refusal; true for no pages.
    virtual bool ValidatePages();
    virtual bool AnyPageChanged() const;
    // The attributes a new style of the sheet's kind starts with.
    virtual void SetDefaults(Style& style) = 0;

    // The checks OK and Apply Now make: Validate on every page that was shown. A refusal shows
    // the page's message and brings the page forward; false then.
    bool ValidateShownPages();

    const Style* PreviousStyle() const { return previous_.get(); }
    int GetActiveIndex() const;
    void SetActivePage(int index);
    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* Button(uint32_t id) const;

    // Where the window's corner is remembered; the program's settings unless set (null: the
    // sheet is always centred and remembers nothing).
    void SetPositionSettings(UT_Settings* settings) { positionSettings_ = settings; }

    // OK and Apply Now as the buttons run them.
    void accept() override;
    void ApplyNow();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void PageShown(int index);
    void UpdateApplyNow();
    void PlaceWindow();
    void RememberPosition();

    std::array<UI_PropertyPage*, kMaxPages> pages_{};
    int count_ = 0;
    ApplyTarget target_;
    std::unique_ptr<Style> previous_;
    int firstPage_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* applyNow_ = nullptr;
    QPushButton* help_ = nullptr;
    UT_Settings* positionSettings_;
    bool placed_ = false;
};
