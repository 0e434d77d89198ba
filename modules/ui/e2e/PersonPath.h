#pragma once

// The harness of the end-to-end tests: a person's path through the real program, walked as a
// list of steps from a timer inside the program's own event loops (the start-up dialog, the file
// chooser and the print dialog are modal), each step acting with keyboard and mouse events once
// the program is ready for it, with screenshots for a person to look at.

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QString>

#include "BasicTesting/TempFolder.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAbstractButton;
class QMenu;
class QTimer;
class QWidget;
class UI_PageView;
class UI_WinApp;

namespace person_path {

// One step of the path: when `ready` answers true, `act` runs once; a step whose `ready` never
// comes within its time fails the path with its name.
struct PathStep {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Walks the steps from a timer of the program's event loop. What went wrong is kept for the test
// to report after the run, as the program's run owns the loop.
class PersonPath {
public:
    void Add(PathStep step) { steps_.push_back(std::move(step)); }
    void Add(std::vector<PathStep> steps);

    void Start();
    size_t StepCount() const { return steps_.size(); }
    size_t StepsDone() const { return next_; }
    const std::string& Failure() const { return failure_; }
    // Keeps a screenshot of the window for a person to look at.
    void Shot(QWidget& window, const char* name);
    // Fails the path at the step acting now, with the reason; the first failure is kept.
    void Fail(const std::string& why);

private:
    // The windows a person answers: the modal dialog and the open menu.
    struct Answering {
        QWidget* modal = nullptr;
        QWidget* popup = nullptr;
        bool operator==(const Answering&) const = default;
    };
    static Answering NowAnswering();
    void Tick();
    void GiveUp();

    static constexpr int kStepMilliseconds = 20000;
    std::vector<PathStep> steps_;
    size_t next_ = 0;
    size_t current_ = 0;
    std::vector<Answering> acting_;
    std::string failure_;
    QTimer* timer_ = nullptr;
    QElapsedTimer waited_;
};

// The share of the page view's pixels a sample design's first page inks, at the least.
constexpr double kPageInk = 0.01;

// The fraction of a picture's pixels that are ink: neither the paper's white nor the desk
// around the page (the colour of the picture's corner).
double InkOf(const QImage& picture);

// The page view's ink as the screen shows it, once its render has come (the render after a
// resize may take a while on a loaded machine).
double PageInkOnScreen(UI_PageView& view, QWidget& window);

// The share of pixels that differ between two pictures of one size (0 when they differ in size).
double ChangedShare(const QImage& before, const QImage& after);

// Draws a frame on the view's viewport with the mouse, as a frame tool takes it: pressed at two
// fifths across and nine twentieths down, dragged and released at three fifths both ways.
void DrawFrameWithMouse(UI_PageView& view);

// The colour-scheme browser, opened from the Browse menu: the first scheme that is not
// `before` (read when the browser shows) picked by its cell, `chosen` set to its name, the
// browser looked at (screenshot `shot`) and its OK clicked. Four steps.
std::vector<PathStep> PickOtherColourSchemeSteps(PersonPath& path, const std::string& before,
                                                 std::string& chosen, const std::string& shot);

// The running program's application object, or null before it exists.
UI_WinApp* App();

// A visible button of the window as a person finds it: by its caption, without its shortcut
// mark; null when there is none.
QAbstractButton* ButtonCaptioned(QWidget& window, const QString& caption);

// The open menu, or null.
QMenu* OpenMenu();

// Clicks the enabled entry of the menu whose caption starts with `caption`; false when none.
bool ClickMenuEntry(QMenu& menu, const QString& caption);

// Opens a menu of the main window's menu bar with Alt and its key (Qt::Key_F for File), as a
// person does; the next step acts on the open menu.
PathStep MenuStep(int key);

// Opens the menu with `key` and clicks its entry starting with `caption`: two steps.
std::vector<PathStep> MenuCommandSteps(PersonPath& path, int key, const QString& caption);

// Answers the open file chooser as a person does: the file's whole path typed into its name
// field (a screenshot `shot` of the chooser then), and once the field's list of matching names
// has come and been closed, a click on the chooser's `button` ("Save", "Open"). Return would go
// to that list when it is open.
std::vector<PathStep> ChooseFileSteps(PersonPath& path, const std::string& file,
                                      const std::string& shot, const QString& button);

// A file manager's drop of the file onto the view's viewport at `point`: the enter, a move and
// the drop, as the window system delivers them. Xvfb has no file manager to drag from, so the
// events are sent as it would send them, with the file as a URI list and every action allowed;
// true when the view took the drop as a copy.
bool DropFileOnView(UI_PageView& view, const QPoint& point, const std::string& file);

// The first steps of a new user's run: the start-up dialog's new book, the design browser's tab
// `designTab` and its first design, the book's first page drawn in a window of 1000 by 760.
// Screenshots <prefix>-startup, <prefix>-designs and <prefix>-pages.
std::vector<PathStep> NewBookFromDesignSteps(PersonPath& path, const std::string& designTab,
                                             const std::string& prefix);

// Runs the program as "quillmark <arguments>" with `path` walked in its event loops; the exit
// code.
int RunProgramWalking(PersonPath& path, const std::vector<std::string>& arguments);

// A fresh user for the program: no settings, no content database, no session bus of the
// machine, in folders of its own removed at the end. The test program runs itself again under
// a private Xvfb with the user's environment, once per stage, as a person starts the program
// again; the stage's walk runs in that copy (see InStage).
class FreshUser {
public:
    FreshUser();
    FreshUser(const FreshUser&) = delete;
    FreshUser& operator=(const FreshUser&) = delete;

    // A folder of the user's, made on first use.
    std::string Folder(const std::string& name);
    // Adds a variable to the environment of every stage.
    void Set(const std::string& name, const std::string& value) { environment_[name] = value; }
    const std::map<std::string, std::string>& Environment() const { return environment_; }

    // Runs the test of this name ("Suite.Test") in a copy of the test program under Xvfb with
    // the user's environment and QM_E2E_STAGE=stage. `skipped` is set when no Xvfb is there.
    struct StageRun {
        bool skipped = false;
        bool passed = false;
        std::string message;
    };
    StageRun RunStage(const std::string& test, const std::string& stage);

private:
    test_support::TempFolder home_{"qm-e2e-home"};
    std::map<std::string, std::string> environment_;
};

// In the copy a FreshUser started: the stage it runs (QM_E2E_STAGE), else empty.
std::string InStage();

// A variable of the stage's environment (set through FreshUser::Set); empty when not set.
std::string StageValue(const char* name);

} // namespace person_path
