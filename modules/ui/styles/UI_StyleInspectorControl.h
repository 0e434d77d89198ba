#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QPushButton;
class UT_Settings;
class UI_StyleInspector;

// The row beneath the style inspector's pages that moves values between the pages and the
// style they edit: load or apply the shown page or all pages, put the shown page's controls
// back to its values, choose whether the pages edit the selected item's own style or a named
// style of a table, and reload by itself when the selection changes.
//
// A panel, not a dialog: Enter and Esc pressed in it are swallowed, so they neither press a
// button nor close the inspector.
class UI_StyleInspectorControl : public QWidget {
public:
    static constexpr uint32_t kTemplate = 272;
    static constexpr uint32_t kReloadPage = 1282;
    static constexpr uint32_t kApplyPage = 1283;
    static constexpr uint32_t kReloadAll = 1284;
    static constexpr uint32_t kApplyAll = 1285;
    static constexpr uint32_t kRefreshPage = 1290;
    // Entry 0: the selected item's own style; entry 1: a style of a table.
    static constexpr uint32_t kSource = 1288;
    static constexpr uint32_t kAutoReload = 1291;

    UI_StyleInspectorControl(UI_StyleInspector& inspector, QWidget* parent = nullptr);

    void EnableReloadPage(bool enable) { Enable(kReloadPage, enable); }
    void EnableApplyPage(bool enable) { Enable(kApplyPage, enable); }
    void EnableReloadAll(bool enable) { Enable(kReloadAll, enable); }
    void EnableApplyAll(bool enable) { Enable(kApplyAll, enable); }
    void EnableRefreshPage(bool enable) { Enable(kRefreshPage, enable); }
    bool IsAutoReload() const;
    // Selects the source entry without telling the inspector (it set its mode itself).
    void SetSourceIndex(int index);
    int SourceIndex() const;

    QWidget* Control(uint32_t id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Enable(uint32_t id, bool enable);

    UI_StyleInspector& inspector_;
    QComboBox* source_ = nullptr;
    QCheckBox* autoReload_ = nullptr;
};

// Enter and Esc pressed in a panel of the inspector: taken (true), so that they reach no dialog.
bool UI_TakePanelKey(QKeyEvent& event);

// A push button of the style windows: named by its number, not pressed by Enter, running
// `action` when clicked.
QPushButton* UI_AddStyleButton(QWidget& owner, uint32_t id, const char* text,
                               std::function<void()> action);

// The style windows' corner: moved to the point kept under "Window Layout" and the key, or
// centred on the owner when none is kept (or there are no settings); and written back.
void UI_PlaceStyleWindow(QWidget& window, const UT_Settings* settings, const char* key);
void UI_RememberStyleWindow(const QWidget& window, UT_Settings* settings, const char* key);
