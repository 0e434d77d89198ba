#pragma once

#include "ui/kit/UI_MainFrameLayout.h"

#include <QWidget>

#include <functional>

class UI_CaptionPanel;

// The pane column at the right of the main view: the browser tab bar (or a window that takes its
// place while it works, such as the image editor's scale panel) centred at the top, the
// workspace panel below it and the tip panel at the foot. Panels that do not fit are hidden.
class UI_BrowserPaneWnd : public QWidget {
public:
    UI_BrowserPaneWnd(QWidget* tabBar, UI_CaptionPanel* workspacePanel, UI_CaptionPanel* tipPanel,
                      int32_t screenRows, QWidget* parent = nullptr);

    // Puts `content` in the tab bar's place.
    void SetContent(QWidget* content);
    // Gives the place back to the tab bar, only when `content` is what stands there.
    void RestoreContent(QWidget* content);
    QWidget* Content() const { return content_; }

    // Called on a click in the column's free space: the document clears its selection.
    void SetClearSelection(std::function<void()> clear) { clearSelection_ = std::move(clear); }

    void Relayout();
    const UI_PaneLayout& Layout() const { return layout_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* tabBar_;
    QWidget* content_;
    UI_CaptionPanel* workspacePanel_;
    UI_CaptionPanel* tipPanel_;
    int32_t screenRows_;
    UI_PaneLayout layout_;
    std::function<void()> clearSelection_;
};
