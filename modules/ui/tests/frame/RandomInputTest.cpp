// Random input on a sample book, given a group of two frames, in the main window: a seeded run of
// clicks, drags, key presses and menu commands, with the book saved to a file of its own every
// few steps and each of those files opened again at the end. The run lasts
// QM_RANDOM_INPUT_SECONDS (a short default for an ordinary test run); QM_RANDOM_INPUT_SEED
// replays a run, whose seed is always printed.

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_BrowserPaneWnd.h"
#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainFrameCommands.h"
#include "ui/frame/UI_ProgramEventPump.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_WorkSpaceView.h"

#include "BookDocFixture.h"
#include "SampleAppTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageFlowEntryInterface.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sections/Page.h"
#include "Book/Sets/PageFrameSet.h"
#include "Book/Sets/SetRef.h"
#include "Graphic/Image.h"
#include "Graphic/RecordingPageRenderer.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Shape/Shape.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kMonkeyBook = "designs/garden-newsletter.qmk";
constexpr int kSaveEvery = 40;

// Commands a random run must not reach: they end the program or empty its book (leaving
// nothing to play on), start other programs, or talk to a real printer.
constexpr uint32_t kMonkeyLeftOut[] = {
    UI_WinApp::kExitCommand,      UI_WinApp::kCloseCommand,  ui_command::kPrint,
    ui_command::kCancelPrintJobs, ui_command::kHintPad,      ui_command::kViewPanel,
    ui_command::kTutorial,        ui_command::kInsertObject,
};

double MonkeySeconds() {
    const char* text = std::getenv("QM_RANDOM_INPUT_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0;
    return seconds > 0 ? seconds : 3;
}

uint64_t MonkeySeed() {
    if (const char* text = std::getenv("QM_RANDOM_INPUT_SEED"); text != nullptr && *text != 0) {
        return std::strtoull(text, nullptr, 10);
    }
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

// A person's input as the window system hands it to the program: mouse and key events go in
// through QGuiApplication's own entry points, wheel turns and drags reach the top-level window,
// whose widget window finds the widget under the pointer, as the platform's events do. Named
// (not anonymous) so that its names stay apart from other test files built in the same unit.
namespace random_input {

enum Kind {
    kPlainWheel,
    kCtrlWheel,
    kKey,
    kClick,
    kRightClick,
    kDoubleClick,
    kFrameDrag,
    kHandleDrag,
    kTabDrag,
    kBrowserDrag,
    kOtherDrag,
    kOutsideDrop,
    kCommand,
    kMenuPick,
    kDialogKey,
    kDialogClick,
    kKinds
};

constexpr const char* kKindNames[kKinds] = {
    "plain wheel", "ctrl wheel",  "key",           "click",        "right click", "double click",
    "frame drag",  "handle drag", "page tab drag", "browser drag", "other drag",  "outside drop",
    "command",     "menu pick",   "dialog key",    "dialog click"};

struct Counts {
    std::array<int, kKinds> steps{};
    int dropsTaken = 0; // drops, the program's own drags' and the outside ones', that a target took
    int dialogsClosed = 0;

    std::string Text() const {
        std::string text;
        for (int kind = 0; kind < kKinds; ++kind) {
            text += std::string(kind == 0 ? "" : ", ") + kKindNames[kind] + " " +
                    std::to_string(steps[static_cast<size_t>(kind)]);
        }
        return text + "; " + std::to_string(dropsTaken) + " drops taken, " +
               std::to_string(dialogsClosed) + " dialogs or menus cancelled";
    }
};

// The window system's clock for the events made here: gestures lie far apart, so that two
// presses make a double click only when a step means one.
ulong eventClock = 1'000'000;

QWindow* WindowOf(const QWidget& widget) {
    const QWidget* top = widget.window();
    return top != nullptr ? top->windowHandle() : nullptr;
}

// A mouse event at a point of `widget`: QGuiApplication turns two quick presses into a double
// click, grabs the pointer for the pressed widget, sends enter and leave, and closes a pop-up
// that a press lands outside of. A press may run a menu's or a dialog's loop before it returns.
void Mouse(const QWidget& widget, QPoint at, QEvent::Type type, Qt::MouseButton button,
           Qt::MouseButtons held, Qt::KeyboardModifiers modifiers, ulong gap = 200) {
    QWindow* window = WindowOf(widget);
    if (window == nullptr) {
        return;
    }
    eventClock += gap;
    qt_handleMouseEvent(window, widget.mapTo(widget.window(), QPointF(at)),
                        widget.mapToGlobal(QPointF(at)), held, button, type, modifiers,
                        static_cast<int>(eventClock));
}

// The same at a point of the screen, to the window that holds the pointer grabbed.
void MouseAtGlobal(QWidget& top, QPoint global, QEvent::Type type, Qt::MouseButton button,
                   Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    if (QWindow* window = top.windowHandle()) {
        eventClock += 30;
        qt_handleMouseEvent(window, QPointF(top.mapFromGlobal(global)), QPointF(global), held,
                            button, type, modifiers, static_cast<int>(eventClock));
    }
}

// One notch (or a fine wheel's part of one) over a point of `widget`. The pointer moves there
// first; the turn goes to the top-level window as the window system's does, marked as coming
// from it, so that the application passes it up the widgets under the pointer and through their
// event filters.
void Wheel(QWidget& widget, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers) {
    QPointer<QWidget> alive(&widget);
    Mouse(widget, at, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, modifiers);
    QPointer<QWindow> window = alive != nullptr ? WindowOf(*alive) : nullptr;
    if (window == nullptr) {
        return;
    }
    eventClock += 50;
    QWheelEvent turn(alive->mapTo(alive->window(), QPointF(at)), alive->mapToGlobal(QPointF(at)),
                     QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    turn.setTimestamp(eventClock);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    (void)QCoreApplication::instance()->notify(window, &turn);
}

// A key pressed and let go in the window that has the keyboard, shortcuts first as the window
// system's keys are.
void Key(QWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QPointer<QWindow> target = window;
    if (target == nullptr) {
        return;
    }
    qt_handleKeyEvent(target, QEvent::KeyPress, key, modifiers, text);
    if (target != nullptr) {
        qt_handleKeyEvent(target, QEvent::KeyRelease, key, modifiers, text);
    }
}

// The window a key goes to: the one with the keyboard, else the open dialog's, else the main
// window's.
QWindow* KeyWindow(QWidget& main) {
    if (QWindow* focus = QGuiApplication::focusWindow()) {
        return focus;
    }
    QWidget* modal = QApplication::activeModalWidget();
    return WindowOf(modal != nullptr ? *modal : main);
}

// A drag carrying `data` over `target` and, when its last move was taken, dropped at `at`: the
// events the platform sends the window a drag passes over (enter, moves, drop or leave). A
// window behind an open dialog gets none. Returns the action the drop took.
Qt::DropAction DragOver(const QMimeData& data, QWidget& target, QPoint at, QPoint approach,
                        Qt::DropActions offered, Qt::KeyboardModifiers modifiers) {
    QPointer<QWidget> top = target.window();
    QPointer<QWindow> window = top->windowHandle();
    const QWidget* modal = QApplication::activeModalWidget();
    if (window == nullptr || (modal != nullptr && modal->window() != top)) {
        return Qt::IgnoreAction;
    }
    const QPoint end = target.mapTo(top, at);
    const QPoint start = end + approach;
    QDragEnterEvent enter(start, offered, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window, &enter);
    Qt::DropAction last = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    for (const QPoint& point : {start, (start + end) / 2, end}) {
        if (window == nullptr) {
            return Qt::IgnoreAction;
        }
        QDragMoveEvent move(point, offered, &data, Qt::LeftButton, modifiers);
        if (last != Qt::IgnoreAction && (offered & last)) {
            move.setDropAction(last);
            move.accept();
        }
        QCoreApplication::sendEvent(window, &move);
        last = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    if (window == nullptr) {
        return Qt::IgnoreAction;
    }
    if (last == Qt::IgnoreAction) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return Qt::IgnoreAction;
    }
    QDropEvent drop(QPointF(end), offered, &data, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Commands a random run must not reach (see kMonkeyLeftOut), by a menu entry's command.
bool LeftOut(const QAction& action) {
    const uint32_t id = action.data().toUInt();
    const std::string name = action.objectName().toStdString();
    return std::any_of(std::begin(kMonkeyLeftOut), std::end(kMonkeyLeftOut), [&](uint32_t out) {
        return id == out || name == "command" + std::to_string(out);
    });
}

// The visible widgets of a window, itself first.
std::vector<QWidget*> VisibleWidgets(QWidget& top) {
    std::vector<QWidget*> widgets{&top};
    for (QWidget* child : top.findChildren<QWidget*>()) {
        if (child->isVisible() && child->window() == &top && child->width() > 0 &&
            child->height() > 0) {
            widgets.push_back(child);
        }
    }
    return widgets;
}

// Serves whatever pop-up menu or modal dialog is open while a step runs: a menu gets an entry
// picked with the mouse (now and then Esc instead); a dialog gets a few random keys and clicks,
// and is cancelled when they are spent and it is still open. It acts from a timer armed afresh at
// each turn, so that a dialog opened from its own input is served by the next turn inside that
// dialog's loop. Closing only, it cancels everything at once.
class DialogHand {
public:
    // Its own random numbers, so that the steps' do not depend on how long a dialog stayed.
    DialogHand(uint64_t seed, Counts& counts) : random_(seed), counts_(counts) { Arm(); }
    DialogHand(const DialogHand&) = delete;
    DialogHand& operator=(const DialogHand&) = delete;

    // A new step of the run: its dialogs get at most a few dozen inputs in all.
    void NewStep() { spent_ = 0; }
    void CloseOnly() { closeOnly_ = true; }

private:
    static constexpr int kMostPerStep = 30;

    void Arm() {
        QTimer::singleShot(15, &context_, [this] { Turn(); });
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    void Turn() {
        Arm();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Menu(*popup);
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            Dialog(*modal);
        }
    }

    void Cancel(QWidget& widget) {
        ++counts_.dialogsClosed;
        if (auto* dialog = qobject_cast<QDialog*>(&widget)) {
            dialog->reject();
        } else {
            widget.close();
        }
    }

    void Menu(QWidget& popup) {
        auto* menu = qobject_cast<QMenu*>(&popup);
        if (closeOnly_ || spent_++ > kMostPerStep || Pick(8) == 0) {
            Cancel(popup);
            return;
        }
        if (menu == nullptr) {
            // A list that drops down from a box: a click somewhere in it.
            ++counts_.steps[kMenuPick];
            const QPoint at(Pick(std::max(1, popup.width())), Pick(std::max(1, popup.height())));
            Mouse(popup, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {});
            if (QPointer<QWidget> alive(&popup); alive != nullptr) {
                Mouse(*alive, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {});
            }
            return;
        }
        std::vector<QAction*> entries;
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->isEnabled() && !action->isSeparator() &&
                !LeftOut(*action) && !menu->actionGeometry(action).isEmpty()) {
                entries.push_back(action);
            }
        }
        if (entries.empty()) {
            Cancel(popup);
            return;
        }
        ++counts_.steps[kMenuPick];
        const QPoint at =
            menu->actionGeometry(
                    entries[static_cast<size_t>(Pick(static_cast<int>(entries.size())))])
                .center();
        QPointer<QMenu> alive(menu);
        Mouse(*menu, at, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {});
        if (alive != nullptr) {
            Mouse(*alive, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {});
        }
        if (alive != nullptr) {
            Mouse(*alive, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {});
        }
    }

    void Dialog(QWidget& dialog) {
        if (&dialog != dialog_) {
            dialog_ = &dialog;
            left_ = 1 + Pick(8);
        }
        if (closeOnly_ || left_-- <= 0 || spent_++ > kMostPerStep) {
            Cancel(dialog);
            return;
        }
        if (Pick(2) == 0) {
            static constexpr int kKeys[] = {
                Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space,  Qt::Key_Up,        Qt::Key_Down,
                Qt::Key_Left, Qt::Key_Right,   Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Home,
                Qt::Key_End,  Qt::Key_Return,  Qt::Key_Escape};
            int key = 0;
            QString text;
            if (Pick(3) == 0) {
                const char typed = Pick(3) == 0 ? static_cast<char>('0' + Pick(10))
                                                : static_cast<char>('a' + Pick(26));
                key = typed >= 'a' ? Qt::Key_A + (typed - 'a') : Qt::Key_0 + (typed - '0');
                text = QString(QChar(typed));
            } else {
                key = kKeys[Pick(static_cast<int>(std::size(kKeys)))];
                text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
            }
            ++counts_.steps[kDialogKey];
            Key(WindowOf(dialog), key, Pick(5) == 0 ? Qt::ShiftModifier : Qt::NoModifier, text);
            return;
        }
        const std::vector<QWidget*> widgets = VisibleWidgets(dialog);
        QWidget& widget = *widgets[static_cast<size_t>(Pick(static_cast<int>(widgets.size())))];
        const QPoint at(Pick(std::max(1, widget.width())), Pick(std::max(1, widget.height())));
        ++counts_.steps[kDialogClick];
        QPointer<QWidget> alive(&widget);
        const int times = Pick(5) == 0 ? 2 : 1;
        for (int i = 0; i < times && alive != nullptr; ++i) {
            Mouse(*alive, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, 40);
            if (alive != nullptr) {
                Mouse(*alive, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {}, 40);
            }
        }
    }

    std::mt19937_64 random_;
    Counts& counts_;
    QObject context_; // the timers' receiver: none fires once the hand is gone
    QPointer<QWidget> dialog_;
    int left_ = 0;
    int spent_ = 0;
    bool closeOnly_ = false;
};

// Files as a file manager offers them, dragged in from outside: the random-input run has no
// screen of its own (it runs on the offscreen platform), so no second program's drag can reach
// it; the drag's data is the one such a program sends (the files as a URI list, their paths as
// plain text), and it arrives through the window's drag events.
std::unique_ptr<QMimeData> FileManagerData(const std::vector<std::string>& files) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QStringList paths;
    for (const std::string& file : files) {
        urls << QUrl::fromLocalFile(QString::fromStdString(file));
        paths << QString::fromStdString(file);
    }
    data->setUrls(urls);
    data->setText(paths.join('\n'));
    return data;
}

} // namespace random_input

namespace {

using random_input::Kind;

class Monkey {
public:
    Monkey(UI_WinApp& app, FakeApplication& services, uint64_t seed,
           std::vector<std::string> dropFiles)
        : app_(app), services_(services), random_(seed),
          dialogs_(seed ^ 0x9e3779b97f4a7c15ULL, counts_), dropFiles_(std::move(dropFiles)) {
        UI_MainFrame& frame = *app_.MainFrame();
        for (QAction* action : frame.menuBar()->findChildren<QAction*>()) {
            const uint32_t id = action->data().toUInt();
            if (id == 0 || action->isSeparator() || action->menu() != nullptr) {
                continue;
            }
            if (std::find(std::begin(kMonkeyLeftOut), std::end(kMonkeyLeftOut), id) !=
                std::end(kMonkeyLeftOut)) {
                // Hidden, it is reached neither from the tool bar nor by its shortcut.
                action->setVisible(false);
                continue;
            }
            commands_.push_back(action);
        }
        // The program's own drags (out of the browsers, of frames and of page tabs) run the
        // platform's drag loop, which the offscreen platform ends at once with nothing dropped.
        // Here they carry their data to where the step's pointer goes and drop it there.
        savedDrag_ = UI_DataSource::Runner();
        UI_DataSource::Runner() = [this](std::unique_ptr<UI_DataSource> data, QObject*) {
            return OwnDrop(*data);
        };
    }
    ~Monkey() { UI_DataSource::Runner() = savedDrag_; }
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // One random step; its kind and target go into `what` for the log of a failing run.
    void Step(std::string& what) {
        // The questions of the step get one of the answers a person may give.
        static constexpr UT_MessageAnswer kAnswers[] = {UT_MessageAnswer::Ok, UT_MessageAnswer::Yes,
                                                        UT_MessageAnswer::No,
                                                        UT_MessageAnswer::Cancel};
        services_.answer = kAnswers[Pick(4)];
        dialogs_.NewStep();
        // Some steps' input waits in the queue, as the window system's does: a page's render
        // that started before it takes it between two of its bands.
        posted_ = Pick(3) == 0;
        const int roll = Pick(100);
        if (roll < 14) {
            Wheel(what, false);
        } else if (roll < 21) {
            Wheel(what, true);
        } else if (roll < 38) {
            Key(what);
        } else if (roll < 50) {
            Click(what, random_input::kClick);
        } else if (roll < 56) {
            Click(what, random_input::kRightClick);
        } else if (roll < 62) {
            Click(what, random_input::kDoubleClick);
        } else if (roll < 70) {
            FrameDrag(what, false);
        } else if (roll < 75) {
            FrameDrag(what, true);
        } else if (roll < 79) {
            TabDrag(what);
        } else if (roll < 84) {
            BrowserDrag(what);
        } else if (roll < 87) {
            OtherDrag(what);
        } else if (roll < 92) {
            OutsideDrop(what);
        } else {
            Command(what);
        }
        QApplication::processEvents();
    }

    int Commands() const { return static_cast<int>(commands_.size()); }
    const random_input::Counts& Tally() const { return counts_; }
    // From now on, open dialogs and menus are only cancelled (the run's end and the exit).
    void Stop() { dialogs_.CloseOnly(); }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    QPoint PointIn(const QWidget& widget) {
        return {Pick(std::max(1, widget.width())), Pick(std::max(1, widget.height()))};
    }
    template <typename T>
    T* OneOf(const std::vector<T*>& list) {
        return list.empty() ? nullptr
                            : list[static_cast<size_t>(Pick(static_cast<int>(list.size())))];
    }
    void Count(Kind kind) { ++counts_.steps[static_cast<size_t>(kind)]; }

    // Runs the input now, or queues it for the event loop (or a render's pause between bands).
    void Send(std::function<void()> input) {
        if (posted_) {
            QMetaObject::invokeMethod(qApp, std::move(input), Qt::QueuedConnection);
        } else {
            input();
        }
    }

    // The page views shown.
    std::vector<UI_PageView*> PageViews() {
        UI_MainFrame& frame = *app_.MainFrame();
        std::vector<UI_PageView*> views;
        for (UI_PageView* view : {frame.PageView(0), frame.PageView(1)}) {
            if (view != nullptr && view->isVisible()) {
                views.push_back(view);
            }
        }
        return views;
    }

    // Where a person's pointer mostly goes: the page views, the page scroll frame and its bars,
    // the page tabs, the workspace, the browsers and their tab bar, the tool bar.
    std::vector<QWidget*> Areas() {
        UI_MainFrame& frame = *app_.MainFrame();
        std::vector<QWidget*> areas;
        for (UI_PageView* view : PageViews()) {
            areas.push_back(view->viewport());
        }
        UI_PageScrollFrame* scroll = frame.PageScrollFrame();
        for (QWidget* area : std::initializer_list<QWidget*>{
                 frame.PageTabView(), frame.WorkSpaceView(), frame.BrowserTabBar(),
                 frame.BrowserPane() != nullptr ? frame.BrowserPane()->Content() : nullptr,
                 frame.MainView(), scroll, frame.ToolBar(),
                 scroll != nullptr ? scroll->verticalScrollBar() : nullptr,
                 scroll != nullptr ? scroll->horizontalScrollBar() : nullptr}) {
            if (area != nullptr) {
                areas.push_back(area);
            }
        }
        std::erase_if(areas, [](QWidget* w) { return !w->isVisible() || w->width() <= 0; });
        return areas;
    }

    // A widget to aim at and a point inside it: half the time one of the main areas, else any
    // widget shown in the main window or, now and then, in another window that is open.
    QWidget* Target(QPoint& point) {
        QWidget* target = nullptr;
        if (Pick(2) == 0) {
            target = OneOf(Areas());
        }
        if (target == nullptr) {
            QWidget* top = app_.MainWindow();
            std::vector<QWidget*> others;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window != top && window->isVisible() && window->windowHandle() != nullptr &&
                    window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip) {
                    others.push_back(window);
                }
            }
            if (!others.empty() && Pick(5) == 0) {
                top = OneOf(others);
            }
            target = OneOf(random_input::VisibleWidgets(*top));
        }
        if (target != nullptr) {
            point = PointIn(*target);
        }
        return target;
    }

    Qt::KeyboardModifiers Modifiers() {
        const int which = Pick(6);
        return which == 0 ? Qt::ShiftModifier : which == 1 ? Qt::ControlModifier : Qt::NoModifier;
    }

    void Wheel(std::string& what, bool ctrl) {
        QPoint at;
        QWidget* widget = Target(at);
        if (widget == nullptr) {
            return;
        }
        // Mostly one notch of an ordinary wheel; now and then a fine wheel's eighth of one, a
        // fast turn of several notches, or a sideways tilt.
        const int sign = Pick(2) == 0 ? 1 : -1;
        const int roll = Pick(10);
        const int amount = roll == 0 ? 15 : roll == 1 ? 360 : 120;
        const QPoint angle = Pick(12) == 0 ? QPoint(sign * amount, 0) : QPoint(0, sign * amount);
        const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Modifiers();
        Count(ctrl ? random_input::kCtrlWheel : random_input::kPlainWheel);
        what = std::string(ctrl ? "ctrl wheel " : "wheel ") + std::to_string(angle.y()) + " over " +
               widget->metaObject()->className();
        Send([widget = QPointer<QWidget>(widget), at, angle, modifiers] {
            if (widget != nullptr) {
                random_input::Wheel(*widget, at, angle, modifiers);
            }
        });
    }

    void Key(std::string& what) {
        static constexpr Qt::Key kKeys[] = {Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,
                                            Qt::Key_Down,   Qt::Key_Tab,    Qt::Key_Delete,
                                            Qt::Key_Escape, Qt::Key_Return, Qt::Key_Backspace};
        int key = 0;
        QString text;
        Qt::KeyboardModifiers modifiers = Modifiers();
        if (Pick(3) == 0) {
            const char letter = static_cast<char>('a' + Pick(26));
            key = Qt::Key_A + (letter - 'a');
            // Typed, or with Ctrl a shortcut.
            if (modifiers != Qt::ControlModifier) {
                text = QString(QChar(modifiers == Qt::ShiftModifier ? letter - 'a' + 'A' : letter));
            }
        } else {
            key = kKeys[Pick(static_cast<int>(std::size(kKeys)))];
        }
        Count(random_input::kKey);
        QWindow* window = random_input::KeyWindow(*app_.MainWindow());
        const QWidget* focus = QApplication::focusWidget();
        what = "key " + std::to_string(key) + " on " +
               (focus != nullptr ? focus->metaObject()->className() : "no focus");
        Send([window = QPointer<QWindow>(window), key, modifiers, text] {
            random_input::Key(window, key, modifiers, text);
        });
    }

    void Click(std::string& what, Kind kind) {
        QPoint at;
        QWidget* widget = nullptr;
        // Right and double clicks go to a frame half the time: its menu, its editor.
        QRect frame;
        if (kind != random_input::kClick && Pick(2) == 0) {
            if (UI_PageView* view = AnyFrame(frame)) {
                widget = view->viewport();
                at = QPoint(frame.left() + Pick(std::max(1, frame.width())),
                            frame.top() + Pick(std::max(1, frame.height())));
            }
        }
        if (widget == nullptr) {
            widget = Target(at);
        }
        if (widget == nullptr) {
            return;
        }
        Count(kind);
        const Qt::MouseButton button =
            kind == random_input::kRightClick ? Qt::RightButton : Qt::LeftButton;
        const Qt::KeyboardModifiers modifiers = Modifiers();
        what =
            std::string(random_input::kKindNames[kind]) + " " + widget->metaObject()->className();
        // A right click's menu, and a dialog a click opens, are served by the dialog hand while
        // the press or release runs their loop.
        const int times = kind == random_input::kDoubleClick ? 2 : 1;
        Send([widget = QPointer<QWidget>(widget), at, button, modifiers, times] {
            for (int i = 0; i < times && widget != nullptr; ++i) {
                random_input::Mouse(*widget, at, QEvent::MouseButtonPress, button, button,
                                    modifiers, i == 0 ? 1000 : 40);
                if (widget != nullptr) {
                    random_input::Mouse(*widget, at, QEvent::MouseButtonRelease, button,
                                        Qt::NoButton, modifiers, 40);
                }
            }
        });
    }

    // Press at `from`, move in a few steps to `to`, let go: a frame, a handle, a tab or a
    // browser's item moved. A drag the program starts on the way is dropped at `to`.
    void Gesture(QWidget& from, QPoint start, QWidget& to, QPoint end) {
        const Qt::KeyboardModifiers modifiers = Modifiers();
        QPointer<QWidget> top = from.window();
        const QPoint startAt = from.mapToGlobal(start);
        const QPoint endAt = to.mapToGlobal(end);
        dragTo_ = &to;
        dragEnd_ = end;
        dragModifiers_ = modifiers;
        dropped_ = false;
        random_input::Mouse(from, start, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, modifiers,
                            1000);
        if (top != nullptr) {
            random_input::MouseAtGlobal(*top, startAt, QEvent::MouseButtonPress, Qt::LeftButton,
                                        Qt::LeftButton, modifiers);
        }
        const int moves = 2 + Pick(6);
        for (int i = 1; i <= moves && top != nullptr && !dropped_; ++i) {
            random_input::MouseAtGlobal(*top, startAt + (endAt - startAt) * i / moves,
                                        QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, modifiers);
            QApplication::processEvents();
        }
        if (top != nullptr) {
            random_input::MouseAtGlobal(*top, endAt, QEvent::MouseButtonRelease, Qt::LeftButton,
                                        Qt::NoButton, modifiers);
        }
        dragTo_ = nullptr;
    }

    // Drops the program's own drag where the step's pointer is going (or, for a drag no step
    // aimed, somewhere in the main areas).
    Qt::DropAction OwnDrop(const QMimeData& data) {
        dropped_ = true;
        QPointer<QWidget> to = dragTo_;
        QPoint end = dragEnd_;
        if (to == nullptr) {
            to = Target(end);
        }
        if (to == nullptr) {
            return Qt::IgnoreAction;
        }
        const Qt::DropAction action = random_input::DragOver(
            data, *to, end, QPoint(Pick(41) - 20, Pick(41) - 20),
            Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, dragModifiers_);
        counts_.dropsTaken += action != Qt::IgnoreAction ? 1 : 0;
        return action;
    }

    // Where a drag ends: mostly on a page, else anywhere a person aims.
    QWidget* DropTarget(QPoint& end) {
        std::vector<UI_PageView*> views = PageViews();
        if (!views.empty() && Pick(3) != 0) {
            QWidget* viewport = OneOf(views)->viewport();
            end = PointIn(*viewport);
            return viewport;
        }
        return Target(end);
    }

    // A frame of a page shown, and where it lies in its view's viewport; null with no frames.
    UI_PageView* AnyFrame(QRect& rect) {
        UI_PageView* view = OneOf(PageViews());
        if (view == nullptr) {
            return nullptr;
        }
        std::vector<UI_PageItemBox*> boxes;
        UI_BoxIterator walk(view->BoxList(), UI_BoxFilterAllGroups);
        while (UI_PageItemBox* box = walk.Next()) {
            boxes.push_back(box);
        }
        UI_PageItemBox* box = OneOf(boxes);
        if (box == nullptr) {
            return nullptr;
        }
        const UT_IntRect area = view->DeviceRectOf(*box);
        rect = QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom));
        return view;
    }

    // A frame of a page moved, or one of its handles pulled (the frame is selected first).
    void FrameDrag(std::string& what, bool handle) {
        QRect rect;
        UI_PageView* view = AnyFrame(rect);
        if (view == nullptr) {
            return OtherDrag(what);
        }
        QPointer<QWidget> viewport = view->viewport();
        QPoint start(rect.left() + Pick(std::max(1, rect.width())),
                     rect.top() + Pick(std::max(1, rect.height())));
        if (handle) {
            // A click selects it; the handles sit on its corners and the middles of its sides.
            random_input::Mouse(*viewport, rect.center(), QEvent::MouseButtonPress, Qt::LeftButton,
                                Qt::LeftButton, {}, 1000);
            if (viewport != nullptr) {
                random_input::Mouse(*viewport, rect.center(), QEvent::MouseButtonRelease,
                                    Qt::LeftButton, Qt::NoButton, {});
            }
            QApplication::processEvents();
            const int xs[] = {rect.left(), rect.center().x(), rect.right()};
            const int ys[] = {rect.top(), rect.center().y(), rect.bottom()};
            start = QPoint(xs[Pick(3)], ys[Pick(3)]);
        }
        if (viewport == nullptr) {
            return;
        }
        QPoint end;
        QWidget* to = Pick(3) == 0 ? DropTarget(end) : viewport.data();
        if (to == viewport) {
            // Mostly a short way, as frames are nudged into place.
            end = start + QPoint(Pick(121) - 60, Pick(121) - 60);
        }
        if (to == nullptr) {
            return;
        }
        Count(handle ? random_input::kHandleDrag : random_input::kFrameDrag);
        what = std::string(handle ? "handle drag" : "frame drag") + " to " +
               to->metaObject()->className();
        Gesture(*viewport, start, *to, end);
    }

    // A page's tab dragged along the strip, onto a page, or away.
    void TabDrag(std::string& what) {
        UI_PageTabView* tabs = app_.MainFrame()->PageTabView();
        UI_PageTabList* strip = tabs != nullptr ? tabs->Strip() : nullptr;
        if (strip == nullptr || !strip->isVisible()) {
            return OtherDrag(what);
        }
        std::vector<QPoint> centres;
        for (const WU_ImageTab& tab : strip->Model().Tabs()) {
            if (tab.shown) {
                centres.emplace_back((tab.rect.left + tab.rect.right) / 2,
                                     (tab.rect.top + tab.rect.bottom) / 2);
            }
        }
        if (centres.empty()) {
            return OtherDrag(what);
        }
        const QPoint start = centres[static_cast<size_t>(Pick(static_cast<int>(centres.size())))];
        QPoint end;
        QWidget* to = strip;
        if (Pick(2) == 0) {
            end = centres[static_cast<size_t>(Pick(static_cast<int>(centres.size())))] +
                  QPoint(Pick(21) - 10, 0);
        } else {
            to = DropTarget(end);
        }
        if (to == nullptr) {
            return;
        }
        Count(random_input::kTabDrag);
        what = std::string("page tab drag to ") + to->metaObject()->className();
        Gesture(*strip, start, *to, end);
    }

    // An item of the browser shown (a picture, a story, a section, a colour) dragged out onto
    // a page or anywhere else. With no browser shown, a browser's tab is clicked instead.
    void BrowserDrag(std::string& what) {
        UI_MainFrame& frame = *app_.MainFrame();
        QWidget* content =
            frame.BrowserPane() != nullptr ? frame.BrowserPane()->Content() : nullptr;
        if (content == nullptr || !content->isVisible()) {
            UI_BrowserTabBar* bar = frame.BrowserTabBar();
            if (bar == nullptr || !bar->isVisible()) {
                return OtherDrag(what);
            }
            Count(random_input::kClick);
            what = "click browser tab bar";
            const QPoint at = PointIn(*bar);
            QPointer<QWidget> alive(bar);
            random_input::Mouse(*bar, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
                                {}, 1000);
            if (alive != nullptr) {
                random_input::Mouse(*alive, at, QEvent::MouseButtonRelease, Qt::LeftButton,
                                    Qt::NoButton, {});
            }
            return;
        }
        // A widget of the browser: the pane's content or one inside it.
        std::vector<QWidget*> inside{content};
        for (QWidget* child : content->findChildren<QWidget*>()) {
            if (child->isVisible() && child->width() > 0 && child->height() > 0) {
                inside.push_back(child);
            }
        }
        QWidget* from = OneOf(inside);
        QPoint end;
        QWidget* to = DropTarget(end);
        if (from == nullptr || to == nullptr) {
            return;
        }
        Count(random_input::kBrowserDrag);
        what = std::string("browser drag from ") + from->metaObject()->className() + " to " +
               to->metaObject()->className();
        Gesture(*from, PointIn(*from), *to, end);
    }

    // A press, moves and a release anywhere: scroll bars' thumbs, splitters, rubber bands.
    void OtherDrag(std::string& what) {
        QPoint start;
        QWidget* from = Target(start);
        if (from == nullptr) {
            return;
        }
        QPointer<QWidget> alive(from);
        QPoint end = PointIn(*from);
        Count(random_input::kOtherDrag);
        what = std::string("drag ") + from->metaObject()->className();
        Gesture(*alive, start, *alive, end);
    }

    // One to three files dragged in from a file manager.
    void OutsideDrop(std::string& what) {
        if (dropFiles_.empty()) {
            return;
        }
        QPoint end;
        QWidget* to = DropTarget(end);
        if (to == nullptr) {
            return;
        }
        std::vector<std::string> files;
        const int count = 1 + (Pick(4) == 0 ? Pick(3) : 0);
        for (int i = 0; i < count; ++i) {
            files.push_back(
                dropFiles_[static_cast<size_t>(Pick(static_cast<int>(dropFiles_.size())))]);
        }
        Count(random_input::kOutsideDrop);
        what = "outside drop of " + files.front() + " on " + to->metaObject()->className();
        const std::unique_ptr<QMimeData> data = random_input::FileManagerData(files);
        const Qt::DropAction action =
            random_input::DragOver(*data, *to, end, QPoint(Pick(41) - 20, Pick(41) - 20),
                                   Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Modifiers());
        counts_.dropsTaken += action != Qt::IgnoreAction ? 1 : 0;
    }

    void Command(std::string& what) {
        if (commands_.empty()) {
            return;
        }
        app_.MainFrame()->UpdateCommandUI();
        QAction* action = OneOf(commands_);
        what = "command " + std::to_string(action->data().toUInt()) + " " +
               action->text().toStdString();
        // Open cancelled over an empty book brings back the start-up dialog, whose Cancel ends
        // the program: with no pages left the run does not ask for it.
        const bool endsRun = action->data().toUInt() == UI_WinApp::kFileOpenCommand &&
                             app_.Document()->GetPageCount() == 0;
        if (action->isEnabled() && !endsRun) {
            Count(random_input::kCommand);
            action->trigger();
        }
    }

    UI_WinApp& app_;
    FakeApplication& services_;
    std::mt19937_64 random_;
    random_input::Counts counts_;
    random_input::DialogHand dialogs_;
    std::vector<std::string> dropFiles_;
    bool posted_ = false;
    std::vector<QAction*> commands_;
    UI_DataSource::DragRunner savedDrag_;
    // The drag step under way: where it lets go, and whether the program's drag took it there.
    QPointer<QWidget> dragTo_;
    QPoint dragEnd_;
    Qt::KeyboardModifiers dragModifiers_;
    bool dropped_ = false;
};

// The files a file manager may offer: copies of the collection's pictures, stories and books
// (copies, as a dropped book is opened and held), a plain text file, and a file of no known kind.
std::vector<std::string> MonkeyDropFiles(const std::string& collection, const std::string& into) {
    std::vector<std::string> files;
    std::map<std::string, int> taken;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(collection)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension.empty() || taken[extension]++ >= 2) {
            continue;
        }
        const std::string copy =
            into + "/" + std::to_string(files.size()) + "-" + entry.path().filename().string();
        std::filesystem::copy_file(entry.path(), copy);
        files.push_back(copy);
    }
    std::ofstream(into + "/note.txt") << "A line dropped in from outside.\n";
    files.push_back(into + "/note.txt");
    std::ofstream(into + "/unknown.xyz") << "no known kind";
    files.push_back(into + "/unknown.xyz");
    return files;
}

// The step under way, for the report of a run that dies in it (the sanitizer's report says
// where, not after which input).
int monkeyStep = 0;
const std::string* monkeyWhat = nullptr;

void MonkeyDied() {
    std::fprintf(stderr, "random input: the program died in step %d (%s)\n", monkeyStep,
                 monkeyWhat != nullptr ? monkeyWhat->c_str() : "");
}

// Names the step under way in the sanitizer's report while it lives.
class MonkeyDeathReport {
public:
    explicit MonkeyDeathReport(const std::string& what) {
        monkeyWhat = &what;
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(MonkeyDied);
#endif
    }
    ~MonkeyDeathReport() {
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(nullptr);
#endif
        monkeyWhat = nullptr;
    }
    MonkeyDeathReport(const MonkeyDeathReport&) = delete;
    MonkeyDeathReport& operator=(const MonkeyDeathReport&) = delete;
};

// The images a frame hands the renderer while it draws.
class MonkeyDrawnImages : public RecordingPageRenderer {
public:
    std::vector<const Image*> images;

    void DrawRasterImage(Image& image, const Shape&, const Shape&, const Shape*,
                         const Style*) override {
        images.push_back(&image);
    }
    void DrawPhotoCdImage(Image& image, const Shape&, const Shape&, const Shape*,
                          const Style*) override {
        images.push_back(&image);
    }
    void DrawEngineDocument(Image& image, const Shape&, const Shape&, const Shape*,
                            const Style*) override {
        images.push_back(&image);
    }
    void DrawClipArt(Image& image, const Shape&, const Shape&, const Shape*,
                     const Style*) override {
        images.push_back(&image);
    }
    void DrawLvImage(Image& image, const Shape&, const Shape&, const Shape*,
                     const Style*) override {
        images.push_back(&image);
    }
};

// The image frames among `items` (groups opened) that draw an image their story does not hold:
// the story frees its image without reaching such a frame, which then draws freed memory.
// Caught here, after the step that left it, by drawing each frame as a render would, rather
// than at a later render that may never come.
void MonkeyStrayImages(ListPageItems& items, const std::string& where, std::string& found) {
    for (size_t i = 0; i < items.Count(); ++i) {
        PageItem* item = items.ItemAt(i);
        if (item != nullptr && item->IsGroup() && item->GetMemberList() != nullptr) {
            MonkeyStrayImages(*item->GetMemberList(), where, found);
        }
        auto* frame = dynamic_cast<ImageFrameItem*>(item);
        if (frame == nullptr) {
            continue;
        }
        MonkeyDrawnImages drawn;
        (void)frame->Render(drawn);
        const ArticleFlowEntryInterface* story = frame->FindArticleFlow();
        const Image* held = story != nullptr ? story->GetImage() : nullptr;
        if (std::any_of(drawn.images.begin(), drawn.images.end(),
                        [held](const Image* image) { return image != held; })) {
            found += where + ", item " + std::to_string(i) + "; ";
        }
    }
}

// Every layout of every page, the ones not shown too.
std::string MonkeyStrayImages(const BookWorkspace& book) {
    std::string found;
    for (int64_t number = 1; number <= static_cast<int64_t>(book.GetPageCount()); ++number) {
        const Page* page = book.GetPage(number);
        const SetRef* ref = page != nullptr ? page->GetSetRef() : nullptr;
        const PageFrameSet* set = ref != nullptr ? ref->GetFrameSet() : nullptr;
        for (size_t i = 0; set != nullptr && i < set->GetCount(); ++i) {
            if (PageFrame* layout = set->FrameAt(i)) {
                MonkeyStrayImages(layout->GetItems(),
                                  "page " + std::to_string(number) + " layout " + std::to_string(i),
                                  found);
            }
        }
    }
    return found;
}

// The check fires on a frame left drawing an image its story dropped, and on nothing else: a
// book whose picture frame draws its story's picture passes; a second frame of that story that
// draws a picture of its own (as a frame the story's layout no longer reached would draw the
// image the story let go) is named.
TEST(MonkeyStrayImagesTest, NamesAFrameDrawingAnImageItsStoryDropped) {
    // Draws the image it was given whatever its story holds.
    class StrayFrame : public ImageFrameItem {
    public:
        explicit StrayFrame(Image& kept) : kept_(kept) {}
        UT_TypedError RenderFrameContents(PageRenderer& renderer) override {
            const RectangleShape area(RealRect(0, 0, 1000, 1000));
            renderer.DrawRasterImage(kept_, area, area, nullptr, nullptr);
            return UT_TypedError::Ok();
        }

    private:
        Image& kept_;
    };
    test_support::TempFolder temp("qm-stray-images");
    const std::string picture = temp.Path() + "/picture.bmp";
    page_testing::WritePicture(picture, 64, 48);
    print_testing::StoryBook made = print_testing::MakeStoryBook(1, picture);
    PageFrame& layout = *made.book->GetPage(1)->GetPageFrame();
    // The story's own frame draws the story's picture: the check has something to compare.
    ImageFrameItem* own = nullptr;
    for (size_t i = 0; i < layout.GetItems().Count() && own == nullptr; ++i) {
        own = dynamic_cast<ImageFrameItem*>(layout.GetItems().ItemAt(i));
    }
    ASSERT_NE(own, nullptr);
    MonkeyDrawnImages drawn;
    ASSERT_TRUE(own->Render(drawn).IsOk());
    EXPECT_EQ(drawn.images, std::vector<const Image*>{own->FindArticleFlow()->GetImage()});
    ASSERT_EQ(MonkeyStrayImages(*made.book), "");

    Image dropped;
    auto* stray = new StrayFrame(dropped);
    ASSERT_TRUE(stray->SetShape(RectangleShape(RealRect(80000, 20000, 120000, 60000))));
    ASSERT_TRUE(layout.AddFrameToFlowByName(*stray, "picture", -1).IsOk());
    ASSERT_NE(stray->FindArticleFlow(), nullptr);
    size_t place = 0;
    while (place < layout.GetItems().Count() && layout.GetItems().ItemAt(place) != stray) {
        ++place;
    }
    EXPECT_EQ(MonkeyStrayImages(*made.book),
              "page 1 layout 0, item " + std::to_string(place) + "; ");
}

// The book's first page given a group of two text frames that one of its stories runs on into,
// open to the person, so that clicks, keys, drags and undo reach the members of a group.
void AddMonkeyGroup(const std::string& book) {
    doctest::NoPrinters printers;
    doctest::RecordingFrame recording;
    UI_BookDoc document({}, &printers);
    document.SetFrame(&recording);
    ASSERT_TRUE(document.OnOpenDocument(book));
    Page* page = document.GetPage(1);
    PageFrame* frame = page != nullptr ? page->GetPageFrame() : nullptr;
    ASSERT_NE(frame, nullptr);
    std::string flow;
    ListPageItems& items = frame->GetItems();
    for (size_t i = 0; i < items.Count() && flow.empty(); ++i) {
        const auto* text = dynamic_cast<TextFrameItem*>(items.ItemAt(i));
        const PageFlowEntryInterface* entry = text != nullptr ? text->GetPageFlow() : nullptr;
        if (entry != nullptr && entry->GetArticleFlow() != nullptr) {
            flow = entry->GetName();
        }
    }
    ASSERT_FALSE(flow.empty()) << "the first page holds no story's text frame";
    auto* group = new GroupItem;
    ASSERT_TRUE(frame->AddItem(*group).IsOk());
    for (const double x : {20000.0, 70000.0}) {
        auto* member = new TextFrameItem;
        (void)member->SetShape(RectangleShape(RealRect(x, 40000.0, x + 40000.0, 90000.0)));
        (void)member->SetUserModifiable(true);
        ASSERT_TRUE(frame->AddFrameToFlowByName(*member, flow, -1).IsOk());
        ASSERT_TRUE(frame->AddToGroup(*group, *member, -1).IsOk());
    }
    ASSERT_TRUE(document.DoSave(book));
}

class RandomInputTest : public sample_app::Test {};

TEST_P(RandomInputTest, RandomInputNeverBreaksTheBookItSaves) {
    const uint64_t seed = MonkeySeed();
    const double seconds = MonkeySeconds();
    std::printf("random input: seed %llu for %.0f s (QM_RANDOM_INPUT_SEED replays it)\n",
                static_cast<unsigned long long>(seed), seconds);
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));

    // The book is a copy of the sample's, so that its own Save leaves the sample alone.
    test_support::TempFolder temp("qm-random-input");
    const std::string book = temp.Path() + "/garden.qmk";
    std::filesystem::copy_file(CollectionFile(kMonkeyBook), book);
    AddMonkeyGroup(book);
    if (HasFatalFailure()) {
        return;
    }

    // Renders take input between their bands, as in the program.
    const UI_ProgramEventPump pump;
    // The application object goes before the files are opened again: while it lives its
    // document holds the book's file, as a running program does.
    auto running = std::make_unique<UI_WinApp>(environment);
    UI_WinApp& winApp = *running;
    ASSERT_TRUE(winApp.InitInstance({book}));
    winApp.MainWindow()->setGeometry(0, 0, 1000, 720);
    // Files a file manager may drop onto the window.
    const std::string drops = temp.Path() + "/drops";
    std::filesystem::create_directory(drops);
    Monkey monkey(winApp, app, seed, MonkeyDropFiles(folder, drops));
    ASSERT_GT(monkey.Commands(), 0);

    struct Saved {
        std::string path;
        std::string pages; // the book's pages, spelt
        int step;
    };
    std::vector<Saved> saved;
    // QM_RANDOM_INPUT_LOG prints every step, to find the steps of a failing seed.
    const bool log = std::getenv("QM_RANDOM_INPUT_LOG") != nullptr;
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    std::string what;
    const MonkeyDeathReport report(what);
    // QM_RANDOM_INPUT_STEPS stops after that many steps, to replay a seed's run exactly.
    const char* stepsText = std::getenv("QM_RANDOM_INPUT_STEPS");
    const int lastStep = stepsText != nullptr ? std::atoi(stepsText) : 0;
    while (lastStep > 0 ? steps < lastStep
                        : clock.elapsed() < static_cast<qint64>(seconds * 1000)) {
        what.clear();
        monkeyStep = steps + 1;
        monkey.Step(what);
        ++steps;
        if (log) {
            // Flushed at once: a run that hangs or dies shows its last step.
            std::printf("%d %s\n", steps, what.c_str());
            std::fflush(stdout);
        }
        SCOPED_TRACE("step " + std::to_string(steps) + ": " + what);
        if (winApp.ExitRequested()) {
            // Open cancelled over an emptied book brings back the start-up dialog, whose
            // Cancel ends the program: the run ends there, as the person's would.
            std::printf("random input: the program ended at step %d (%s)\n", steps, what.c_str());
            break;
        }
        ASSERT_NE(winApp.Document(), nullptr);
        ASSERT_EQ(MonkeyStrayImages(*winApp.Document()->GetWorkspace()), "")
            << "image frames showing an image their story does not hold";
        if (steps % kSaveEvery == 0) {
            UI_BookDoc& document = *winApp.Document();
            const std::string path = temp.Path() + "/save-" + std::to_string(saved.size()) + ".qmk";
            // The save goes to a file that is there already, so that no chooser is asked.
            std::ofstream(path).close();
            const size_t boxes = app.boxes.size();
            ASSERT_TRUE(document.DoSave(path))
                << (app.boxes.size() > boxes ? app.boxes.back().text : std::string());
            // What the save wrote is kept as it stood then: the book goes on in that file.
            const std::string kept = temp.Path() + "/kept-" + std::to_string(saved.size()) + ".qmk";
            std::filesystem::copy_file(path, kept);
            saved.push_back({kept, doctest::SpeltPages(*document.GetWorkspace()), steps});
        }
    }
    monkey.Stop();
    // CI's log shows what a run sent, kind by kind.
    std::printf("random input: %d steps, %zu saves; %s\n", steps, saved.size(),
                monkey.Tally().Text().c_str());
    std::fflush(stdout);
    // The book's own file, as the program leaves it at exit, is what a person opens next.
    const std::string bookFile = winApp.Document()->GetPathName();
    const std::string bookPages = doctest::SpeltPages(*winApp.Document()->GetWorkspace());
    const bool bookSaved = !winApp.Document()->IsModified() && !bookFile.empty();
    winApp.ExitInstance();
    running.reset();
    if (bookSaved) {
        saved.push_back({bookFile, bookPages, -1});
    }

    // Every saved book opens again with the pages it was saved with.
    for (const Saved& each : saved) {
        SCOPED_TRACE(each.path + " saved at step " + std::to_string(each.step));
        doctest::NoPrinters printers;
        doctest::RecordingFrame frame;
        UI_BookDoc reopened({}, &printers);
        reopened.SetFrame(&frame);
        const size_t boxes = app.boxes.size();
        if (!reopened.OnOpenDocument(each.path)) {
            ADD_FAILURE() << (app.boxes.size() > boxes ? app.boxes.back().text : std::string());
            continue;
        }
        EXPECT_EQ(doctest::SpeltPages(*reopened.GetWorkspace()), each.pages);
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, RandomInputTest, ::testing::Values(OdbcBackEnd::SQLite),
                         OdbcBackEndName);

} // namespace
