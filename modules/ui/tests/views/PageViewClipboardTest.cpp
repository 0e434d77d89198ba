// The page view's clipboard and drops: content goes to the selected frame's or the pointed
// frame's drop part with the undo name of the command or effect, page item boxes are always
// pasted and dropped as fresh copies, and in the main window the Edit commands and drops reach
// the page views.

#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_DropAcceptor.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainFrameCommands.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_PasteSpecialDialog.h"

#include "BookDocFixture.h"

#include "BasicTesting/TempFolder.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "BookInterface/BookFactories.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Shape/Shape.h"
#include "Utility/UT_Guid.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_UndoCommand.h"
#include "WindowsUtility/DeviceMetrics.h"
#include "WindowsUtility/WU_ClipboardPayload.h"
#include "dwu/ClipboardFormats.h"
#include "dwu/UriList.h"
#include "widgets/WU_ClipboardData.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <fstream>
#include <set>
#include <string>

namespace {

using namespace doctest;

// A text frame whose drop part records what it was handed: it takes plain text only.
class RecordingDropFrame : public UI_TextFrameBox, public virtual UI_DropAcceptor {
public:
    struct Log {
        std::vector<std::string> calls;
    };
    RecordingDropFrame(TextFrameItemInterface& item, UI_ViewDocument& document, Log& log)
        : UI_TextFrameBox(item, document), log_(log) {}

    std::unique_ptr<UI_PageItemBox> Clone() const override {
        return std::make_unique<RecordingDropFrame>(*this);
    }
    bool IsEditable() const override { return true; }

    bool CanAccept(const QMimeData& data) const override { return data.hasText(); }
    bool CanImportFile(const std::string& path) const override { return path.ends_with(".txt"); }
    bool Accept(const QMimeData& data, Qt::DropAction effect,
                const std::string& undoPrefix) override {
        log_.calls.push_back("accept " + data.text().toStdString() + " " +
                             std::to_string(static_cast<int>(effect)) + " '" + undoPrefix + "'");
        return true;
    }
    bool ImportWithDialog(const std::string&) override { return false; }
    bool ImportFile(const std::string& path, const std::string& undoPrefix) override {
        if (path.ends_with("broken.txt")) {
            throw std::runtime_error("unreadable");
        }
        if (!CanImportFile(path)) {
            // As a real frame does, it says why it takes nothing.
            log_.calls.push_back("refuse " + FileLabel(path));
            return false;
        }
        log_.calls.push_back("import " + FileLabel(path) + " '" + undoPrefix + "'");
        return true;
    }
    void RegisterIds(std::vector<WU_PasteFormat>& pasteList) const override {
        pasteList.push_back(ClipboardFormats().DropEntries().text);
    }
    void CopyContent() override { log_.calls.push_back("copy content"); }
    bool ClearContentUndoable(const std::string& undoPrefix) override {
        log_.calls.push_back("clear '" + undoPrefix + "'");
        return true;
    }

private:
    Log& log_;
};

// Sends a drag over the widget and drops it there with the keys held and the actions the
// source allows.
struct ClipDropResult {
    bool entered = false;
    Qt::DropAction entryAction = Qt::IgnoreAction;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};
ClipDropResult
DragOntoPage(QWidget& target, const QMimeData& data, QPoint point, Qt::KeyboardModifiers keys,
             Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    ClipDropResult result;
    QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&target, &enter);
    result.entered = enter.isAccepted();
    result.entryAction = enter.dropAction();
    QDropEvent drop(QPointF(point), offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&target, &drop);
    result.dropped = drop.isAccepted();
    result.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return result;
}

std::unique_ptr<QMimeData> UriListData(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    data->setData("text/uri-list", QByteArray::fromStdString(UriListOf(paths)));
    return data;
}

QString BoxType() {
    return WU_ClipboardMimeType(ClipboardFormats()[ClipboardFormat::PrivatePageItemBox]);
}

// Answers the next Paste Special dialog as a person does: reads the names it lists into
// `listed`, then chooses the entry of that row and presses OK, or Cancel for row -1.
void AnswerPasteSpecial(QStringList& listed, int row, QObject& context) {
    QTimer::singleShot(0, &context, [&listed, row] {
        auto* dialog = dynamic_cast<UI_PasteSpecialDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        for (int i = 0; i < dialog->FormatList()->count(); ++i) {
            listed << dialog->FormatList()->item(i)->text();
        }
        if (row < 0) {
            dialog->reject();
            return;
        }
        dialog->FormatList()->setCurrentRow(row);
        dialog->accept();
    });
}

// One page view over an authoring book document, with a recording text frame and a shape on
// page 1, wired to the page as the main window wires its views.
class PageViewClipboardTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        QGuiApplication::clipboard()->clear();
        MakeDocument({.authoring = true});
        Place({{"A", 2}});
        auto* shape = new ShapeItem(std::make_unique<RectangleShape>(60000, 60000, 20000, 20000));
        ASSERT_TRUE(Frame()->AddItem(*shape).IsOk());
        // Kept as the item the page holds: compared only once the shape is cut.
        shape_ = shape;
        text_ = CreateTextFrameItem().release();
        ASSERT_TRUE(Frame()->AddItem(*text_).IsOk());
        view_ = std::make_unique<UI_PageView>(0, doc->ViewDocument(), queue_);
        view_->SetScreenMetrics(
            DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
        view_->SetZoomPercent(50);
        view_->resize(420, 560);
        view_->setAcceptDrops(true);
        view_->viewport()->setAcceptDrops(true);
        view_->show();
        view_->SetBoxInserter([this](std::unique_ptr<UI_PageItemBox>& box) {
            return doc->InsertBoxItem(Frame(), &view_->BoxList(), box);
        });
        view_->SetBoxRemover(
            [this](UI_PageItemBox* box) { doc->DeleteBox(Frame(), &view_->BoxList(), box); });
        // The document made a plain text frame box: the recording one takes its place.
        auto frame = std::make_unique<RecordingDropFrame>(
            dynamic_cast<TextFrameItemInterface&>(*text_), doc->ViewDocument(), log_);
        ASSERT_TRUE(frame->SetBounds(RectangleShape(RealRect(10000, 10000, 50000, 50000))));
        for (auto& box : view_->Boxes()) {
            if (&box->Item() == text_) {
                box = std::move(frame);
            }
        }
    }
    void TearDown() override {
        view_.reset();
        QGuiApplication::clipboard()->clear();
        BookDocFixture::TearDown();
    }

    PageFrame* Frame() { return doc->GetPage(1)->GetPageFrame(); }
    UI_PageItemBox* BoxOf(const PageItemInterface* item) {
        return UI_FindBoxOfItem(view_->BoxList(), item, UI_BoxFilterAllGroups);
    }
    // A client point on the item's box, found by the view's own hit test.
    QPoint PointOn(const PageItemInterface* item) {
        for (int y = 0; y < view_->height(); y += 3) {
            for (int x = 0; x < view_->width(); x += 3) {
                const UI_PageItemBox* box = view_->BoxAt(QPoint(x, y));
                if (box != nullptr && &box->Item() == item) {
                    return {x, y};
                }
            }
        }
        ADD_FAILURE() << "no point on the item";
        return {};
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }

    UT_JobQueue queue_;
    std::unique_ptr<UI_PageView> view_;
    PageItemInterface* shape_ = nullptr;
    PageItemInterface* text_ = nullptr;
    RecordingDropFrame::Log log_;
};

// Copy and Cut hand a frame its content commands unless Alt (in authoring mode) takes the box
// itself; Paste and Paste Special give the selected frame's drop part the clipboard with the
// paste undo name, as a copy and as a move.
TEST_F(PageViewClipboardTest, EditCommandsGoToTheSelectedFramesContentAndDropPart) {
    EXPECT_FALSE(view_->HasSelection());
    view_->CopySelection(Qt::NoModifier); // nothing selected: nothing happens
    view_->SelectBox(BoxOf(text_), false);
    ASSERT_TRUE(view_->HasSelection());
    EXPECT_FALSE(view_->CanPaste()); // an empty clipboard

    view_->CopySelection(Qt::NoModifier);
    view_->CutSelection(Qt::NoModifier);
    EXPECT_EQ(log_.calls,
              (std::vector<std::string>{"copy content", "copy content", "clear 'Cut '"}));
    log_.calls.clear();

    QGuiApplication::clipboard()->setText("clipped words");
    EXPECT_TRUE(view_->CanPaste());
    view_->Paste();
    QStringList listed;
    QObject answering;
    AnswerPasteSpecial(listed, 0, answering);
    view_->PasteSpecial();
    EXPECT_EQ(listed, QStringList{"Text"});
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"accept clipped words 1 'Paste '",
                                                    "accept clipped words 2 'Paste '"}));

    // Plain text with no frame selected has nowhere to go.
    view_->SelectBox(nullptr, false);
    EXPECT_FALSE(view_->CanPaste());
    log_.calls.clear();
    view_->Paste();
    EXPECT_TRUE(log_.calls.empty());
    EXPECT_EQ(Frame()->GetItems().Count(), 2u);
}

// Paste Special lists the formats the clipboard holds that the selected frame or the page
// takes, and pastes the chosen one alone; Cancel pastes nothing.
TEST_F(PageViewClipboardTest, PasteSpecialOffersTheClipboardsFormatsAndPastesTheChosenOne) {
    // A copied box: the page takes it, a text frame does not.
    view_->SelectBox(BoxOf(shape_), false);
    view_->CopySelection(Qt::AltModifier);
    QObject answering;
    struct Case {
        const char* what;
        const PageItemInterface* selected;
        int row;
        QStringList listed;
        size_t items;
    };
    for (const Case& c : {
             Case{"cancelled", nullptr, -1, {"Quillmark Page Item"}, 2u},
             Case{"box chosen", nullptr, 0, {"Quillmark Page Item"}, 3u},
             Case{"frame selected", text_, 0, {"Quillmark Page Item"}, 4u},
         }) {
        SCOPED_TRACE(c.what);
        view_->SelectBox(c.selected != nullptr ? BoxOf(c.selected) : nullptr, false);
        EXPECT_TRUE(view_->CanPasteSpecial());
        QStringList listed;
        AnswerPasteSpecial(listed, c.row, answering);
        view_->PasteSpecial();
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(Frame()->GetItems().Count(), c.items);
    }

    // Text and a box at once: both are listed; the text chosen goes to the frame alone.
    auto both = std::make_unique<QMimeData>();
    both->setText("both kinds");
    both->setData(BoxType(), QGuiApplication::clipboard()->mimeData()->data(BoxType()));
    QGuiApplication::clipboard()->setMimeData(both.release());
    view_->SelectBox(BoxOf(text_), false);
    log_.calls.clear();
    QStringList listed;
    AnswerPasteSpecial(listed, 0, answering);
    view_->PasteSpecial();
    EXPECT_EQ(listed, (QStringList{"Text", "Quillmark Page Item"}));
    EXPECT_EQ(log_.calls, std::vector<std::string>{"accept both kinds 2 'Paste '"});
    EXPECT_EQ(Frame()->GetItems().Count(), 4u);

    // Nothing the page or a frame takes: nothing is offered.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(view_->CanPasteSpecial());
}

// The clipboard keeps a copy of its own: pasting after the copied box is gone, pasting twice,
// and pasting after a cut each insert a fresh item, never one a page holds already.
TEST_F(PageViewClipboardTest, APasteAlwaysInsertsAFreshCopyOfTheClipboardsBox) {
    view_->SelectBox(BoxOf(shape_), false);
    view_->CopySelection(Qt::AltModifier);
    EXPECT_EQ(Frame()->GetItems().Count(), 2u);
    EXPECT_TRUE(view_->CanPaste());

    // The view makes its boxes again: the box that was copied is freed.
    doc->UpdateAllViews(nullptr, ui_hint::kPageChanged);
    view_->OnUpdate(ui_hint::kPageChanged, nullptr);
    // Items are told apart by their identities: a freed item's address may come back.
    std::set<std::string> items{shape_->GetGuid().GetText(), text_->GetGuid().GetText()};
    for (int paste = 0; paste < 2; ++paste) {
        view_->Paste();
        ASSERT_EQ(Frame()->GetItems().Count(), 3u + paste);
        PageItemInterface* pasted = &view_->GetSelectedBox()->Item();
        EXPECT_EQ(doc->GetSelectedItem(), pasted);
        EXPECT_TRUE(items.insert(pasted->GetGuid().GetText()).second)
            << "paste " << paste << " inserted an old item";
        EXPECT_EQ(pasted->GetKind(), shape_->GetKind());
    }

    // Alt Cut takes the box off the page; its paste brings a new copy back. The cut has no
    // undo, and the pastes' undo goes with it.
    ASSERT_TRUE(CanUndo());
    view_->SelectBox(BoxOf(shape_), false);
    view_->CutSelection(Qt::AltModifier);
    EXPECT_FALSE(doc->PageHoldsItem(doc->GetPage(1), shape_));
    EXPECT_EQ(Frame()->GetItems().Count(), 3u);
    EXPECT_FALSE(CanUndo());
    view_->Paste();
    EXPECT_EQ(Frame()->GetItems().Count(), 4u);
    EXPECT_TRUE(items.insert(view_->GetSelectedBox()->Item().GetGuid().GetText()).second);
}

// A box copied from one book pastes into the next: the clipboard's copy keeps nothing of the
// book it came from.
TEST_F(PageViewClipboardTest, ABoxCopiedFromAnEmptiedBookPastesIntoTheNextOne) {
    auto* frame = dynamic_cast<UI_FrameBox*>(BoxOf(text_));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->AttachToNewFlow());
    view_->SelectBox(frame, false);
    view_->CopySelection(Qt::AltModifier);
    ASSERT_TRUE(doc->OnNewDocument());
    view_->OnUpdate(ui_hint::kCleared, nullptr);
    Place({{"B", 1}});
    view_->OnUpdate(ui_hint::kPageChanged, nullptr);
    ASSERT_TRUE(view_->HasPage());
    view_->Paste();
    ASSERT_EQ(Frame()->GetItems().Count(), 1u);
    EXPECT_EQ(doc->GetSelectedItem(), Frame()->GetItems().ItemAt(0));
}

// Drags over a frame: the keys make the effect, the frame under the pointer takes the data with
// the undo name of the effect, and a drag that no frame takes, or that Ctrl and Shift refuse,
// drops nothing.
TEST_F(PageViewClipboardTest, DropsOnAFrameTakeTheEffectOfTheKeys) {
    QMimeData words;
    words.setText("dropped words");
    const QPoint onFrame = PointOn(text_);
    struct Case {
        Qt::KeyboardModifiers keys;
        QPoint point;
        Qt::DropAction action;
        const char* call;
    };
    for (const Case& c : {
             Case{Qt::NoModifier, onFrame, Qt::MoveAction, "accept dropped words 2 'Move '"},
             Case{Qt::ControlModifier, onFrame, Qt::CopyAction, "accept dropped words 1 'Copy '"},
             Case{Qt::ControlModifier | Qt::ShiftModifier, onFrame, Qt::IgnoreAction, nullptr},
             Case{Qt::NoModifier, PointOn(shape_), Qt::IgnoreAction, nullptr},
         }) {
        SCOPED_TRACE(static_cast<int>(c.keys));
        log_.calls.clear();
        const ClipDropResult result = DragOntoPage(*view_->viewport(), words, c.point, c.keys);
        // Text the page could take is followed wherever it comes in; where no frame takes it
        // the drag is refused at that point.
        EXPECT_TRUE(result.entered);
        EXPECT_EQ(result.action, c.action);
        EXPECT_EQ(log_.calls, c.call != nullptr ? std::vector<std::string>{c.call}
                                                : std::vector<std::string>{});
    }
    // The frame that took the drop is selected.
    view_->SelectBox(nullptr, false);
    ASSERT_TRUE(DragOntoPage(*view_->viewport(), words, onFrame, Qt::NoModifier).dropped);
    EXPECT_EQ(doc->GetSelectedItem(), text_);

    // A dropped file is read where it lies: the drop copies it, so that its source never
    // deletes it, whatever the keys.
    log_.calls.clear();
    const auto file = UriListData({Write("notes.txt", "notes")});
    file->setText("notes");
    const ClipDropResult fileDrop =
        DragOntoPage(*view_->viewport(), *file, onFrame, Qt::NoModifier);
    EXPECT_EQ(fileDrop.action, Qt::CopyAction);
    EXPECT_EQ(
        DragOntoPage(*view_->viewport(), *file, onFrame, Qt::NoModifier, Qt::MoveAction).action,
        Qt::IgnoreAction);
}

// A file dropped on the page goes to the frame under the point that imports its kind; a frame
// there that cannot is handed it all the same, so that it says why; a point on no frame clears
// the selection, and a frame that throws while importing takes nothing.
TEST_F(PageViewClipboardTest, DropFilesAtImportsIntoTheFrameUnderThePoint) {
    const std::string notes = Write("notes.txt", "notes");
    EXPECT_TRUE(view_->DropFilesAt(PointOn(text_), notes));
    EXPECT_EQ(log_.calls, std::vector<std::string>{"import notes.txt 'Move '"});
    EXPECT_EQ(doc->GetSelectedItem(), text_);

    for (const auto& [point, path] :
         {std::pair{PointOn(shape_), notes}, std::pair{PointOn(text_), Write("photo.bmp", "x")},
          std::pair{PointOn(text_), std::string()},
          std::pair{PointOn(text_), Write("broken.txt", "x")}}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(view_->DropFilesAt(point, path));
    }
    EXPECT_EQ(log_.calls,
              (std::vector<std::string>{"import notes.txt 'Move '", "refuse photo.bmp"}));

    // Another program's drag of a file no frame takes is followed over the frame and dropped
    // on it, which then says why; over the shape it is refused.
    log_.calls.clear();
    const auto sheet = UriListData({Write("sheet.pdf", "%PDF")});
    EXPECT_FALSE(DragOntoPage(*view_->viewport(), *sheet, PointOn(text_), {}).dropped);
    EXPECT_EQ(log_.calls, std::vector<std::string>{"refuse sheet.pdf"});
    log_.calls.clear();
    EXPECT_FALSE(DragOntoPage(*view_->viewport(), *sheet, PointOn(shape_), {}).dropped);
    EXPECT_TRUE(log_.calls.empty());
}

// Page item boxes arrive in a drop only during one of the program's own drags, and only from
// this process: a token another process instance made, a box offered outside a drag and a
// foreign token all insert nothing.
TEST_F(PageViewClipboardTest, ABoxIsDroppedOnlyFromThisProcesssOwnDrag) {
    std::unique_ptr<UI_PageItemBox> dragged = BoxOf(shape_)->Duplicate();
    UI_DataSource data(dragged.get(), false);
    const QPoint empty(5, 5);

    // Outside a drag.
    EXPECT_FALSE(DragOntoPage(*view_->viewport(), data, empty, Qt::NoModifier).dropped);

    // The same bytes stamped with another process instance.
    QByteArray bytes = data.data(BoxType());
    ASSERT_EQ(bytes.size(), static_cast<qsizetype>(WU_DragPayload::kSize));
    bytes[static_cast<qsizetype>(WU_DragPayload::kSize) - 1] ^= 0x5a;
    QMimeData foreign;
    foreign.setData(BoxType(), bytes);

    const UI_DataSource::DragRunner saved = UI_DataSource::Runner();
    std::vector<ClipDropResult> results;
    UI_DataSource::Runner() = [&](std::unique_ptr<UI_DataSource> own, QObject*) {
        results.push_back(DragOntoPage(*view_->viewport(), foreign, empty, Qt::NoModifier));
        results.push_back(DragOntoPage(*view_->viewport(), *own, empty, Qt::ControlModifier));
        return results.back().action;
    };
    EXPECT_FALSE(view_->DragBoxCopy(*dragged)); // a copy: the source keeps its box
    UI_DataSource::Runner() = saved;
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].entered);
    EXPECT_FALSE(results[0].dropped);
    EXPECT_TRUE(results[1].dropped);
    EXPECT_EQ(results[1].action, Qt::CopyAction);
    // The drop inserted a copy of its own; the dragged box's item stays with the drag.
    ASSERT_EQ(Frame()->GetItems().Count(), 3u);
    EXPECT_NE(doc->GetSelectedItem(), &dragged->Item());
    EXPECT_TRUE(doc->PageHoldsItem(doc->GetPage(1), doc->GetSelectedItem()));
    EXPECT_FALSE(doc->PageHoldsItem(doc->GetPage(1), &dragged->Item()));
}

// The main window routes Copy, Cut, Paste and Paste Special to its page views, enables them by
// the active view's selection and the clipboard, and the page views take drops: a box dragged
// with Alt from one view into the other moves there, and a dropped book file opens.
class PageViewMainFrameTest : public testing::Test {
protected:
    void SetUp() override {
        app_.LoadBuiltInStrings();
        UT_ResetUndoHistoryForTesting();
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        QGuiApplication::clipboard()->clear();
        RegisterBookKinds();
        document_ = std::make_unique<UI_BookDoc>(UI_DocumentModes{.authoring = true}, &printers_);
        auto* section = new PageBundle("Pages");
        for (int i = 0; i < 2; ++i) {
            auto* set = new PageFrameSet;
            set->AddFrame(*new PageFrame, -1);
            section->AddFrameSet(*set, -1);
        }
        ASSERT_TRUE(document_->GetWorkspace()->Publish(*section).IsOk());
        ASSERT_TRUE(
            document_->InsertBundleAt("Pages", {PagePlacement::kNoPage, PagePlacement::AtEnd}));
        document_->SetCurrentPage(1);
        shape_ = new ShapeItem(std::make_unique<RectangleShape>(10000, 20000, 50000, 30000));
        ASSERT_TRUE(document_->GetPage(1)->GetPageFrame()->AddItem(*shape_).IsOk());
        UI_MainFrame::Options options;
        options.authoring = true;
        options.screenRows = 1024;
        options.settings = &settings_;
        frame_ = std::make_unique<UI_MainFrame>(options);
        frame_->resize(1000, 760);
        frame_->ActivateFrame();
        UI_MainFrame::DocumentHooks hooks;
        hooks.openBook = [this](const std::string& path) {
            opened_.push_back(path);
            return true;
        };
        frame_->SetDocumentHooks(hooks);
        frame_->SetDocument(document_.get());
        frame_->UpdateSpreadLayout(true, 0);
    }
    void TearDown() override {
        frame_.reset();
        document_.reset();
        QGuiApplication::clipboard()->clear();
        UT_ResetUndoHistoryForTesting();
    }

    size_t ItemsOnPage(int n) { return document_->GetPage(n)->GetPageFrame()->GetItems().Count(); }
    bool Enabled(uint32_t id) {
        frame_->OnUpdate(nullptr, UI_HintBoxFlags, nullptr);
        return frame_->Action(id)->isEnabled();
    }
    static QPoint PointOnBox(UI_PageView& view) {
        for (int y = 0; y < view.height(); y += 4) {
            for (int x = 0; x < view.width(); x += 4) {
                if (view.BoxAt(QPoint(x, y)) != nullptr) {
                    return {x, y};
                }
            }
        }
        ADD_FAILURE() << "no box in the view";
        return {};
    }

    FakeApplication app_;
    UT_Settings settings_;
    fs_testing::RootsGuard roots_{};
    NoPrinters printers_;
    std::unique_ptr<UI_BookDoc> document_;
    std::unique_ptr<UI_MainFrame> frame_;
    ShapeItem* shape_ = nullptr;
    std::vector<std::string> opened_;
};

TEST_F(PageViewMainFrameTest, TheEditCommandsReachTheActivePageView) {
    using namespace ui_command;
    UI_PageView& first = *frame_->PageView(0);
    ASSERT_TRUE(frame_->PageView(1)->HasPage());
    EXPECT_FALSE(Enabled(kCopy));
    EXPECT_FALSE(Enabled(kPaste));
    first.SelectBox(first.BoxAt(PointOnBox(first)), false);
    EXPECT_TRUE(Enabled(kCopy));
    EXPECT_TRUE(Enabled(kCut));
    EXPECT_FALSE(Enabled(kPaste));
    EXPECT_FALSE(Enabled(kPasteSpecial)); // no image frame selected

    first.CopySelection(Qt::AltModifier);
    EXPECT_TRUE(Enabled(kPaste));
    frame_->Action(kPaste)->trigger();
    EXPECT_EQ(ItemsOnPage(1), 2u);
    EXPECT_NE(document_->GetSelectedItem(), shape_);
}

// A box copied in one view and pasted in the other lands on the other view's page, selected;
// one dragged there with Alt moves there.
TEST_F(PageViewMainFrameTest, BoxesGoFromOneViewToTheOther) {
    UI_PageView& first = *frame_->PageView(0);
    UI_PageView& second = *frame_->PageView(1);
    first.SelectBox(first.BoxAt(PointOnBox(first)), false);
    first.CopySelection(Qt::AltModifier);
    second.Paste();
    ASSERT_EQ(ItemsOnPage(2), 1u);
    PageItemInterface* pasted = document_->GetPage(2)->GetPageFrame()->GetItems().ItemAt(0);
    EXPECT_EQ(document_->GetSelectedItem(), pasted);
    ASSERT_NE(second.GetSelectedBox(), nullptr);
    EXPECT_EQ(&second.GetSelectedBox()->Item(), pasted);

    // Alt drags the shape from the first page into the second view, which takes a copy; the
    // move takes the shape off the first page.
    document_->SetViewMode(6);
    const QPoint from = PointOnBox(first);
    const UI_DataSource::DragRunner saved = UI_DataSource::Runner();
    ClipDropResult dropped;
    UI_DataSource::Runner() = [&](std::unique_ptr<UI_DataSource> data, QObject*) {
        dropped = DragOntoPage(*second.viewport(), *data, QPoint(30, 30), Qt::NoModifier);
        return dropped.action;
    };
    const auto mouse = [&first](QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys) {
        QMouseEvent event(type, QPointF(at), first.viewport()->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
        QApplication::sendEvent(first.viewport(), &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::AltModifier);
    mouse(QEvent::MouseMove, from + QPoint(20, 20), Qt::AltModifier);
    mouse(QEvent::MouseButtonRelease, from + QPoint(20, 20), Qt::AltModifier);
    UI_DataSource::Runner() = saved;
    EXPECT_TRUE(dropped.dropped);
    EXPECT_EQ(dropped.action, Qt::MoveAction);
    EXPECT_EQ(ItemsOnPage(1), 0u);
    EXPECT_EQ(ItemsOnPage(2), 2u);
}

// A book file dropped on a page opens, whatever lies under the pointer, and the drop copies.
TEST_F(PageViewMainFrameTest, ADroppedBookFileOpens) {
    test_support::TempFolder temp;
    const std::string book = temp.Path("Dropped.qmk").string();
    std::ofstream(book) << "book";
    UI_PageView& first = *frame_->PageView(0);
    const auto data = UriListData({book});
    const ClipDropResult result =
        DragOntoPage(*first.viewport(), *data, PointOnBox(first), Qt::NoModifier);
    EXPECT_TRUE(result.dropped);
    EXPECT_EQ(result.action, Qt::CopyAction);
    QApplication::processEvents();
    EXPECT_EQ(opened_, std::vector<std::string>{book});
}

// Files dropped on the window are whole local paths from the URI list: a long path is not
// cut, other URLs are passed over, and the drop copies.
TEST_F(PageViewMainFrameTest, TheWindowTakesDroppedFilesAsWholeLocalPaths) {
    const std::string longPath = "/tmp/" + std::string(300, 'n') + ".qmk";
    auto data = std::make_unique<QMimeData>();
    data->setData("text/uri-list",
                  QByteArray::fromStdString("https://example.org/remote.qmk\r\n" +
                                            UriListOf(std::vector<std::string>{longPath})));
    const QPoint inside = frame_->MainView()->mapTo(frame_.get(), QPoint(2, 2));
    const ClipDropResult result = DragOntoPage(*frame_, *data, inside, Qt::NoModifier);
    EXPECT_EQ(opened_, std::vector<std::string>{longPath});
    EXPECT_EQ(result.action, Qt::CopyAction);

    auto remote = std::make_unique<QMimeData>();
    remote->setData("text/uri-list", "https://example.org/remote.qmk\r\n");
    EXPECT_FALSE(DragOntoPage(*frame_, *remote, inside, Qt::NoModifier).dropped);
    EXPECT_EQ(opened_.size(), 1u);
}

} // namespace
