// Pictures of a page for the page tabs, the print preview and the browsers: drawn through the
// renderer for devices onto an image the picture's size, the page put onto its pixels exactly.

#include "ui/document/UI_BookDoc.h"
#include "ui/views/UI_MainFramePageRender.h"

#include "SampleDesignBook.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_Dib.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct InkBox {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
};

// The box around every pixel that is not white.
InkBox InkOf(const QImage& picture) {
    InkBox box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) != QColor(Qt::white)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// A design's first page drawn at one pixel a millimetre and at scales that make no whole number
// of pixels an inch: the picture is the page's size, and what is drawn on it stands at the same
// place on the page, neither stretched nor cut. The browsers' bitmap is the same picture.
TEST(PagePicture, APageIsPutOntoThePicturesPixelsAtEveryScale) {
    FakeApplication app;
    app.LoadBuiltInStrings();
    SampleDesignBook sample("qm-page-picture");
    UI_BookDoc document;
    ASSERT_TRUE(sample.Open(document));
    BookWorkspace& book = *document.GetWorkspace();
    Page& page = *document.GetPage(1);
    const double width = document.GetSheetWidth();
    const double height = document.GetSheetHeight();

    const QImage unit = UI_RenderPageImage(book, page, width, height, 1.0);
    ASSERT_FALSE(unit.isNull());
    const InkBox drawn = InkOf(unit);
    ASSERT_LT(drawn.left, drawn.right);
    ASSERT_LT(drawn.top, drawn.bottom);

    for (const double pixelsPerMm : {0.37, 2.6}) {
        SCOPED_TRACE(pixelsPerMm);
        const QImage picture = UI_RenderPageImage(book, page, width, height, pixelsPerMm);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), std::lround(width / 1000 * pixelsPerMm));
        EXPECT_EQ(picture.height(), std::lround(height / 1000 * pixelsPerMm));
        const InkBox ink = InkOf(picture);
        const double slack = 1.5 + pixelsPerMm;
        EXPECT_NEAR(ink.left, drawn.left * pixelsPerMm, slack);
        EXPECT_NEAR(ink.right, drawn.right * pixelsPerMm, slack);
        EXPECT_NEAR(ink.top, drawn.top * pixelsPerMm, slack);
        EXPECT_NEAR(ink.bottom, drawn.bottom * pixelsPerMm, slack);

        const std::unique_ptr<WU_Dib> bitmap =
            UI_RenderPageBitmap(book, page, width, height, pixelsPerMm);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(bitmap->GetWidth(), picture.width());
        ASSERT_EQ(bitmap->GetHeight(), picture.height());
        for (const int y : {ink.top, (ink.top + ink.bottom) / 2, ink.bottom}) {
            const uint8_t* row = bitmap->RowAddress(y);
            for (int x = 0; x < picture.width(); ++x) {
                ASSERT_EQ(QColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]),
                          picture.pixelColor(x, y))
                    << x << "," << y;
            }
        }
    }
    for (const double pixelsPerMm : {0.0, 0.001, 1e6}) {
        EXPECT_TRUE(UI_RenderPageImage(book, page, width, height, pixelsPerMm).isNull());
    }
}

} // namespace
