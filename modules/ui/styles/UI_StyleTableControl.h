#pragma once

#include "ui/styles/UI_StyleInspectorContext.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QButtonGroup;
class QListWidget;
class Style;
class UI_StyleInspector;

// The style inspector's table panel: the named styles of one of the three tables around the
// selection (the selected item's, its flow's, the book's), with New, Delete and Rename. The
// style selected here is the one the inspector's pages edit in table mode.
//
// A text frame lists its paragraph and character styles, everything but "Image"; an image frame
// lists only its one "Image" style. The item's own style ("_Item Style") is never listed.
//
// The tables are asked of the book whenever they are used, never kept: the item's table goes
// with the item, and a deleted item changes no selection the inspector hears of.
class UI_StyleTableControl : public QWidget {
public:
    static constexpr uint32_t kTemplate = 271;
    // The radio buttons of tables 0, 1 and 2; the group goes by the first.
    static constexpr uint32_t kItemRadio = 1259;
    static constexpr uint32_t kFlowRadio = 1275;
    static constexpr uint32_t kBookRadio = 1274;
    static constexpr uint32_t kList = 1280;
    static constexpr uint32_t kNew = 1276;
    static constexpr uint32_t kDelete = 1277;
    static constexpr uint32_t kRename = 1289;
    // The new-name proposal counts to this number here.
    static constexpr int kLastNameNumber = 99;

    // What the selected item's box edits: 0 nothing, 1 text (it has a font page), 2 image.
    enum Kind : int32_t { kNoKind = 0, kTextKind = 1, kImageKind = 2 };

    UI_StyleTableControl(UI_StyleInspector& inspector, QWidget* parent = nullptr);

    // Refills the list from the current table, selects the name last selected in it (else the
    // first entry) and sets the enabling.
    void Attach();
    // The style of the selected name in the current table; null without a selection.
    Style* GetCurrentStyle() const;
    bool HasSelection() const;
    // A copy of the style, under the selected name, takes that style's place; the page or the
    // item shows it again and the book is marked modified.
    void ApplyStyle(const Style& style);

    int TableIndex() const { return tableIndex_; }
    // As a click on the table's radio button.
    void SetTableIndex(int index);
    StyleTable* CurrentTable() const;
    Kind SelectionKind() const;

    // As the buttons run them.
    void New();
    void Delete();
    void Rename();

    QListWidget* List() const { return list_; }
    QWidget* Control(uint32_t id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Refill();
    void SelectIndex(int index);
    // The exact name first, else the first entry it begins (ignoring case).
    bool SelectName(const std::string& name);
    void Reselect();
    void Update();
    void UpdateEnabling();
    std::string SelectedName() const;
    // The table index and the name as the selection moved to it.
    void SelectionChanged();

    UI_StyleInspector& inspector_;
    int tableIndex_ = 0;
    std::array<std::string, 3> lastNames_;
    QButtonGroup* radios_ = nullptr;
    QListWidget* list_ = nullptr;
    bool filling_ = false;
};
