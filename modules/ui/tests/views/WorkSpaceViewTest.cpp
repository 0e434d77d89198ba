// The workspace view: drops of files and content by their kind and keys, undoable adding and
// removing, dragging icons out, label edits, the Delete question and the document's list.

#include "ui/document/UI_DataSource.h"
#include "ui/views/UI_WorkSpaceView.h"

#include "BookDocFixture.h"

#include "PageTesting/PageTesting.h"
#include "ScreenTesting/QtWindowShot.h"

#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageHandlers.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "Utility/UT_CommandStack.h"
#include "dwu/ClipboardFormats.h"
#include "dwu/UriList.h"
#include "widgets/WU_ClipboardData.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <fstream>

#include <sys/stat.h>

namespace {

// The view with its icon drag reachable, as the list control starts it.
struct DraggableWorkSpaceView : UI_WorkSpaceView {
    using UI_WorkSpaceView::startDrag;
    using UI_WorkSpaceView::UI_WorkSpaceView;
};

// Gives a test a document, a view built on it and a scratch place for files. The tests act on the
// view through Qt events or direct calls, then read the result from the view's rows, the
// document's icon list, the undo stack, openedBooks_ and the message boxes recorded in app. The
// undo stack and the drag runner are reached through global functions, so what one test leaves
// there could reach the next.
class WorkSpaceViewTest : public doctest::BookDocFixture {
protected:
    // The base goes first because MakeView needs its document. The clipboard formats are
    // registered before a test asks for their MIME types, as DropsAreClassifiedByWhatTheyCarry
    // does, and the drag runner is kept before a test can replace it.
    void SetUp() override {
        BookDocFixture::SetUp();
        RegisterStyleKinds();
        RegisterImageHandlerKinds();
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        savedRunner_ = UI_DataSource::Runner();
        MakeView();
    }
    // Runs in the reverse order of SetUp: the view refers to the document, so it is destroyed
    // before the base takes its turn.
    void TearDown() override {
        workspace_.reset();
        UI_DataSource::Runner() = savedRunner_;
        BookDocFixture::TearDown();
    }

    // Also called in the middle of a test for a fresh view. The explicit reset matters: assigning
    // alone would build the new view while the old one still existed, and the old one's
    // destruction, which drops its undo steps and the document's icon list, would then come after
    // the new view was set up.
    void MakeView() {
        workspace_.reset();
        workspace_ = std::make_unique<DraggableWorkSpaceView>(*doc);
        workspace_->resize(300, 200);
        // The first hook decides by name alone whether a path is a book, and the match is case
        // sensitive. The second opens nothing: it notes the path in openedBooks_ and reports
        // success.
        workspace_->SetHooks({[](const std::string& path) { return path.ends_with(".qmk"); },
                              [this](const std::string& path) {
                                  openedBooks_.push_back(path);
                                  return true;
                              }});
    }

    // The stream is a temporary, so the file is flushed and closed at the end of that statement
    // and can be read by the time the path is returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }
    // Carries the paths as a URI list without looking at the disk, so a test may name files that
    // do not exist.
    static std::unique_ptr<QMimeData> Files(std::initializer_list<std::string> paths) {
        auto data = std::make_unique<QMimeData>();
        const std::vector<std::string> names(paths);
        data->setData("text/uri-list", QByteArray::fromStdString(UriListOf(names)));
        return data;
    }
    static std::unique_ptr<QMimeData> PlainText(const char* text) {
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        return data;
    }

    // A drag entering the view and dropping with the keys held: whether the view took the
    // drag, and the action the drop ended with (IgnoreAction when refused). `atDrop` is what
    // the drop carries when it differs from what came in.
    struct DropResult {
        bool entered = false;
        Qt::DropAction entryAction = Qt::IgnoreAction;
        bool dropped = false;
        Qt::DropAction action = Qt::IgnoreAction;
    };
    DropResult DragAndDrop(const QMimeData& data, Qt::KeyboardModifiers keys,
                           const QMimeData* atDrop = nullptr) {
        // Qt delivers drag and drop events of a scroll area to its viewport, so the events are
        // sent there and not to the view itself.
        QWidget* target = workspace_->viewport();
        const QPointF point(20, 20);
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        DropResult result;
        QDragEnterEvent enter(point.toPoint(), offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(target, &enter);
        result.entered = enter.isAccepted();
        result.entryAction = enter.dropAction();
        // Sent even when the entry was refused, which a real drag would not do, so a test also
        // sees that the drop itself refuses.
        QDropEvent drop(point, offered, atDrop != nullptr ? atDrop : &data, Qt::LeftButton, keys);
        QApplication::sendEvent(target, &drop);
        result.dropped = drop.isAccepted();
        // An event that was not accepted can still hold a proposed action, so a refused drop is
        // reported as IgnoreAction.
        result.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        return result;
    }
    // Reads the text of the rows in the order shown, not the icons' own Label().
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (int i = 0; i < workspace_->count(); ++i) {
            labels.push_back(workspace_->item(i)->text().toStdString());
        }
        return labels;
    }

    // Built on *doc, so it has to be reset before the document is replaced.
    std::unique_ptr<DraggableWorkSpaceView> workspace_;
    std::vector<std::string> openedBooks_;
    UI_DataSource::DragRunner savedRunner_;
};

TEST_F(WorkSpaceViewTest, ADroppedTextFileBecomesAnIconThatUndoRemovesAndRedoAddsAgain) {
    const auto data = Files({Write("notes.txt", "Workspace notes")});
    const DropResult result = DragAndDrop(*data, Qt::NoModifier);
    EXPECT_TRUE(result.entered);
    // A file is never "moved" into the program: the file manager would delete it.
    EXPECT_EQ(result.action, Qt::CopyAction);
    ASSERT_EQ(workspace_->count(), 1);
    // Dropped text is labelled by its own words in quotes; a file added through AddFileIcon is
    // labelled by its file name instead.
    EXPECT_EQ(Labels(), std::vector<std::string>{"'Workspace notes'"});
    auto* icon = dynamic_cast<UI_WSTextIcon*>(workspace_->IconAt(0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetText()->ToString(), u"Workspace notes");
    EXPECT_EQ(workspace_->SelectedIcon(), icon);
    EXPECT_EQ(doc->FindSelectedIcon(doc->IconList()), icon);
    EXPECT_EQ(GetUndoMenuText(), "Copy Text");

    UndoLastCommand();
    EXPECT_EQ(workspace_->count(), 0);
    EXPECT_TRUE(workspace_->Icons().empty());
    EXPECT_EQ(doc->FindSelectedIcon(doc->IconList()), nullptr);
    ASSERT_TRUE(CanRedo());

    RedoLastCommand();
    ASSERT_EQ(workspace_->count(), 1);
    // Compares with the pointer taken before the undo: redo has to bring back the same icon, not
    // build a new one from the file.
    EXPECT_EQ(workspace_->IconAt(0), icon);
    EXPECT_EQ(Labels(), std::vector<std::string>{"'Workspace notes'"});
    EXPECT_TRUE(CanUndo());
}

// Another program's drag names its files as it comes in, but its data may no longer be
// readable once it lets go: its formats are still listed, empty. The drop takes the picture the
// drag brought in, as an image icon named by its file, and answers Copy: Move would have the
// file manager delete the file.
TEST_F(WorkSpaceViewTest, APictureDraggedInIsTakenWhenTheOtherProgramsDataIsGoneAtTheDrop) {
    const std::string picture = PathOf("leaf.bmp");
    page_testing::WritePicture(picture, 16, 12);
    const auto entering = Files({picture});
    // The path is offered as plain text too. Were that text taken as the content, a text icon
    // would appear and the cast to an image icon below would give null.
    entering->setText(QString::fromStdString(picture));
    QMimeData gone;
    gone.setData("text/uri-list", {});
    gone.setData("text/plain", {});
    const DropResult result = DragAndDrop(*entering, Qt::NoModifier, &gone);
    EXPECT_TRUE(result.entered);
    EXPECT_EQ(result.action, Qt::CopyAction);
    ASSERT_EQ(workspace_->count(), 1);
    auto* icon = dynamic_cast<UI_WSImageIcon*>(workspace_->IconAt(0));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->GetImage(), nullptr);
    EXPECT_EQ(icon->GetImage()->EffectiveFileName(), picture);
    EXPECT_EQ(Labels(), std::vector<std::string>{"leaf.bmp"});
}

TEST_F(WorkSpaceViewTest, KeysChooseTheEffectAndCtrlShiftRefuses) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        Qt::DropAction action;
        const char* undoName;
    };
    const Case cases[] = {
        {"no keys", Qt::NoModifier, Qt::MoveAction, "Move Text"},
        {"Ctrl", Qt::ControlModifier, Qt::CopyAction, "Copy Text"},
        {"Shift", Qt::ShiftModifier, Qt::MoveAction, "Move Text"},
        {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier, Qt::IgnoreAction, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused row expects an empty undo name, so no step of an earlier row may remain. The
        // new view likewise starts without the earlier row's icon, which the count of 0 or 1
        // relies on.
        UT_ResetUndoHistoryForTesting();
        MakeView();
        const DropResult result = DragAndDrop(*PlainText("dropped words"), c.keys);
        EXPECT_EQ(result.entered, c.action != Qt::IgnoreAction);
        EXPECT_EQ(result.action, c.action);
        EXPECT_EQ(workspace_->count(), c.action != Qt::IgnoreAction ? 1 : 0);
        EXPECT_EQ(GetUndoMenuText(), c.undoName);
    }
}

TEST_F(WorkSpaceViewTest, DropsAreClassifiedByWhatTheyCarry) {
    ImageDescription record;
    record.path = "/pictures/a.bmp";
    const ImageDescription::Bytes bytes = record.ToBytes();
    const auto with = [](const QString& type, const QByteArray& bytes) {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, bytes);
        return data;
    };
    const auto type = [](ClipboardFormat format) {
        return WU_ClipboardMimeType(ClipboardFormats()[format]);
    };
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        UI_WorkSpaceView::DragKind kind;
    };
    // None of these paths exists, so the files are told apart by name. One book among the files
    // makes the whole drop a book drop, and the ending of a picture is matched whatever its case,
    // as .Tif shows.
    Case cases[] = {
        {"a book file", Files({"/books/a.qmk", "/books/b.txt"}), UI_WorkSpaceView::kBookFile},
        {"a text file", Files({"/a/b.rtf"}), UI_WorkSpaceView::kContent},
        {"an image file", Files({"/a/b.Tif"}), UI_WorkSpaceView::kContent},
        {"another kind of file", Files({"/a/b.pdf"}), UI_WorkSpaceView::kNothing},
        {"plain text", PlainText("words"), UI_WorkSpaceView::kContent},
        {"an image description",
         with(type(ClipboardFormat::ImageDescription),
              QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
         UI_WorkSpaceView::kContent},
        {"a page item box", with(type(ClipboardFormat::PrivatePageItemBox), "x"),
         UI_WorkSpaceView::kContent},
        // Other programs' objects are not embedded on Linux.
        {"another program's object", with("application/x-qt-windows-mime;value=\"Object\"", "x"),
         UI_WorkSpaceView::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workspace_->ClassifyDrop(*c.data), c.kind);
    }
    // The keys do not matter for a book: Ctrl+Shift, which refuses content, still gives Move here.
    // The finished drop of a book answers Copy all the same, as the next test expects.
    EXPECT_EQ(UI_WorkSpaceView::DragEffect(UI_WorkSpaceView::kBookFile,
                                           Qt::ControlModifier | Qt::ShiftModifier),
              Qt::MoveAction);
    EXPECT_EQ(UI_WorkSpaceView::DragEffect(UI_WorkSpaceView::kNothing, Qt::NoModifier),
              Qt::IgnoreAction);
}

TEST_F(WorkSpaceViewTest, ADroppedBookFileOpensTheBookInsteadOfAddingAnIcon) {
    const std::string book = Write("Holiday.qmk", "book");
    const DropResult result = DragAndDrop(*Files({book}), Qt::NoModifier);
    EXPECT_EQ(result.action, Qt::CopyAction);
    EXPECT_EQ(openedBooks_, std::vector<std::string>{book});
    EXPECT_EQ(workspace_->count(), 0);
    // Opening a book is not a step of the workspace, so there is nothing to undo.
    EXPECT_FALSE(CanUndo());
}

TEST_F(WorkSpaceViewTest, FilesBecomeIconsOfTheirKindWithUndoOutsideAuthoringOnly) {
    EXPECT_TRUE(workspace_->AddFileIcon(Write("letter.txt", "Dear all")));
    // Two bytes are no complete picture, yet the icon is made: the kind comes from the file's
    // name.
    EXPECT_TRUE(workspace_->AddFileIcon(Write("photo.bmp", "BM")));
    EXPECT_FALSE(workspace_->AddFileIcon(Write("report.pdf", "%PDF")));
    EXPECT_FALSE(workspace_->AddFileIcon(PathOf("missing.txt")));
    // A named pipe has an accepted ending but is no regular file. Opening one to read normally
    // waits for a writer, so a plain open would hang the test here.
    const std::string pipe = PathOf("pipe.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(workspace_->AddFileIcon(pipe));
    // Of the three refusals only the pipe brings up a message; the unknown kind and the missing
    // file are turned down silently.
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, "The file " + pipe + " could not be imported.");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"letter.txt", "photo.bmp"}));
    EXPECT_NE(dynamic_cast<UI_WSImageIcon*>(workspace_->IconAt(1)), nullptr);
    EXPECT_EQ(GetUndoStack().Count(), 2);

    // Newest first once the view is rebuilt, the user's selection kept.
    workspace_->item(0)->setSelected(true);
    EXPECT_EQ(doc->FindSelectedIcon(doc->IconList()), workspace_->IconAt(0));
    doc->UpdateAllViews(nullptr, ui_hint::kWorkspaceItems);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"photo.bmp", "letter.txt"}));
    EXPECT_EQ(workspace_->SelectedIcon()->Label(), "letter.txt");

    // The view goes before the document it was built on is replaced. The undo history is then
    // cleared, so the CanUndo check below speaks for the authoring document alone.
    workspace_.reset();
    MakeDocument({.authoring = true});
    UT_ResetUndoHistoryForTesting();
    MakeView();
    EXPECT_TRUE(workspace_->AddFileIcon(PathOf("letter.txt")));
    EXPECT_FALSE(CanUndo());
}

TEST_F(WorkSpaceViewTest, AnEmptiedLabelKeepsTheOldOne) {
    ASSERT_TRUE(workspace_->AddFileIcon(Write("a.txt", "x")));
    QListWidgetItem* item = workspace_->item(0);
    item->setText("Renamed");
    EXPECT_EQ(workspace_->IconAt(0)->Label(), "Renamed");
    // An empty text is refused in both places: the icon keeps "Renamed", and the row's text is put
    // back to it.
    item->setText("");
    EXPECT_EQ(workspace_->IconAt(0)->Label(), "Renamed");
    EXPECT_EQ(item->text(), "Renamed");
}

TEST_F(WorkSpaceViewTest, DeleteAsksAndRemovesUndoably) {
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // With no icon in the view, Delete asks nothing.
    QApplication::sendEvent(workspace_.get(), &del);
    EXPECT_TRUE(app.boxes.empty());

    ASSERT_TRUE(workspace_->AddFileIcon(Write("keep.txt", "x")));
    // The answers are used in order: the first Delete gets No and keeps the icon, the second gets
    // Yes and removes it, which makes two questions in all.
    app.answers = {UT_MessageAnswer::No, UT_MessageAnswer::Yes};
    QApplication::sendEvent(workspace_.get(), &del);
    EXPECT_EQ(workspace_->count(), 1);
    QApplication::sendEvent(workspace_.get(), &del);
    EXPECT_EQ(workspace_->count(), 0);
    ASSERT_EQ(app.boxes.size(), 2u);
    EXPECT_EQ(app.boxes[1].kind, UT_MessageKind::YesNo);
    EXPECT_EQ(app.boxes[1].text, "Remove \"keep.txt\" from the workspace?");
    UndoLastCommand();
    EXPECT_EQ(Labels(), std::vector<std::string>{"keep.txt"});
}

TEST_F(WorkSpaceViewTest, DraggingAnIconAwayRemovesItOnAMoveOnly) {
    ASSERT_TRUE(workspace_->AddFileIcon(Write("dragged.txt", "x")));
    // Forgets the step that added the icon, so the undo at the end can only be that of the drag's
    // removal.
    UT_ResetUndoHistoryForTesting();
    // Move comes last because it takes away the single icon; after Copy and Link it is still there
    // for the next round.
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction, Qt::MoveAction}) {
        // Stands in for the real drag and returns at once with the action a target would have
        // chosen, after checking that the icon's data offers text.
        UI_DataSource::Runner() = [action](std::unique_ptr<UI_DataSource> data, QObject*) {
            EXPECT_NE(data->GetText(), nullptr);
            return action;
        };
        // The drag takes the selected icon, so it is selected anew in each round.
        workspace_->ShowSelectedIcon(workspace_->IconAt(0));
        workspace_->startDrag(Qt::CopyAction | Qt::MoveAction);
        EXPECT_EQ(workspace_->count(), action == Qt::MoveAction ? 0 : 1);
    }
    ASSERT_TRUE(CanUndo());
    UndoLastCommand();
    EXPECT_EQ(Labels(), std::vector<std::string>{"dragged.txt"});
}

TEST_F(WorkSpaceViewTest, UndoStepsGoWithTheView) {
    ASSERT_TRUE(workspace_->AddFileIcon(Write("a.txt", "x")));
    ASSERT_TRUE(workspace_->RemoveIconUndoable(workspace_->IconAt(0), {}));
    ASSERT_EQ(GetUndoStack().Count(), 2);
    workspace_.reset();
    EXPECT_EQ(GetUndoStack().Count(), 0);
    EXPECT_EQ(doc->IconList(), nullptr);
    // With the stack empty this must do nothing. A step left behind would act on the destroyed
    // view.
    UndoLastCommand();
}

// The workspace with three icons as <build>/screenshots/workspace-view.png: the text and image
// kinds' pictures in a row, each labelled, the newest selected.
TEST_F(WorkSpaceViewTest, ShowsItsIconsWithTheirLabels) {
    QM_RUN_UNDER_XVFB();
    ASSERT_TRUE(workspace_->AddFileIcon(Write("letter.txt", "Dear all")));
    ASSERT_TRUE(workspace_->AddFileIcon(Write("photo.bmp", "BM")));
    ASSERT_TRUE(DragAndDrop(*PlainText("A pasted line"), Qt::NoModifier).dropped);
    workspace_->show();
    const std::filesystem::path file = screen_testing::SaveWindow(*workspace_, "workspace-view");
    // Checks just that a path came back; the look of the window is not compared.
    ASSERT_FALSE(file.empty());
}

} // namespace
