// The image frame box over a real book document: titles, drops and imports that replace the
// story's image with an undo found again by names, drags out of the frame, and the in-place
// image edit through the image editor.

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_CntrItem.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_ImageUndoCommand.h"
#include "ui/frame/UI_BrowserPaneWnd.h"
#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/styles/UI_ImageFrameDialog.h"
#include "ui/views/UI_ImageEditorImageWnd.h"
#include "ui/views/UI_ImageEditorPane.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_ZoomBar.h"

#include "BookDocFixture.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ImageFrameItemInterface.h"
#include "Graphic/EmbeddedObjectList.h"
#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageHandlers.h"
#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"
#include "Shape/Shape.h"
#include "Style/PlacementGeometry.h"
#include "Utility/UT_CommandStack.h"
#include "Utility/UT_JobQueue.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

using namespace doctest;

class ImageFrameBoxTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        RegisterImageHandlerKinds();
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        savedRunner_ = UI_DataSource::Runner();
        BuildBook();
        ASSERT_NE(box_, nullptr);
    }
    void TearDown() override {
        UI_DataSource::Runner() = savedRunner_;
        UI_SetImageEditHost({});
        owned_.reset();
        BookDocFixture::TearDown();
    }

    // One section of two pages; the first has an image frame showing the story "story" of
    // the article "Pictures". The box is the document's own box of the frame.
    void BuildBook() {
        auto* pageFrame = new PageFrame;
        (void)pageFrame->AddFlow(std::make_unique<PageFlowEntry>("story"));
        item_ = new ImageFrameItem;
        ASSERT_TRUE(
            item_->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 40000.0, 30000.0)));
        ASSERT_TRUE(pageFrame->AddFrameToFlowByName(*item_, "story", -1).IsOk());
        auto* section = new PageBundle("Cover");
        auto* first = new PageFrameSet;
        first->AddFrame(*pageFrame, -1);
        SetRef& page = section->AddFrameSet(*first, -1);
        auto* second = new PageFrameSet;
        second->AddFrame(*new PageFrame, -1);
        section->AddFrameSet(*second, -1);
        ASSERT_TRUE(
            Book().InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
        auto flow = std::make_unique<ArticleFlowEntry>("story");
        ASSERT_TRUE(flow->AddFlowPair(page, "story", -1).IsOk());
        auto article = std::make_unique<ArticleEntry>("Pictures");
        ASSERT_TRUE(article->AddFlow(std::move(flow)).IsOk());
        ASSERT_TRUE(section->AddArticle(std::move(article)).IsOk());
        doc->UpdatePageCount();
        ASSERT_EQ(doc->GetPageCount(), 2);
        std::unique_ptr<UI_PageItemBox> box = doc->CreateBoxFor(*item_);
        box_ = dynamic_cast<UI_ImageFrameBox*>(box.get());
        ASSERT_NE(box_, nullptr);
        owned_ = std::move(box);
    }
    ArticleFlowEntryInterface& Story() { return *box_->Item().GetFrameItem()->GetArticleFlow(); }
    std::string FileShown() {
        Image* image = Story().GetImage();
        return image != nullptr ? image->ImageFileName().FullPath() : "";
    }
    std::string Write(std::string_view name, std::string_view bytes) {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    ImageFrameItem* item_ = nullptr;
    std::unique_ptr<UI_PageItemBox> owned_;
    UI_ImageFrameBox* box_ = nullptr;
    UI_DataSource::DragRunner savedRunner_;
};

TEST_F(ImageFrameBoxTest, ImportReplacesTheImageAndUndoFindsTheStoryByName) {
    const std::string first = Write("first.Tif", "II*");
    const std::string second = Write("second.bmp", "BM");
    ASSERT_TRUE(box_->ImportFile(first, "Import "));
    ASSERT_TRUE(box_->ImportFile(second, "Import "));
    EXPECT_EQ(FileShown(), second);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(GetUndoMenuText(), "Import Image");
    auto* command = dynamic_cast<UI_ImageUndoCommand*>(GetUndoStack().Top());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Page(), 1);
    EXPECT_FALSE(command->Names().flow.empty());

    UndoLastCommand();
    EXPECT_EQ(FileShown(), first);
    RedoLastCommand();
    EXPECT_EQ(FileShown(), second);
    UndoLastCommand();
    UndoLastCommand();
    // The story had no image before the first import.
    EXPECT_EQ(Story().GetImage(), nullptr);

    // Clearing the frame is undone the same way.
    RedoLastCommand();
    box_->ClearContentUndoable("Clear ");
    EXPECT_EQ(Story().GetImage(), nullptr);
    EXPECT_EQ(GetUndoMenuText(), "Clear Image");
    UndoLastCommand();
    EXPECT_EQ(FileShown(), first);
}

TEST_F(ImageFrameBoxTest, FilesOfOtherKindsAndUnopenableOnesAreRefused) {
    // The extension decides, without case; ".tiff" is not one of the kinds.
    EXPECT_TRUE(box_->CanImportFile("/a/B.Tif"));
    EXPECT_FALSE(box_->CanImportFile("/a/b.tiff"));
    EXPECT_FALSE(box_->ImportFile(Write("scan.tiff", "II*"), "Import "));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Information);
    // The message names the kinds a frame draws, and only those.
    EXPECT_NE(app.boxes[0].text.find(".TIF, .RDD"), std::string::npos) << app.boxes[0].text;
    EXPECT_NE(app.boxes[0].text.find(".PNG, .JPG, .JPEG"), std::string::npos) << app.boxes[0].text;
    EXPECT_EQ(app.boxes[0].text.find(".FPX"), std::string::npos) << app.boxes[0].text;
    EXPECT_FALSE(box_->CanImportFile("/a/b.fpx"));
    EXPECT_NE(app.panes.back().text.find("scan.tiff"), std::string::npos);
    EXPECT_EQ(Story().GetImage(), nullptr);
    EXPECT_FALSE(CanUndo());

    // The file dialog: cancelled, nothing happens; a chosen file is imported.
    EXPECT_FALSE(box_->ImportWithDialog("Import "));
    app.files = {Write("chosen.bmp", "BM")};
    EXPECT_TRUE(box_->ImportWithDialog("Import "));
    EXPECT_EQ(FileShown(), PathOf("chosen.bmp"));

    // In authoring mode the change is the design's own: no undo.
    ClearUndoHistory();
    owned_.reset();
    MakeDocument({.authoring = true});
    BuildBook();
    EXPECT_TRUE(box_->ImportFile(Write("design.bmp", "BM"), "Import "));
    EXPECT_FALSE(CanUndo());
}

TEST_F(ImageFrameBoxTest, UndoGoesBackToTheFramesPageAndSkipsAStoryThatIsGone) {
    ASSERT_TRUE(box_->ImportFile(Write("a.bmp", "BM"), "Import "));
    doc->SetCurrentPage(2);
    view.hints.clear();
    UndoLastCommand();
    EXPECT_EQ(doc->GetCurrentPage(), 1);
    EXPECT_EQ(Story().GetImage(), nullptr);
    // The frame showing the story was laid out again.
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), ui_hint::kTextLaidOut),
              view.hints.end());

    // Commands that cannot find their story, or had no page, change nothing.
    const ArticleFlowNames gone{"Cover", "Pictures", "no such story"};
    const Image image{FileName(PathOf("b.bmp"))};
    const std::function<UT_UndoCommand*()> records[] = {
        [&] {
            return new UI_ImageUndoCommand(*doc, 1, gone, std::make_unique<Image>(image), "Gone",
                                           0);
        },
        [&] { return new UI_ImageUndoCommand(*doc, 0, Story(), &image, "No page"); },
    };
    for (const auto& record : records) {
        UT_UndoCommand* command = record();
        SCOPED_TRACE(command->GetName());
        ASSERT_EQ(GetUndoStack().Top(), command);
        UndoLastCommand();
        EXPECT_EQ(Story().GetImage(), nullptr);
        EXPECT_FALSE(CanRedo());
    }
}

TEST_F(ImageFrameBoxTest, ANewFrameFitsItsPictureInsideCentred) {
    PlacementGeometry placement;
    EXPECT_FALSE(item_->GetPlacement(placement));
    // A frame drawn with the image frame tool.
    UI_BoxList list;
    UI_PageItemBox* drawn = doc->NewFrameBox(doc->GetPage(2)->GetPageFrame(), &list, true);
    ASSERT_NE(drawn, nullptr);
    ASSERT_TRUE(
        dynamic_cast<const ImageFrameItemInterface&>(drawn->Item()).GetPlacement(placement));
    EXPECT_EQ(placement.fitMode, PlacementGeometry::kFitInside);
    EXPECT_EQ(placement.horizontal.GetMode(), 0);
    EXPECT_EQ(placement.vertical.GetMode(), 0);
}

TEST_F(ImageFrameBoxTest, TitleNamesTheStoryAndTheFile) {
    std::string title;
    box_->GetTitle(title);
    EXPECT_EQ(title, "story");

    const struct {
        const char* name;
        std::string file;
        std::string title;
    } cases[] = {
        {"readable", Write("here.bmp", "BM"), "story : \"" + PathOf("here.bmp") + "\""},
        {"missing", PathOf("gone.bmp"), "story : Missing (\"" + PathOf("gone.bmp") + "\")"},
        {"no file", "", "story : Missing (no file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Story()
                        .SetImage(c.file.empty() ? std::make_unique<Image>()
                                                 : std::make_unique<Image>(FileName(c.file)))
                        .IsOk());
        box_->GetTitle(title);
        EXPECT_EQ(title, c.title);
    }
}

TEST_F(ImageFrameBoxTest, DropsTakeCheckedImagesButNotTheStorysOwn) {
    ImageDescription record;
    record.path = Write("described.bmp", "BM");
    const ImageDescription::Bytes bytes = record.ToBytes();
    const QString type =
        WU_ClipboardMimeType(ClipboardFormats()[ClipboardFormat::ImageDescription]);
    QMimeData described;
    described.setData(type, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())));
    // Another process's description cut short is refused before any image is made.
    QMimeData cut;
    cut.setData(type, described.data(type).left(described.data(type).size() - 3));
    EXPECT_TRUE(box_->CanAccept(cut));
    EXPECT_FALSE(box_->Accept(cut, Qt::CopyAction, "Drop "));
    EXPECT_EQ(Story().GetImage(), nullptr);

    ASSERT_TRUE(box_->Accept(described, Qt::CopyAction, "Drop "));
    EXPECT_EQ(FileShown(), record.path);
    EXPECT_EQ(GetUndoMenuText(), "Drop Image");
    // A dropped file is taken when it is a picture its kind's reader can measure.
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(PathOf("dropped.Bmp")), "BMP"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(PathOf("dropped.Bmp")))});
    ASSERT_TRUE(box_->Accept(files, Qt::CopyAction, "Drop "));
    EXPECT_EQ(FileShown(), PathOf("dropped.Bmp"));

    // The story's own image dragged out and dropped back onto its frame: nothing happens, and a
    // move then leaves the image where it was.
    ClearUndoHistory();
    bool accepted = true;
    UI_DataSource::Runner() = [&](std::unique_ptr<UI_DataSource> data, QObject*) {
        accepted = box_->Accept(*data, Qt::MoveAction, "Drop ");
        return accepted ? Qt::MoveAction : Qt::IgnoreAction;
    };
    box_->StartDrag();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(FileShown(), PathOf("dropped.Bmp"));
    EXPECT_FALSE(CanUndo());

    // Dropped elsewhere as a move, the image leaves the story, undoably.
    UI_DataSource::Runner() = [](std::unique_ptr<UI_DataSource>, QObject*) {
        return Qt::MoveAction;
    };
    box_->StartDrag();
    EXPECT_EQ(Story().GetImage(), nullptr);
    EXPECT_EQ(GetUndoMenuText(), "Move Image");
    UndoLastCommand();
    EXPECT_EQ(FileShown(), PathOf("dropped.Bmp"));

    // A copy goes to the clipboard: the private image names a copy, not the story's own.
    box_->CopyContent();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    const auto* onClipboard = static_cast<const Image*>(
        GetClipboardObject(*copied, ClipboardFormats()[ClipboardFormat::PrivateImage]));
    ASSERT_NE(onClipboard, nullptr);
    EXPECT_NE(onClipboard, Story().GetImage());
    EXPECT_EQ(onClipboard->Name(), Story().GetImage()->Name());
    QGuiApplication::clipboard()->clear();

    std::vector<WU_PasteFormat> formats;
    box_->RegisterIds(formats);
    const DropAcceptorEntries& entries = ClipboardFormats().DropEntries();
    EXPECT_EQ(formats,
              (std::vector<WU_PasteFormat>{entries.privateImage, entries.imagePath, entries.tiff}));
}

TEST_F(ImageFrameBoxTest, DoubleClickEditsTheImageInPlaceAndItsEndAppliesTheChange) {
    ASSERT_TRUE(box_->ImportFile(Write("photo.bmp", "BM"), "Import "));
    ClearUndoHistory();
    UT_JobQueue queue;
    UI_PageView pageView(0, doc->ViewDocument(), queue);
    UI_ImageEditorPane editor;
    UI_ZoomBar panel;
    bool busy = true;
    std::vector<bool> commands;
    UI_SetImageEditHost(
        {&editor, &panel, [&] { return busy; }, [&](bool on) { commands.push_back(on); }});

    // Ctrl has no command on an image frame; while the page is drawn the user is told to wait.
    EXPECT_EQ(box_->RunCommand(-2, pageView), 0);
    EXPECT_EQ(box_->RunCommand(0, pageView), 1);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, "Wait until the page has been drawn, then try again.");
    EXPECT_FALSE(box_->IsEditing());

    busy = false;
    ASSERT_EQ(box_->RunCommand(-5, pageView), 1);
    EXPECT_TRUE(box_->IsEditing());
    EXPECT_FALSE(box_->CommandEnabled(0));
    EXPECT_EQ(commands, std::vector<bool>{false});
    EXPECT_EQ(editor.GetEditedBox(), box_);
    EXPECT_EQ(editor.GetOwner(), &pageView);
    EXPECT_EQ(editor.Model().GetImage(), Story().GetImage());
    EXPECT_EQ(editor.GetScalePanel(), &panel);

    // The panel scales the image; ending the edit hands the change back as one undoable step.
    panel.SetScaleAndMark(50, true);
    box_->EndEdit();
    EXPECT_FALSE(box_->IsEditing());
    EXPECT_EQ(commands, (std::vector<bool>{false, true}));
    EXPECT_EQ(editor.GetEditedBox(), nullptr);
    EXPECT_FLOAT_EQ(Story().GetImage()->Link().xScale, 0.5F);
    EXPECT_EQ(GetUndoMenuText(), "Change Image");
    UndoLastCommand();
    EXPECT_FLOAT_EQ(Story().GetImage()->Link().xScale, 1.0F);

    // The picture of another program's object: nothing here opens or edits it.
    auto* object = new UI_CntrItem(doc.get(), EmbeddedStorage{}, UT_IntRect{0, 0, 50, 50});
    object->SetOwned(true);
    doc->GetEmbeddedObjects().Add(*object);
    const std::unique_ptr<Image> before = Story().TakeImage();
    ASSERT_TRUE(Story().SetImage(std::make_unique<Image>(object)).IsOk());
    EXPECT_EQ(box_->RunCommand(0, pageView), 0);
    EXPECT_FALSE(box_->IsEditing());
    ASSERT_TRUE(Story().SetImage(std::make_unique<Image>(*before)).IsOk());

    // An edit without a change records nothing; a box that goes while editing ends its edit.
    ClearUndoHistory();
    ASSERT_EQ(box_->RunCommand(0, pageView), 1);
    owned_.reset();
    EXPECT_EQ(editor.GetEditedBox(), nullptr);
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(commands.back(), true);
}

// In the program the main window lends its editor and scale panel: the panel takes the browser
// tabs' place in the pane column and the window's menus and tool bar stay off until the edit
// ends.
TEST_F(ImageFrameBoxTest, TheMainWindowsEditorEditsTheImage) {
    ASSERT_TRUE(box_->ImportFile(Write("photo.bmp", "BM"), "Import "));
    UI_MainFrame frame(UI_MainFrame::Options{});
    UT_JobQueue queue;
    UI_PageView pageView(0, doc->ViewDocument(), queue);
    ASSERT_EQ(box_->RunCommand(0, pageView), 1);
    EXPECT_TRUE(box_->IsEditing());
    EXPECT_EQ(frame.ImageEditor()->GetEditedBox(), box_);
    ASSERT_NE(frame.ImageEditor()->GetScalePanel(), nullptr);
    EXPECT_EQ(frame.BrowserPane()->Content(), frame.ImageEditor()->GetScalePanel());
    EXPECT_FALSE(frame.menuBar()->isEnabled());
    box_->EndEdit();
    EXPECT_FALSE(box_->IsEditing());
    EXPECT_TRUE(frame.menuBar()->isEnabled());
    EXPECT_EQ(frame.BrowserPane()->Content(), frame.BrowserTabBar());
}

// The image window over the frame (40 x 30 mm) on a device of ten pixels a millimetre: a
// picture of 100 mm square, filling the frame, shows 100 x 75 mm of itself at 0.4.
class ImageEditorWindowTest : public ImageFrameBoxTest {
protected:
    void SetUp() override {
        ImageFrameBoxTest::SetUp();
        ASSERT_TRUE(box_->ImportFile(Write("wide.bmp", "BM"), "Import "));
        UI_SetImageEditHost({&editor_, nullptr, nullptr, nullptr});
        const DeviceMetrics tenthMillimetrePixels =
            DeviceMetrics::ForRaster(WU_DeviceKind::Display, 1000, 1000, 254, 32);
        pageView_ = std::make_unique<UI_PageView>(0, doc->ViewDocument(), queue_);
        pageView_->SetScreenMetrics(tenthMillimetrePixels);
        pageView_->resize(1000, 1000);
        ASSERT_EQ(box_->RunCommand(0, *pageView_), 1);
        ASSERT_NE(editor_.ImageWindow(), nullptr);
        window_ = editor_.ImageWindow();
        window_->SetScreenMetrics(tenthMillimetrePixels);
        PlacementGeometry fill;
        fill.fitMode = PlacementGeometry::kFill;
        editor_.SetPlacement(fill);
        editor_.NotifyContentChanged();
    }
    void TearDown() override {
        box_->EndEdit();
        ImageFrameBoxTest::TearDown();
    }
    ImageLink& Link() { return editor_.Model().GetImage()->Link(); }
    void Drag(UT_IntPoint from, UT_IntPoint to) {
        window_->Press(from);
        window_->Move({(from.x + to.x) / 2, (from.y + to.y) / 2});
        window_->Release(to);
    }

    UT_JobQueue queue_;
    UI_ImageEditorPane editor_;
    std::unique_ptr<UI_PageView> pageView_;
    UI_ImageEditorImageWnd* window_ = nullptr;
};

TEST_F(ImageEditorWindowTest, PanKeepsTheOffsetWithinWhatThePictureLeaves) {
    // The window lies over the frame in the page view.
    EXPECT_EQ(window_->parentWidget(), pageView_->viewport());
    EXPECT_EQ(window_->size(), QSize(400, 300));
    EXPECT_TRUE(window_->isVisibleTo(pageView_.get()));
    ASSERT_EQ(editor_.Model().GetImage()->Width(), 100000.0);
    const std::optional<UI_ImageEditorImageWnd::Fitted> fitted = window_->Fit();
    ASSERT_TRUE(fitted);
    EXPECT_DOUBLE_EQ(fitted->ratioX, 0.4);
    ASSERT_FALSE(window_->Bitmap().isNull());
    EXPECT_EQ(window_->Bitmap().width(), 1000);

    editor_.Model().SetTool(UI_ImageEditorImageWnd::kPanTool);
    // Down the screen is up the picture: 40 pixels are 4 mm of frame, 10 mm of picture.
    const struct {
        UT_IntPoint to;
        double x, y;
    } cases[] = {
        {{100, 140}, 0.0, 10000.0},
        {{100, 500}, 0.0, 25000.0}, // the 75 mm shown leave 25 mm
        {{100, 60}, 0.0, 0.0},
        {{180, 100}, 0.0, 0.0}, // the whole width shows: nothing to move across
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.y);
        Link().offset = RealPoint(0.0, 0.0);
        Drag({100, 100}, c.to);
        EXPECT_NEAR(Link().offset.x, c.x, 1e-6);
        EXPECT_NEAR(Link().offset.y, c.y, 1e-6);
        EXPECT_TRUE(editor_.Model().IsChanged());
    }

    // At natural size nothing holds the offset.
    editor_.SetPlacement(PlacementGeometry{});
    Link().offset = RealPoint(0.0, 0.0);
    Drag({100, 100}, {140, 100});
    EXPECT_LT(Link().offset.x, -1.0);
}

// A picture whose link asks to be fitted in fill frames is fitted inside the fill frame in the
// editor as on the page: the whole 100 mm shows in the frame's 30 mm, so a pan has nothing to
// move, where a picture filling the frame shows 75 mm of its height and pans through the rest.
TEST_F(ImageEditorWindowTest, TheLinksQualityFitsThePictureInsideAFillFrameAsThePageDoes) {
    const struct {
        int32_t quality;
        double ratio;
        double panned;
    } cases[] = {
        {0, 0.4, 10000.0},
        {1, 0.3, 0.0},
    };
    editor_.Model().SetTool(UI_ImageEditorImageWnd::kPanTool);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        Link().SetQuality(c.quality);
        Link().offset = RealPoint(0.0, 0.0);
        const std::optional<UI_ImageEditorImageWnd::Fitted> fitted = window_->Fit();
        ASSERT_TRUE(fitted);
        EXPECT_DOUBLE_EQ(fitted->ratioY, c.ratio);
        Drag({100, 100}, {100, 140});
        EXPECT_NEAR(Link().offset.y, c.panned, 1e-6);
    }
}

// The view's logical origin is its client area's lower left corner (y up), so the frame at the
// page's origin lies at the bottom of the view, and the window with it.
TEST_F(ImageEditorWindowTest, TheWindowCoversTheFrameWhereTheViewDrawsIt) {
    pageView_->setAttribute(Qt::WA_DontShowOnScreen);
    pageView_->show();
    editor_.NotifyContentChanged();
    const int height = pageView_->viewport()->height();
    ASSERT_GT(height, 300);
    EXPECT_EQ(window_->geometry(), QRect(0, height - 300, 400, 300));
    const UT_IntRect frame = pageView_->DeviceRectOf(*box_);
    EXPECT_EQ(window_->geometry(),
              QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top));
}

TEST_F(ImageEditorWindowTest, CropAttachesTheDrawnRectangleAsTheClip) {
    editor_.Model().SetTool(UI_ImageEditorImageWnd::kCropTool);
    editor_.Model().SetChanged(false);
    const RealRect before = Link().Target().Rect();
    // A click without movement cuts nothing and keeps the tool.
    Drag({50, 50}, {50, 50});
    EXPECT_EQ(Link().Target().Rect(), before);
    EXPECT_EQ(editor_.Model().GetTool(), UI_ImageEditorImageWnd::kCropTool);
    EXPECT_FALSE(editor_.Model().IsChanged());

    Drag({0, 0}, {200, 150});
    // The window's upper left 20 x 15 mm is 50 x 37.5 mm of the picture, from the left edge
    // and the top of the part shown (the lower 75 mm).
    const RealRect cut = Link().Target().Rect();
    EXPECT_NEAR(cut.min.x, 0.0, 300.0);
    EXPECT_NEAR(cut.max.x, 50000.0, 300.0);
    EXPECT_NEAR(cut.min.y, 37500.0, 300.0);
    EXPECT_NEAR(cut.max.y, 75000.0, 300.0);
    EXPECT_EQ(editor_.Model().GetTool(), 0);
    EXPECT_TRUE(editor_.Model().IsChanged());
}

TEST_F(ImageEditorWindowTest, SmallScalesAreShownAtOneAndKeptInTheLink) {
    Link().xScale = 0.5F;
    Link().yScale = 0.25F;
    editor_.NotifyContentChanged();
    EXPECT_EQ(window_->DisplayScaleX(), 1.0F);
    EXPECT_EQ(window_->DisplayScaleY(), 1.0F);
    EXPECT_EQ(Link().xScale, 0.5F);
    EXPECT_EQ(Link().yScale, 0.25F);
    Link().xScale = 2.0F;
    editor_.NotifyContentChanged();
    EXPECT_EQ(window_->DisplayScaleX(), 2.0F);
    EXPECT_EQ(window_->Bitmap().width(), 2000);
}

TEST_F(ImageEditorWindowTest, ImageWindowScreenshot) {
    QM_RUN_UNDER_XVFB();
    // A picture of four coloured quarters, cropped to its upper right part in the frame.
    box_->EndEdit();
    QImage quarters(200, 150, QImage::Format_RGB32);
    quarters.fill(Qt::white);
    QPainter painter(&quarters);
    painter.fillRect(0, 0, 100, 75, Qt::red);
    painter.fillRect(100, 0, 100, 75, Qt::blue);
    painter.fillRect(0, 75, 100, 75, Qt::green);
    painter.end();
    const std::string path = PathOf("quarters.bmp");
    ASSERT_TRUE(quarters.save(QString::fromStdString(path), "BMP"));
    ASSERT_TRUE(box_->ImportFile(path, "Import "));
    ASSERT_EQ(box_->RunCommand(0, *pageView_), 1);
    PlacementGeometry fill;
    fill.fitMode = PlacementGeometry::kFill;
    editor_.SetPlacement(fill);
    editor_.NotifyContentChanged();
    // The page view shows no page here, so its mapping leaves the frame above its top edge.
    window_->move(50, 50);
    pageView_->show();
    const std::filesystem::path file = screen_testing::SaveWindow(*pageView_, "image-window");
    ASSERT_FALSE(file.empty());
    // The picture fills the 40 x 30 mm frame: a quarter in each quarter of the window.
    const QImage shot(QString::fromStdString(file.string()));
    const QPoint corner = window_->mapTo(pageView_.get(), QPoint(0, 0));
    EXPECT_EQ(shot.pixelColor(corner + QPoint(20, 20)), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(corner + QPoint(380, 20)), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(corner + QPoint(20, 280)), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(corner + QPoint(380, 280)), QColor(Qt::white));
}

TEST(ImageFrameDialogTest, DialogScreenshot) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    UI_ImageFrameDialog dialog;
    EXPECT_EQ(dialog.objectName(), "253");
    EXPECT_TRUE(dialog.isModal());
    const std::filesystem::path file = screen_testing::SaveWindow(dialog, "image-frame-dialog");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(QImage(QString::fromStdString(file.string())).width(), dialog.width());
}

} // namespace
