// Random input on a sample book in the main window: a seeded run of clicks, drags, key presses
// and menu commands, with the book saved to a file of its own every few steps and each of those
// files opened again at the end. The run lasts QM_RANDOM_INPUT_SECONDS (a short default for an
// ordinary test run); QM_RANDOM_INPUT_SEED replays a run, whose seed is always printed.

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainFrameCommands.h"
#include "ui/frame/UI_ProgramEventPump.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_WorkSpaceView.h"

#include "BookDocFixture.h"
#include "SampleAppTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Sections/Page.h"
#include "Book/Sets/PageFrameSet.h"
#include "Book/Sets/SetRef.h"
#include "Graphic/Image.h"
#include "Graphic/RecordingPageRenderer.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Shape/Shape.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Whatever modal dialog or pop-up menu a step opened is closed as soon as it runs, as a person
// who cancels everything would.
class ModalCloser {
public:
    ModalCloser() {
        timer_.setInterval(15);
        QObject::connect(&timer_, &QTimer::timeout, [this] { CloseOne(); });
        timer_.start();
    }
    int closed = 0;

private:
    void CloseOne() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            ++closed;
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            ++closed;
        }
    }
    QTimer timer_;
};

class Monkey {
public:
    Monkey(UI_WinApp& app, FakeApplication& services, uint64_t seed)
        : app_(app), services_(services), random_(seed) {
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
                left_.push_back(action);
                continue;
            }
            commands_.push_back(action);
        }
    }

    // One random step; its kind and target go into `what` for the log of a failing run.
    void Step(std::string& what) {
        // The questions of the step get one of the answers a person may give.
        static constexpr UT_MessageAnswer kAnswers[] = {UT_MessageAnswer::Ok, UT_MessageAnswer::Yes,
                                                        UT_MessageAnswer::No,
                                                        UT_MessageAnswer::Cancel};
        services_.answer = kAnswers[Pick(4)];
        // Some steps' input is posted, as the window system's comes: a page's render that was
        // posted before it takes it between two of its bands.
        posted_ = Pick(3) == 0;
        const int kind = Pick(10);
        if (kind < 3) {
            Click(what);
        } else if (kind < 5) {
            Drag(what);
        } else if (kind < 8) {
            Key(what);
        } else {
            Command(what);
        }
        QApplication::processEvents();
    }

    int Commands() const { return static_cast<int>(commands_.size()); }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // A widget of the main view to aim at, and a point inside it.
    QWidget* Target(QPoint& point) {
        UI_MainFrame& frame = *app_.MainFrame();
        std::vector<QWidget*> targets{frame.PageView(0),     frame.PageView(1),
                                      frame.PageTabView(),   frame.WorkSpaceView(),
                                      frame.BrowserTabBar(), frame.MainView()};
        std::erase_if(targets, [](QWidget* w) { return w == nullptr || !w->isVisible(); });
        if (targets.empty()) {
            return nullptr;
        }
        QWidget* area = targets[static_cast<size_t>(Pick(static_cast<int>(targets.size())))];
        point = QPoint(Pick(std::max(1, area->width())), Pick(std::max(1, area->height())));
        // The deepest child under the point takes the event, as it would from the screen.
        if (QWidget* child = area->childAt(point)) {
            point = child->mapFrom(area, point);
            area = child;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(area)) {
            for (QAction* action : left_) {
                if (button->actions().contains(action)) {
                    return nullptr;
                }
            }
        }
        return area;
    }

    void Deliver(QWidget* widget, std::unique_ptr<QEvent> event) {
        if (posted_) {
            QCoreApplication::postEvent(widget, event.release());
        } else {
            QApplication::sendEvent(widget, event.get());
        }
    }

    void Mouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
        Deliver(widget, std::make_unique<QMouseEvent>(type, point, widget->mapToGlobal(point),
                                                      button, held, modifiers));
    }

    Qt::KeyboardModifiers Modifiers() {
        const int which = Pick(6);
        return which == 0 ? Qt::ShiftModifier : which == 1 ? Qt::ControlModifier : Qt::NoModifier;
    }

    void Click(std::string& what) {
        QPoint point;
        QPointer<QWidget> widget = Target(point);
        if (widget == nullptr) {
            return;
        }
        const Qt::MouseButton button = Pick(5) == 0 ? Qt::RightButton : Qt::LeftButton;
        const Qt::KeyboardModifiers modifiers = Modifiers();
        const bool twice = Pick(4) == 0;
        what = std::string(twice ? "double-click " : "click ") + widget->metaObject()->className();
        Mouse(widget, QEvent::MouseButtonPress, point, button, button, modifiers);
        if (widget != nullptr) {
            Mouse(widget, QEvent::MouseButtonRelease, point, button, Qt::NoButton, modifiers);
        }
        if (twice && widget != nullptr) {
            Mouse(widget, QEvent::MouseButtonDblClick, point, button, button, modifiers);
        }
        if (twice && widget != nullptr) {
            Mouse(widget, QEvent::MouseButtonRelease, point, button, Qt::NoButton, modifiers);
        }
    }

    void Drag(std::string& what) {
        QPoint from;
        QPointer<QWidget> widget = Target(from);
        if (widget == nullptr) {
            return;
        }
        what = std::string("drag ") + widget->metaObject()->className();
        const Qt::KeyboardModifiers modifiers = Modifiers();
        Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        const QPoint to(Pick(std::max(1, widget != nullptr ? widget->width() : 1)),
                        Pick(std::max(1, widget != nullptr ? widget->height() : 1)));
        const int moves = 1 + Pick(6);
        for (int i = 1; i <= moves && widget != nullptr; ++i) {
            const QPoint at = from + (to - from) * i / moves;
            Mouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
            QApplication::processEvents();
        }
        if (widget != nullptr) {
            Mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
        }
    }

    void Key(std::string& what) {
        static constexpr Qt::Key kKeys[] = {Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,
                                            Qt::Key_Down,   Qt::Key_Tab,    Qt::Key_Delete,
                                            Qt::Key_Escape, Qt::Key_Return, Qt::Key_Backspace};
        QWidget* focus = QApplication::focusWidget();
        QPointer<QWidget> widget = focus != nullptr ? focus : app_.MainWindow();
        int key = 0;
        QString text;
        if (Pick(3) == 0) {
            const char letter = static_cast<char>('a' + Pick(26));
            key = Qt::Key_A + (letter - 'a');
            text = QString(QChar(letter));
        } else {
            key = kKeys[Pick(std::size(kKeys))];
        }
        const Qt::KeyboardModifiers modifiers = text.isEmpty() ? Modifiers() : Qt::NoModifier;
        what = "key " + std::to_string(key) + " on " + widget->metaObject()->className();
        Deliver(widget, std::make_unique<QKeyEvent>(QEvent::KeyPress, key, modifiers, text));
        if (widget != nullptr) {
            Deliver(widget, std::make_unique<QKeyEvent>(QEvent::KeyRelease, key, modifiers, text));
        }
    }

    void Command(std::string& what) {
        if (commands_.empty()) {
            return;
        }
        app_.MainFrame()->UpdateCommandUI();
        QAction* action = commands_[static_cast<size_t>(Pick(Commands()))];
        what = "command " + std::to_string(action->data().toUInt()) + " " +
               action->text().toStdString();
        // Open cancelled over an empty book brings back the start-up dialog, whose Cancel ends
        // the program: with no pages left the run does not ask for it.
        const bool endsRun = action->data().toUInt() == UI_WinApp::kFileOpenCommand &&
                             app_.Document()->GetPageCount() == 0;
        if (action->isEnabled() && !endsRun) {
            action->trigger();
        }
    }

    UI_WinApp& app_;
    FakeApplication& services_;
    std::mt19937_64 random_;
    bool posted_ = false;
    std::vector<QAction*> commands_;
    std::vector<QAction*> left_;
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

    ModalCloser closer;
    // Renders take input between their bands, as in the program.
    const UI_ProgramEventPump pump;
    // The application object goes before the files are opened again: while it lives its
    // document holds the book's file, as a running program does.
    auto running = std::make_unique<UI_WinApp>(environment);
    UI_WinApp& winApp = *running;
    ASSERT_TRUE(winApp.InitInstance({book}));
    winApp.MainWindow()->setGeometry(0, 0, 1000, 720);
    Monkey monkey(winApp, app, seed);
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
    // QM_RANDOM_INPUT_STEPS stops after that many steps, to replay a seed's run exactly.
    const char* stepsText = std::getenv("QM_RANDOM_INPUT_STEPS");
    const int lastStep = stepsText != nullptr ? std::atoi(stepsText) : 0;
    while (lastStep > 0 ? steps < lastStep
                        : clock.elapsed() < static_cast<qint64>(seconds * 1000)) {
        what.clear();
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
    std::printf("random input: %d steps, %zu saves, %d dialogs or menus closed\n", steps,
                saved.size(), closer.closed);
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
