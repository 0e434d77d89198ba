// The page tab strip: its sizes, keeping in step with the document, pressing tabs, thumbnails
// with outlined frames, and dragging and dropping pages, sections and book files.

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_DataSource.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"

#include "BookDocFixture.h"
#include "FakeViewDocument.h"
#include "PopupMenuAnswer.h"

#include "BookInterface/BookFactories.h"
#include "Graphic/ThumbnailImage.h"
#include "Shape/Shape.h"
#include "Shape/ShapeKinds.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>

namespace doctest {
namespace {

TEST(PageTabSizes, TabImagesKeepTheSheetsProportions) {
    struct Case {
        const char* name;
        double width; // micrometres
        double height;
        bool small;
        QSize image;
        int tab;
    };
    const Case cases[] = {
        {"landscape A4, small", 297000, 210000, true, {30, 21}, 36},
        {"portrait A4, small", 210000, 297000, true, {21, 30}, 33},
        {"landscape A4, large", 297000, 210000, false, {60, 42}, 72},
        {"portrait A4, large", 210000, 297000, false, {42, 60}, 66},
        {"square", 100000, 100000, true, {30, 30}, 36},
        // A sheet without a height or a width has no proportions: a square, never a division
        // by zero.
        {"no height", 210000, 0, true, {30, 30}, 36},
        {"no width", 0, 297000, false, {60, 60}, 72},
        {"no sheet", 0, 0, true, {30, 30}, 36},
        {"less than a tenth of a millimetre high", 210000, 40, true, {30, 30}, 36},
        {"a damaged, endless sheet", 1e300, 210000, true, {30, 0}, 36},
        {"a sheet that is no number", std::nan(""), 297000, true, {30, 30}, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UI_PageTabMetrics metrics = UI_PageTabMetricsFor(c.small);
        const QSize image = UI_TabImageSize(c.width, c.height, metrics.thumbnail);
        EXPECT_EQ(image, c.image);
        EXPECT_EQ(UI_TabWidth(metrics, image), c.tab);
    }
    EXPECT_EQ(UI_TabImageSize(297000, 210000, 0), QSize(0, 0));
    EXPECT_EQ(UI_PageTabMetricsFor(true).StripHeight(), 42);
    EXPECT_EQ(UI_PageTabMetricsFor(false).StripHeight(), 80);
}

// The question shows the page dragged and the number it ends as; the move puts it before the
// page dropped on, or after the last.
TEST(PageTabDrop, PlansOfPageDrops) {
    struct Case {
        const char* name;
        int32_t dragged;
        std::optional<int32_t> onPage;
        std::optional<UI_PageDropMove> move;
    };
    const Case cases[] = {
        {"page 3 on the tab of page 7", 3, 7, UI_PageDropMove{3, 7, 6}},
        {"page 3 after the last tab", 3, std::nullopt, UI_PageDropMove{3, 11, 10}},
        {"page 7 on the tab of page 3", 7, 3, UI_PageDropMove{7, 3, 3}},
        {"page 1 on the last tab", 1, 10, UI_PageDropMove{1, 10, 9}},
        {"on its own tab", 3, 3, std::nullopt},
        {"on the next tab, where it is already", 3, 4, std::nullopt},
        {"the last page after the last tab", 10, std::nullopt, std::nullopt},
        {"a page that is not in the book", 0, 5, std::nullopt},
        {"a tab past the book's pages", 3, 11, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UI_PlanPageDrop(c.dragged, 10, c.onPage), c.move);
    }
}

class PageTabTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        view_ = std::make_unique<UI_PageTabView>(nullptr, QBrush(Qt::lightGray), true);
        view_->resize(1000, view_->GetStripHeight());
        view_->SetDocument(doc.get());
        view_->show();
    }
    void TearDown() override {
        UI_DataSource::Runner() = saved_;
        view_.reset();
        BookDocFixture::TearDown();
    }

    UI_PageTabList& Strip() { return *view_->Strip(); }
    const WU_ImageTabModel& Model() { return view_->Strip()->Model(); }

    // The middle of the tab that shows page index `page`.
    QPoint TabCentre(int page) {
        for (const WU_ImageTab& tab : Model().Tabs()) {
            if (tab.shown && tab.page == page) {
                return {(tab.rect.left + tab.rect.right) / 2, (tab.rect.top + tab.rect.bottom) / 2};
            }
        }
        ADD_FAILURE() << "no tab shows page index " << page;
        return {};
    }
    // A point of the strip right of the last tab.
    QPoint AfterLastTab() { return {Strip().width() - Model().ArrowWidth() - 2, 5}; }

    // Drags page index `page` out of its tab as the program runs its own drags, and drops the
    // data at the point while the drag runs (no point: lets go outside the strip). False when
    // no drag started.
    bool DragPage(int page, std::optional<QPoint> at = std::nullopt) {
        bool started = false;
        UI_DataSource::Runner() = [&](std::unique_ptr<UI_DataSource> data, QObject* source) {
            started = true;
            EXPECT_TRUE(UI_DataSource::IsDragging());
            EXPECT_EQ(source, &Strip());
            EXPECT_EQ(data->GetPage(), doc->GetPage(page + 1));
            EXPECT_EQ(UI_PageTabList::DropKindOf(*data), UI_TabDropKind::Page);
            if (at) {
                Drop(*data, *at);
            }
            return Qt::MoveAction;
        };
        Strip().OnBeginDrag(page, Qt::LeftButton, Qt::NoModifier);
        return started;
    }
    // Runs `during` inside one of the program's own drags of the data.
    void DuringOwnDrag(std::unique_ptr<UI_DataSource> data,
                       const std::function<void(const QMimeData&)>& during) {
        UI_DataSource::Runner() = [&](std::unique_ptr<UI_DataSource> dragged, QObject*) {
            during(*dragged);
            return Qt::MoveAction;
        };
        (void)UI_DataSource::StartDrag(std::move(data), nullptr);
    }

    // Enters with the data and drops it at the point.
    void Drop(const QMimeData& data, QPoint point, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const Qt::DropAction action = Strip().OnDragEnter(data, keys, point);
        (void)Strip().OnDrop(data, action, point);
    }

    // A published section the book can take copies of.
    PageBundle& PublishedSection(const std::string& name, int pages) {
        Publish(name, pages);
        return *Book().GetPublishedBundles().FindByName(name);
    }

    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const FakeApplication::Box& box : app.boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }

    UI_DataSource::DragRunner saved_ = UI_DataSource::Runner();
    std::unique_ptr<UI_PageTabView> view_;
};

TEST_F(PageTabTest, TheStripFollowsThePageCountAndTheCurrentPage) {
    ASSERT_NE(view_->Strip(), nullptr);
    EXPECT_EQ(Strip().y(), 2);
    EXPECT_EQ(Strip().height(), 38);
    EXPECT_EQ(Model().PageCount(), 0);

    Place({{"A", 4}, {"B", 8}});
    EXPECT_EQ(Model().PageCount(), 12);
    doc->SetCurrentPage(12);
    EXPECT_EQ(Model().Selected(), 11);

    // The book loses three pages: the strip loses its last three and keeps the current page's
    // tab selected.
    doc->SetCurrentPage(1);
    for (int i = 0; i < 3; ++i) {
        app.answers = {UT_MessageAnswer::Yes};
        ASSERT_TRUE(doc->OnCommand(32831));
    }
    EXPECT_EQ(doc->GetPageCount(), 9);
    EXPECT_EQ(Model().PageCount(), 9);
    EXPECT_EQ(Model().Selected(), doc->GetCurrentPage() - 1);

    // A narrow strip scrolls the current page's tab into view.
    view_->resize(200, view_->GetStripHeight());
    ASSERT_TRUE(Model().IsScrolling());
    doc->SetCurrentPage(9);
    EXPECT_EQ(Model().Last(), 8);
    EXPECT_EQ(Model().Selected(), 8);
    doc->SetCurrentPage(1);
    EXPECT_EQ(Model().First(), 0);

    // Emptied, the book shows no tabs.
    doc->DeleteContents();
    EXPECT_EQ(Model().PageCount(), 0);
}

TEST_F(PageTabTest, PressingATabMakesItsPageCurrentAndTabSizesRebuildTheStrip) {
    Place({{"A", 5}});
    doc->SetCurrentPage(1);
    const QPoint at = TabCentre(3);
    QMouseEvent press(QEvent::MouseButtonPress, at, Strip().mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Strip(), &press);
    EXPECT_EQ(doc->GetCurrentPage(), 4);

    // A double click runs the page's command: a page whose set has a second frame shows it.
    doc->GetPage(4)->GetSetRef()->GetFrameSet()->AddFrame(*new PageFrame, -1);
    ASSERT_EQ(doc->GetPage(4)->IndexOfCurrentFrame(), 0);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, Strip().mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Strip(), &twice);
    EXPECT_EQ(doc->GetPage(4)->IndexOfCurrentFrame(), 1);

    view_->SetTabSize(false);
    EXPECT_EQ(view_->GetStripHeight(), 80);
    EXPECT_EQ(Strip().height(), 76);
    EXPECT_EQ(Model().PageCount(), 5);
    EXPECT_EQ(Model().Selected(), 3);
}

// The page dragged moves, not the current page; the question names both numbers.
TEST_F(PageTabTest, ADroppedPageMovesThePageThatWasDragged) {
    Place({{"A", 4}, {"B", 6}});
    doc->SetCurrentPage(9);
    app.answers = {UT_MessageAnswer::Yes};
    ASSERT_TRUE(DragPage(2, TabCentre(6)));
    EXPECT_FALSE(UI_DataSource::IsDragging());
    EXPECT_EQ(Questions(), std::vector<std::string>{"Move page 3 so that it becomes page 6?"});
    EXPECT_EQ(Pages(), "A1 A2 A4 B1 B2 A3 B3 B4 B5 B6");
    EXPECT_EQ(doc->GetCurrentPage(), 6);
    EXPECT_EQ(Model().Selected(), 5);

    // After the last tab it becomes the last page; the undo puts it back.
    app.boxes.clear();
    app.answers = {UT_MessageAnswer::Yes};
    ASSERT_TRUE(DragPage(2, AfterLastTab()));
    EXPECT_EQ(Questions(), std::vector<std::string>{"Move page 3 so that it becomes page 10?"});
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 A3 B3 B4 B5 B6 A4");
    EXPECT_EQ(doc->GetCurrentPage(), 10);
    UndoLastCommand();
    EXPECT_EQ(Pages(), "A1 A2 A4 B1 B2 A3 B3 B4 B5 B6");

    // No moves nothing; a drop on its own tab asks nothing.
    app.boxes.clear();
    app.answers = {UT_MessageAnswer::No};
    ASSERT_TRUE(DragPage(0, TabCentre(4)));
    ASSERT_TRUE(DragPage(0, TabCentre(0)));
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Pages(), "A1 A2 A4 B1 B2 A3 B3 B4 B5 B6");
}

// Only a drag of the program's own, with data this process made and still holds, names a page:
// bytes from elsewhere, a drag whose data is gone, or the page's data dropped when no drag of
// the program runs, move nothing.
TEST_F(PageTabTest, PageReferencesFromElsewhereMoveNothing) {
    Place({{"A", 4}});
    app.answers = {UT_MessageAnswer::Yes, UT_MessageAnswer::Yes};
    QMimeData foreign;
    foreign.setData(WU_ClipboardMimeType(ClipboardFormats()[ClipboardFormat::PrivatePage]),
                    QByteArray(24, '\x01'));

    QMimeData copy;
    {
        UI_DataSource data(doc->GetPage(2));
        for (const QString& type : data.formats()) {
            copy.setData(type, data.data(type));
        }
        // Outside a drag of the program even the data itself moves nothing.
        Drop(data, TabCentre(3));
    }
    DuringOwnDrag(std::make_unique<UI_DataSource>(static_cast<Page*>(nullptr)),
                  [&](const QMimeData&) {
                      Drop(foreign, TabCentre(0));
                      Drop(copy, TabCentre(3));
                  });
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(Pages(), "A1 A2 A3 A4");
}

TEST_F(PageTabTest, PagesOfAFixedSheetLayoutAreDraggedOnlyByAuthors) {
    struct Case {
        bool authoring;
        int32_t layout;
        bool drags;
    };
    for (const Case c : {Case{false, 0, true}, Case{false, 2, false}, Case{true, 2, true}}) {
        SCOPED_TRACE(testing::Message() << "authoring " << c.authoring << " layout " << c.layout);
        view_->SetDocument(nullptr);
        MakeDocument({.authoring = c.authoring});
        view_->SetDocument(doc.get());
        Place({{"A", 2}});
        ImpositionSettings settings;
        Book().GetImpositionSettings(settings);
        ASSERT_TRUE(settings.SetLayoutType(c.layout));
        ASSERT_TRUE(Book().SetImpositionSettings(settings).IsOk());
        EXPECT_EQ(DragPage(1), c.drags);
    }
}

TEST_F(PageTabTest, DroppedSectionsGoInOrOntoAPage) {
    Place({{"A", 3}});
    PageBundle& section = PublishedSection("S", 2);
    // The data a section browser drags.
    DuringOwnDrag(std::make_unique<UI_DataSource>(&section), [&](const QMimeData& data) {
        ASSERT_EQ(UI_PageTabList::DropKindOf(data), UI_TabDropKind::Section);
        Drop(data, TabCentre(1));
        EXPECT_EQ(Pages(), "A1 S1 S2 A2 A3");
        EXPECT_EQ(doc->GetCurrentPage(), 2);
        Drop(data, AfterLastTab());
        EXPECT_EQ(Pages(), "A1 S1 S2 A2 A3 Section 11 Section 12");
        EXPECT_EQ(doc->GetCurrentPage(), 1);

        // With Ctrl the section is laid onto the page under the point and adds no pages; with
        // Ctrl and no tab nothing goes in and the first page is shown.
        doc->SetCurrentPage(5);
        EXPECT_EQ(Strip().OnDragEnter(data, Qt::ControlModifier, TabCentre(2)), Qt::CopyAction);
        EXPECT_EQ(Strip().OnDragOver(data, Qt::ControlModifier | Qt::ShiftModifier, TabCentre(2)),
                  Qt::LinkAction);
        (void)Strip().OnDrop(data, Qt::CopyAction, TabCentre(2));
        EXPECT_EQ(doc->GetPageCount(), 7);
        EXPECT_EQ(doc->GetCurrentPage(), 3);
        doc->SetCurrentPage(5);
        (void)Strip().OnDrop(data, Qt::CopyAction, AfterLastTab());
        EXPECT_EQ(doc->GetPageCount(), 7);
        EXPECT_EQ(doc->GetCurrentPage(), 1);
    });
}

TEST_F(PageTabTest, ABookFileDroppedOnTheStripIsOpened) {
    std::vector<std::string> opened;
    UI_PageTabView::Hooks hooks;
    hooks.openBook = [&](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    view_->SetHooks(hooks);
    const std::string book = PathOf("other.QMK");
    std::ofstream(book) << "book";
    const std::string text = PathOf("notes.txt");
    std::ofstream(text) << "text";
    QMimeData data;
    for (const std::string& path : {text, book, PathOf("missing.qmk")}) {
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        Drop(data, {5, 5});
    }
    EXPECT_EQ(opened, std::vector<std::string>{book});
    EXPECT_EQ(Strip().OnDragEnter(data, Qt::NoModifier, {}), Qt::IgnoreAction);

    // The book opened makes the strip again while the drop is still being handled by the old
    // one.
    hooks.openBook = [&](const std::string& path) {
        opened.push_back(path);
        doc->UpdateAllViews(nullptr, ui_hint::kBookOpened);
        return true;
    };
    view_->SetHooks(hooks);
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(book))});
    UI_PageTabList* before = view_->Strip();
    QDragEnterEvent enter({5, 5}, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(before, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(before, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_NE(view_->Strip(), before);
}

// The frames of the flow under the pointer are outlined on the thumbnails, with their box's
// pen, where they stand on the page (its y axis points up).
TEST_F(PageTabTest, ThumbnailsOutlineTheLinkTargetsOfTheEditedItem) {
    RegisterShapeKinds();
    Place({{"A", 2}});
    ASSERT_GT(doc->GetSheetWidth(), 0);
    ASSERT_GT(doc->GetSheetHeight(), 0);
    // An image frame in the page's lower left quarter.
    PageItemInterface* frame = CreateImageFrameItem().release();
    ASSERT_TRUE(
        frame->FitToShape(RectangleShape(doc->GetSheetWidth() * 0.1, doc->GetSheetHeight() * 0.1,
                                         doc->GetSheetWidth() * 0.3, doc->GetSheetHeight() * 0.3)));
    ASSERT_TRUE(doc->GetPage(1)->GetPageFrame()->AddItem(*frame).IsOk());

    FakeViewDocument viewDocument;
    UI_BoxMaker maker(viewDocument);
    UI_BoxSelection selection;
    UI_PageTabView::Hooks hooks;
    hooks.outlinePen = [&](PageItemInterface& item) {
        return UI_LinkTargetPen(selection, maker, item);
    };
    view_->SetHooks(hooks);
    const auto redPixels = [&](bool upperHalf) {
        const QImage picture = Strip().TabPicture(0);
        int count = 0;
        const int from = upperHalf ? 0 : picture.height() / 2;
        for (int y = from; y < from + picture.height() / 2; ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                count += colour.red() > 200 && colour.green() < 80 && colour.blue() < 80;
            }
        }
        return count;
    };
    EXPECT_EQ(redPixels(false), 0);
    // Pages without a stored thumbnail are rendered after painting, once.
    EXPECT_TRUE(Strip().HasPendingThumbnails());
    Strip().RenderPendingThumbnails();
    (void)Strip().TabPicture(0);
    EXPECT_FALSE(Strip().HasPendingThumbnails());

    selection.SetEditedItem(frame);
    EXPECT_GT(redPixels(false), 8);
    EXPECT_EQ(redPixels(true), 0);

    // A stored thumbnail is drawn as it is, over the whole picture.
    WU_Dib green(4, 4, 24);
    const uint8_t bgr[] = {0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0};
    for (int32_t y = 0; y < 4; ++y) {
        green.SetRowFromBgr(0, y, bgr, 4);
    }
    ThumbnailImage thumbnail;
    thumbnail.SetPicture(green);
    doc->GetPage(2)->SetThumbnail(thumbnail);
    const QImage stored = Strip().TabPicture(1);
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(0, 255, 0));
    EXPECT_EQ(stored.pixelColor(stored.width() - 1, stored.height() - 1), QColor(0, 255, 0));
    EXPECT_FALSE(Strip().HasPendingThumbnails());
}

// A long book's strip makes its thumbnails one a turn of the event loop after the paint that
// showed their tabs, so what was queued after that paint (the page view's render of the page
// shown) does not wait for all of them.
TEST_F(PageTabTest, ThumbnailsAreMadeOneATurnAfterThePaintThatShowsThem) {
    Place({{"A", 3}});
    (void)Strip().grab();
    ASSERT_TRUE(Strip().HasPendingThumbnails());
    int stillPending = -1;
    QMetaObject::invokeMethod(
        &Strip(), [&] { stillPending = Strip().HasPendingThumbnails() ? 1 : 0; },
        Qt::QueuedConnection);
    for (int turn = 0; turn < 50 && Strip().HasPendingThumbnails(); ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(stillPending, 1);
    EXPECT_FALSE(Strip().HasPendingThumbnails());
    // Once made, painting the tabs again asks for none.
    (void)Strip().grab();
    EXPECT_FALSE(Strip().HasPendingThumbnails());
}

// The main window lays its panes out under the strip's height, which the tab-size command
// switches, and the strip shows the document's pages.
TEST_F(PageTabTest, TheMainWindowPutsTheStripAboveThePageArea) {
    UT_Settings settings;
    UI_MainFrame::Options options;
    options.screenRows = 1024;
    options.settings = &settings;
    UI_MainFrame frame(options);
    frame.SetDocument(doc.get());
    frame.show();
    Place({{"A", 3}});
    UI_PageTabView& tabs = *frame.PageTabView();
    ASSERT_NE(tabs.Strip(), nullptr);
    EXPECT_EQ(tabs.Strip()->Model().PageCount(), 3);
    EXPECT_EQ(frame.Layout().pageTabs.bottom, 80);
    EXPECT_EQ(tabs.geometry(), QRect(0, 0, frame.MainView()->width(), 80));

    // The right button makes the selected tab's page current and pops up the window's page
    // menu there; its entries are the window's commands.
    PopupMenuAnswer answer;
    answer.Next("command101");
    doc->SetCurrentPage(3);
    tabs.Strip()->SelectPage(1);
    tabs.OpenPageMenu(QPoint(5, 5));
    EXPECT_EQ(answer.Menus(), std::vector<std::string>{"menu194"});
    EXPECT_EQ(doc->GetCurrentPage(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->GetCurrentPage(), 3);

    frame.RunCommand(ui_command::kPageTabSize);
    EXPECT_TRUE(tabs.GetTabSize());
    EXPECT_EQ(frame.Layout().pageTabs.bottom, 42);
    EXPECT_EQ(frame.Layout().pageArea.top, 42);
    EXPECT_EQ(tabs.height(), 42);
    EXPECT_EQ(tabs.Strip()->Model().PageCount(), 3);
    frame.SetDocument(nullptr);
}

} // namespace
} // namespace doctest
