#pragma once

#include "ui/styles/UI_StyleInspectorContext.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QTabWidget;
class Style;
class StyleTable;
class UI_PropertyPage;
class UI_StyleInspectorControl;
class UI_StyleTableControl;
class UT_Settings;

// The style inspector: a window beside the book that shows the style pages which apply to the
// selected item and edits either the item's own style (item mode) or a named style of one of
// the tables around it (table mode, with the table panel beneath the pages). It follows the
// selection: the main view calls ShowInspector whenever the selection or the page changes.
//
// Its eleven pages are made once and live as long as the inspector; the sheet shows those the
// selected item's box asks for (StyleAspects), rebuilt only when that mask changes, and keeps
// the pages that stay in place so that what the person was looking at stays in view.
class UI_StyleInspector : public QDialog {
public:
    static constexpr uint32_t kCaption = 10105;
    static constexpr uint32_t kTabControlId = 12320;
    static constexpr const char* kPositionKey = "Style Inspector Pos";

    enum Mode : int32_t { kTableMode = 0, kItemMode = 1 };

    // The page of each mask bit, in display order.
    struct PageBit {
        uint32_t bit;
        int page; // index among the eleven pages as made
    };
    static const std::array<PageBit, 11>& DisplayOrder();

    // The context is borrowed and must outlive the inspector.
    UI_StyleInspector(UI_StyleInspectorContext& context, QWidget* parent = nullptr,
                      uint32_t captionId = kCaption);
    ~UI_StyleInspector() override;

    UI_StyleInspectorContext& Context() const { return context_; }
    bool IsOpen() const { return isVisible(); }

    // The inspector command: table mode, the window shown (where it was last closed) and every
    // page loaded from the selected style.
    void Open();
    // Follows the selection: the pages for the selected item, in table mode its tables again,
    // and, with the automatic reload on, the pages loaded.
    void ShowInspector();
    void SelectTableMode();
    // Table mode with the table panel shown, or item mode without it.
    void ShowStyleTable(bool show);
    Mode GetMode() const { return mode_; }

    // Every shown page loaded from the current style.
    void Reload();
    // Called whenever the table panel's selection may have moved: reloads when the automatic
    // reload is on, and in table mode also when the panel now selects another style than the
    // one the pages were loaded from, so that the pages never show one style while another is
    // selected (Apply would write the first one's values over the second).
    void ReloadIfAutomatic();
    // The style the pages edit: the table panel's selected style, or the selected item's own
    // style; null with nothing selected.
    Style* CurrentStyle();
    // Table mode: the style replaces the selected named style; item mode: it becomes the
    // selected item's style. The caller keeps `style`.
    void ApplyStyle(const Style& style);
    void UpdateButtons();

    // The inspector panel's buttons.
    void LoadActivePage();
    void ApplyActivePage();
    void ApplyAllPages();
    void RefreshActivePage();

    int ShownPageCount() const { return static_cast<int>(shown_.size()); }
    UI_PropertyPage* ShownPage(int index) const;
    UI_PropertyPage* ActivePage() const;
    // The page a mask bit stands for.
    UI_PropertyPage* PageOfBit(uint32_t bit) const;
    QTabWidget* Tabs() const { return tabs_; }
    UI_StyleTableControl& TablePanel() const { return *tablePanel_; }
    UI_StyleInspectorControl& InspectorPanel() const { return *inspectorPanel_; }

    // Where the window's corner is remembered (under "Window Layout"); the program's settings
    // unless set (null: always centred, nothing remembered).
    void SetPositionSettings(UT_Settings* settings) { positionSettings_ = settings; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RebuildPages();
    // Stores the pages (the active one, or all) into a copy of the current style and applies it.
    void ApplyPages(bool all);

    UI_StyleInspectorContext& context_;
    std::array<UI_PropertyPage*, 11> pages_{};
    std::vector<UI_PropertyPage*> shown_;
    QTabWidget* tabs_ = nullptr;
    UI_StyleInspectorControl* inspectorPanel_ = nullptr;
    UI_StyleTableControl* tablePanel_ = nullptr;
    Mode mode_ = kItemMode;
    // The mask the shown pages were built for. Kept by each inspector: a mask shared between
    // inspectors would leave a new one with its first page only.
    uint32_t lastMask_ = 0;
    // The named style the pages were last loaded from in table mode: its table and name (no
    // pointer to the style, which the table may replace); no table when loaded otherwise.
    struct LoadedFrom {
        const StyleTable* table = nullptr;
        std::string name;
        bool operator==(const LoadedFrom&) const = default;
    };
    LoadedFrom loadedFrom_;
    LoadedFrom SelectedNamedStyle();
    UT_Settings* positionSettings_;
    bool placed_ = false;
};
