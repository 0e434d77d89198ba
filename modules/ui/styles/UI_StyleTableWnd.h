#pragma once

#include "Utility/UT_UndoCommand.h"

#include "ui/styles/UI_UserStylePropertySheet.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QListWidget;
class Style;
class StyleTable;
class UI_PageItemBox;
class UI_StyleInspectorContext;
class UT_Settings;

// The style table window: the named styles of one style table, with New, Rename, Edit and
// Delete. Run modally on the selected item's table by the image-style command; the user style
// sheet stores an edited style through ReplaceStyle, which can be undone.
//
// A table without named styles gets the four default text styles when the window opens.
class UI_StyleTableWnd : public QDialog, public UI_NamedStyleTarget {
public:
    static constexpr uint32_t kTemplate = 275;
    static constexpr uint32_t kList = 1293;
    static constexpr uint32_t kNew = 1294;
    static constexpr uint32_t kRename = 1295;
    static constexpr uint32_t kEdit = 1296;
    static constexpr uint32_t kDelete = 1297;
    static constexpr const char* kPositionKey = "Style Table Control Pos";

    // Edit's sheet on the named style of the window's table (installed by the style sheets;
    // without one Edit opens nothing). It stores its pages through ReplaceStyle.
    using EditRunner = std::function<void(UI_StyleTableWnd& window, const std::string& name)>;
    static void SetEditRunner(EditRunner runner);

    // The table, the box (may be null) and the context are borrowed. The position is kept only
    // when the parent is the main window.
    UI_StyleTableWnd(StyleTable& table, UI_PageItemBox* box, UI_StyleInspectorContext& context,
                     QWidget* parent = nullptr);
    ~UI_StyleTableWnd() override;

    // A copy of `style`, under `name`, takes the place of the table's style of that name,
    // recording an undo; nothing when the table has no such style or it equals `style`.
    void ReplaceStyle(const std::string& name, const Style& style) override;
    // The table's style of exactly that name, or null.
    const Style* FindStyle(const std::string& name) override;

    StyleTable& Table() const { return table_; }
    UI_PageItemBox* Box() const { return box_; }
    std::string SelectedName() const;
    QListWidget* List() const { return list_; }
    QWidget* Control(uint32_t id) const;

    // As the buttons run them.
    void New();
    void Rename();
    void Edit();
    void Delete();

    // Where the window's corner is remembered under "Window Layout": the main window gives the
    // program's settings when it opens one; null (centred, nothing remembered) otherwise.
    void SetPositionSettings(UT_Settings* settings) { positionSettings_ = settings; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Fill();
    // Gives an empty table the default text styles the item does not already find elsewhere;
    // false when it gave none.
    bool AddMissingDefaultStyles();
    // The exact name first, else the first entry it begins; an empty name selects entry 0.
    void SelectName(const std::string& name);
    void UpdateButtons();
    void Modified();

    StyleTable& table_;
    UI_PageItemBox* box_;
    UI_StyleInspectorContext& context_;
    QListWidget* list_ = nullptr;
    UT_Settings* positionSettings_ = nullptr;
    bool opened_ = false;
};

// The undo of a change to a style table's styles: the table's styles as they were. Undoing
// puts back every style it saved (recording the present ones as the redo); styles added to the
// table since stay.
class UI_StyleTableUndoCommand final : public UT_UndoCommand {
public:
    // `refresh` shows the restored styles (may be empty).
    UI_StyleTableUndoCommand(std::string_view name, StyleTable& table,
                             std::function<void()> refresh, uint16_t groupId = 0);
    ~UI_StyleTableUndoCommand() override;

    void Undo() override;
    bool RefersTo(const void* object) const override { return object == &table_; }

private:
    StyleTable& table_;
    std::unique_ptr<StyleTable> saved_;
    std::function<void()> refresh_;
};
