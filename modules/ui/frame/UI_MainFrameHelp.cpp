// The main window's context help: F1 (Help) and What's This, answered by the window under the
// question or holding the keyboard focus, and F1 on an open menu by the command chosen in it.

#include "ui/frame/UI_MainFrame.h"

#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_PaneContainerWnd.h"
#include "ui/kit/UI_HelpTable.h"
#include "ui/kit/UI_HelpTargets.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_WorkSpaceView.h"

#include "Utility/UT_ApplicationServices.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

// The page tabs' topic, wherever they are asked about.
constexpr uint32_t kPageTabsHelp = 80;
// Help contexts of commands are numbered from here.
constexpr uint32_t kCommandHelpBase = 0x10000;

// The user's actions the tips count.
constexpr int32_t kHelpAction = 15;

// F1 on an open menu asks about the command chosen in it, and closes the menus; with no
// command chosen the key goes on to the window's Help.
class MenuCommandHelp : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* menu = qobject_cast<QMenu*>(watched);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || menu == nullptr ||
            menu->activeAction() == nullptr || menu->activeAction()->menu() != nullptr) {
            return false;
        }
        // The key is the menu's, not the Help command's shortcut.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            const uint32_t context = kCommandHelpBase + menu->activeAction()->data().toUInt();
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
            (void)UT_ShowHelp(UT_HelpCommand::Context, context);
        }
        return true;
    }
};

} // namespace

void UI_MainFrame::InstallContextHelp() {
    helpTargets_ = new UI_HelpTargets(this);
    // The window itself: its tool-bar buttons and whatever has no topic of its own.
    helpTargets_->Add(
        this, [this] { ShowFrameHelp(); },
        [this](const QPoint& point) { return FrameHelpContextAt(point); });
    for (UI_PageView* view : pageViews_) {
        // A page view is asked about its viewport's points, where its page and frames lie.
        helpTargets_->Add(
            view, [view] { (void)view->ShowCommandHelp(0); },
            [view](const QPoint& point) {
                return static_cast<uint32_t>(
                    view->HelpContextAt(view->viewport()->mapFrom(view, point)));
            });
    }
    // A click on a page tab gives the strip the keyboard focus, so that F1 asks about it.
    pageTabs_->setFocusPolicy(Qt::ClickFocus);
    helpTargets_->Add(
        pageTabs_, [] { (void)UT_ShowHelp(UT_HelpCommand::Context, kPageTabsHelp); },
        [](const QPoint&) { return kPageTabsHelp; });
    helpTargets_->Add(
        tabBar_, [this] { tabBar_->ShowCommandHelp(); },
        [this](const QPoint& point) { return tabBar_->HelpContextAt(point); });
    helpTargets_->Add(tipPanel_, nullptr,
                      [](const QPoint&) { return UI_PaneContainerWnd::kHelpContext; });
    AddWorkspaceHelp();
    auto* menuHelp = new MenuCommandHelp(this);
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        menu->installEventFilter(menuHelp);
    }
}

void UI_MainFrame::AddWorkspaceHelp() {
    if (helpTargets_ == nullptr || workspace_ == nullptr) {
        return;
    }
    helpTargets_->Add(
        workspace_, [] { UI_WorkSpaceView::ShowCommandHelp(); },
        [](const QPoint&) { return UI_WorkSpaceView::kHitTestHelpContext; });
}

void UI_MainFrame::ShowHelp() {
    if (!helpTargets_->ShowCommandHelp(QApplication::focusWidget())) {
        ShowFrameHelp();
    }
    if (document_ != nullptr) {
        document_->NoteAction(kHelpAction);
        (void)document_->CheckTips();
    }
}

void UI_MainFrame::ShowFrameHelp() {
    // A selected frame has a topic of its own, also with the focus outside its page view.
    for (UI_PageView* view : pageViews_) {
        if (view->isVisible() && view->HasFrameBoxHelp()) {
            (void)view->ShowCommandHelp(0);
            return;
        }
    }
    (void)UT_ShowHelp(UT_HelpCommand::Index, 0);
}

uint32_t UI_MainFrame::FrameHelpContextAt(const QPoint& point) const {
    // A tool-bar button is asked about its command.
    for (const QWidget* widget = childAt(point); widget != nullptr && widget != this;
         widget = widget->parentWidget()) {
        const auto* button = qobject_cast<const QToolButton*>(widget);
        if (button == nullptr || button->defaultAction() == nullptr) {
            continue;
        }
        const uint32_t context = kCommandHelpBase + button->defaultAction()->data().toUInt();
        return UI_FindHelpEntry(context) != nullptr ? context : 0;
    }
    return 0;
}
