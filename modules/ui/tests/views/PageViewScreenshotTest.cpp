// A page of a sample design in a page view in tool mode 1, rendered by the engine through the
// render tasks, under Xvfb: the picture is kept in the build's screenshots folder.

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_SnapTracker.h"
#include "ui/views/UI_PageView.h"

#include "FakeViewDocument.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"
#include "Book/Sections/Page.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"
#include "Utility/UT_JobQueue.h"
#include "UtilityTesting/FakeApplication.h"
#include "make_content/ContentCollection.h"
#include "rd/BookCombinationTable.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The view sized for the book's sheet at its zoom, shown, and its posted render run: the
// picture it shows then (the paint posts the render, the next paint copies the image).
QImage RenderedPicture(UI_PageView& view, const UI_BookDoc& book) {
    const double pixelsPerMm = 96.0 / 25.4 * view.GetZoomPercent() / 100.0;
    view.resize(static_cast<int>(book.GetSheetWidth() / 1000.0 * pixelsPerMm),
                static_cast<int>(book.GetSheetHeight() / 1000.0 * pixelsPerMm));
    view.show();
    view.OnUpdate(17, nullptr);
    (void)view.grab();
    view.RunPostedRender();
    QApplication::processEvents();
    return view.grab().toImage();
}

int64_t CountPixels(const QImage& image, QRgb colour, bool equal) {
    int64_t count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) == colour) == equal ? 1 : 0;
        }
    }
    return count;
}

TEST(PageViewScreenshot, ASamplePageRenderedInToolModeOne) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    test_support::TempFolder folder("qm-page-view-shot");
    const std::string content = folder.Path("content").string();
    ASSERT_EQ(content_collection::MakeContentCollection(content), "");
    fs_testing::RootsGuard roots{content};
    RegisterBookKinds();
    const content_collection::DesignSample& design = content_collection::Designs().front();
    UI_BookDoc book;
    ASSERT_TRUE(book.OnOpenDocument(content + "/" + design.file));
    Page* page = book.GetPage(book.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    const BookCombinationTable combinations(book.GetWorkspace()->GetDefinitions());

    FakeViewDocument document;
    UT_JobQueue queue;
    UI_PageView view(0, document, queue);
    view.SetZoomPercent(50);
    view.SetToolMode(1);
    view.SetPage(
        true, [page] { return page->ComposeFrameTree(true); }, &combinations);
    const QImage image = RenderedPicture(view, book);
    const int64_t ink = CountPixels(image, qRgb(255, 255, 255), false);
    EXPECT_GT(static_cast<double>(ink) / (image.width() * image.height()), 0.02);
    EXPECT_FALSE(view.IsMarked());
    EXPECT_FALSE(screen_testing::SaveWindow(view, "page-view-tool-mode-1").empty());
    EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text;
}

// The same page with what editing draws over it, in authoring mode: corner marks of every box,
// the selected frame's tracker with its handles in move mode, the flow labels and the printable
// area.
TEST(PageViewScreenshot, ASamplePageWithItsEditingOverlays) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    test_support::TempFolder folder("qm-page-view-overlays");
    const std::string content = folder.Path("content").string();
    ASSERT_EQ(content_collection::MakeContentCollection(content), "");
    fs_testing::RootsGuard roots{content};
    RegisterBookKinds();
    UI_BookDoc book;
    ASSERT_TRUE(book.OnOpenDocument(content + "/" + content_collection::Designs().front().file));
    Page* page = book.GetPage(book.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    const BookCombinationTable combinations(book.GetWorkspace()->GetDefinitions());

    FakeViewDocument document;
    document.authoring = true;
    document.detail = true;
    document.printableArea =
        RealRect(6000.0, 6000.0, book.GetSheetWidth() - 6000.0, book.GetSheetHeight() - 6000.0);
    UT_JobQueue queue;
    UI_PageView view(0, document, queue);
    view.SetZoomPercent(75);
    view.SetToolMode(1);
    view.SetPage(
        true, [page] { return page->ComposeFrameTree(true); }, &combinations);
    UI_BoxMaker maker(document);
    UI_PageItemBox* frame = nullptr;
    const ListPageItems* items = page->GetItems();
    ASSERT_NE(items, nullptr);
    for (size_t i = 0; i < items->Count(); ++i) {
        view.Boxes().push_back(maker.MakeBox(*items->ItemAt(i)));
        if (frame == nullptr && dynamic_cast<UI_FrameBox*>(view.Boxes().back().get()) != nullptr) {
            frame = view.Boxes().back().get();
        }
    }
    ASSERT_NE(frame, nullptr);
    view.SetViewMode(6);
    view.SelectBox(frame, true);
    const int64_t black = CountPixels(RenderedPicture(view, book), qRgb(0, 0, 0), true);
    EXPECT_GT(black, 8 * UI_SnapTracker::kHandleSize) << "the tracker's handles and lines";
    EXPECT_FALSE(screen_testing::SaveWindow(view, "page-view-editing-overlays").empty());
    EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text;
}

} // namespace
