#pragma once

// The harness of the end-to-end tests: a person's path through the real program, walked as a
// list of steps from a timer inside the program's own event loops (the start-up dialog, the file
// chooser and the print dialog are modal), each step acting with keyboard and mouse events once
// the program is ready for it, with screenshots for a person to look at.

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>

#include "BasicTesting/TempFolder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PageItemInterface;
class QAbstractButton;
class QColor;
class QComboBox;
class QMenu;
class QProcess;
class QTextEdit;
class QTimer;
class QWidget;
class UI_ImageFrameBox;
class UI_PageItemBox;
class UI_PageTabList;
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
    // Keeps a screenshot of the whole screen, where a person sees whether a window is on it.
    void ShotScreen(const std::string& name);
    // Fails the path at the step acting now, with the reason; the first failure is kept.
    void Fail(const std::string& why);

private:
    // The windows a person answers: the modal dialog and the open menu.
    struct Answering {
        QWidget* modal = nullptr;
        QWidget* popup = nullptr;
    };
    static Answering NowAnswering();
    // Whether a dialog or menu opened that was not open at `before`.
    static bool OpenedSince(const Answering& before);
    void Tick();
    void GiveUp();

    static constexpr int kStepMilliseconds = 20000;
    std::vector<PathStep> steps_;
    size_t next_ = 0;
    size_t current_ = 0;
    std::vector<Answering> acting_;
    bool scheduled_ = false;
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

// The colour-scheme browser, opened from the Browse menu: the first scheme that is not
// `before` (read when the browser shows) picked by its cell, `chosen` set to its name, the
// browser looked at (screenshot `shot`) and its OK clicked. Four steps.
std::vector<PathStep> PickOtherColourSchemeSteps(PersonPath& path, const std::string& before,
                                                 std::string& chosen, const std::string& shot);

// The share of the area's pixels of the image that are of a colour `of` tells.
double ColourShare(const QImage& image, const QRect& area, bool (*of)(const QColor&));
bool IsRed(const QColor& colour);
bool IsBlue(const QColor& colour);

// A picture file of one colour, 160 by 120 pixels, as a person's own picture; false when it
// could not be written.
bool WriteColourPicture(const std::string& file, Qt::GlobalColor colour);

// Another program's drag of the file, as a file manager makes it: a second process under the
// same X server, whose drag the X server's pointer carries to the screen point `target` gives
// (read when the step acts) and lets go there. The first step starts it once `ready` answers
// true; the second waits for the drag's end and fails the path when the drop was refused. Two
// steps.
std::vector<PathStep> OtherProgramDropSteps(PersonPath& path, QProcess& source,
                                            std::function<bool()> ready,
                                            std::function<QPoint()> target,
                                            const std::string& file);
// Starts that second process's drag of the file to the screen point.
void StartOtherProgramDrag(QProcess& source, const QPoint& target, const std::string& file);

// The running program's application object, or null before it exists.
UI_WinApp* App();

// The main window's page view, or null before it exists.
UI_PageView* MainPageView();

// A visible button of the window as a person finds it: by its caption, without its shortcut
// mark, or a picture button by its tooltip; null when there is none.
QAbstractButton* ButtonCaptioned(QWidget& window, const QString& caption);

// Clicks the window's button of that caption as ButtonCaptioned finds it; fails the path when
// there is none.
void ClickCaptioned(PersonPath& path, QWidget& window, const QString& caption);

// The open menu, or null.
QMenu* OpenMenu();

// Clicks the enabled entry of the menu whose caption starts with `caption`; false when none.
bool ClickMenuEntry(QMenu& menu, const QString& caption);

// Opens a menu of the main window's menu bar with Alt and its key (Qt::Key_F for File), as a
// person does; the next step acts on the open menu.
PathStep MenuStep(int key);

// Opens the menu with `key` and clicks its entry starting with `caption`: two steps.
std::vector<PathStep> MenuCommandSteps(PersonPath& path, int key, const QString& caption);

// Ends the program from File > Exit, answering No to saving the changes: three steps.
std::vector<PathStep> ExitGivingUpChangesSteps(PersonPath& path);

// Answers the open file chooser as a person does: the file's whole path typed into its name
// field (a screenshot `shot` of the chooser then), and once the field's list of matching names
// has come and been closed, a click on the chooser's `button` ("Save", "Open"). Return would go
// to that list when it is open.
std::vector<PathStep> ChooseFileSteps(PersonPath& path, const std::string& file,
                                      const std::string& shot, const QString& button);

// Where an item lies on its page, micrometres.
QRectF ItemBounds(const PageItemInterface& item);

// The centre of the strip's tab of page `page` (1-based), when it is shown.
std::optional<QPoint> PageTabCentre(const UI_PageTabList& strip, int32_t page);

// The steps that insert a section of pages through Page > Insert Section Here... and its list:
// the first section offered, then OK; `pagesBefore` is the page count before. Screenshot `shot`
// of the list.
std::vector<PathStep> InsertSectionSteps(PersonPath& path, const char* shot, int32_t& pagesBefore);

// A frame dragged out with the mouse on the view's viewport, from `from` to `to`, with the
// frame tool on: the view's selected box afterwards (the new frame), or null.
UI_PageItemBox* DrawFrameWithMouse(UI_PageView& view, QPoint from, QPoint to);

// A file manager's drop of the file onto the view's viewport at `point`: the enter, a move and
// the drop, as the window system delivers them. Xvfb has no file manager to drag from, so the
// events are sent as it would send them, with the file as a URI list and every action allowed;
// true when the view took the drop as a copy.
bool DropFileOnView(UI_PageView& view, const QPoint& point, const std::string& file);
// The same onto any widget (the text browser's editor, say) at `point` of it.
bool DropFileOn(QWidget& widget, const QPoint& point, const std::string& file);

// A frame drawn with the view's frame tool (its view mode 1 or 3) by a drag across the part of
// the viewport given in tenths; the new frame's box, which the view selects, or null.
UI_PageItemBox* DrawFrameWithTool(UI_PageView& view, int left, int top, int right, int bottom);

// The first steps of a new user's run: the start-up dialog's new book, the design browser's tab
// `designTab` and its first design, the book's first page drawn in a window of 1000 by 760.
// Screenshots <prefix>-startup, <prefix>-designs and <prefix>-pages.
std::vector<PathStep> NewBookFromDesignSteps(PersonPath& path, const std::string& designTab,
                                             const std::string& prefix);

// The text browser's frame window (null before it was made), its editor while the window is
// shown, and its list of paragraph styles.
QWidget* TextBrowserWindow();
QTextEdit* TextBrowserEditor();
QComboBox* TextBrowserStyles();

// The text browser's style list opened with a click, and the style `wanted` (read when the first
// step acts) clicked in it once a double click's time has passed, as the list takes no click
// before (a person's release of the opening click is no choice). Screenshot `shot` of the open
// list. Two steps.
std::vector<PathStep> ChooseParagraphStyleSteps(PersonPath& path, const std::string& wanted,
                                                const std::string& shot);

// The save question of a closing book answered No, as a person leaves a trial book unsaved.
PathStep LeaveWithoutSavingStep(PersonPath& path);

// The first image frame box of the page view (a cover's photo frame); null when none.
UI_ImageFrameBox* FirstImageFrame(UI_PageView& view);
// The box's area in the view's viewport, device pixels.
QRect FrameArea(UI_PageView& view, UI_PageItemBox& box);

// The main page view's first image frame as the screen shows it, two pixels in from its
// outline; a null image while there is none or while the view waits for its render.
QImage FirstImageFrameOnScreen();

enum class FrameClick { Single, Double };

// A click on a frame at `point` of the view's viewport, as the person's button goes down and
// up. A press on a frame starts the drag of its content at once, and the drag runs until the
// button comes up; the window system would tell it so, but these events do not pass through
// it, so while a drag runs the button's release is sent from a timer inside the drag's loop.
void ClickOnFrame(UI_PageView& view, const QPoint& point, FrameClick click,
                  Qt::KeyboardModifiers keys = {});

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
    // A file of `bytes` written into the user's folder `folder`; its path.
    std::string WriteFile(const std::string& folder, const std::string& name,
                          std::string_view bytes);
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

// A book of `pages` pages made as the program makes one (a story through a text frame on each
// page, a picture on every third), written for the user as books/<name>.qmk with its picture
// below the data folder, the search root of a first start; the book's path.
std::string WriteStoryBook(FreshUser& user, const std::string& name, int32_t pages);

// A message the program may show before `done` answers true (a book's face this machine lacks),
// answered OK; the step goes on once `done` answers true or the message was answered.
PathStep AnswerMessageIfAnyStep(PersonPath& path, std::function<bool()> done);

// The start-up dialog: `before` runs first (when given), then screenshot `shot`, and the dialog
// is left with Cancel (at the program's start, the program ends).
PathStep StartupCancelStep(PersonPath& path, const std::string& shot,
                           std::function<void()> before = {});

// The message box the program shows: screenshot `shot` (none when empty), its text holding
// every one of `expected`, answered with `button`.
PathStep AnswerMessageStep(PersonPath& path, const std::string& name, std::vector<QString> expected,
                           const QString& button, const std::string& shot);

// A file's bytes; empty when it cannot be read.
std::string FileBytes(const std::string& file);

// In the copy a FreshUser started: the stage it runs (QM_E2E_STAGE), else empty.
std::string InStage();

// A variable of the stage's environment (set through FreshUser::Set); empty when not set.
std::string StageValue(const char* name);

} // namespace person_path
