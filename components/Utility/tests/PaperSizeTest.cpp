/*
 * Paper sizes are stored in portrait form with a separate orientation flag, and width and height
 * are swapped only when they are read. The tests check the size table by type, the orientation,
 * the handling of custom sizes, and a paper setup that holds such sizes together with print
 * options. Dimensions are doubles compared for exact equality, so a change in how they are
 * calculated can fail a test even if the difference is tiny. A4, 210 by 297 mm, is held as 210000
 * by 297000.
 */
#include "Utility/UT_PaperSetup.h"
#include "Utility/UT_PaperSize.h"

#include <gtest/gtest.h>

namespace {

TEST(PaperSize, TypeTable) {
    struct Case {
        int32_t type;
        // The stored type can differ from the requested one, since an unknown type such as 10 is
        // replaced by 1.
        int32_t storedType;
        double width;
        double height;
    };
    const Case cases[] = {
        {1, 1, 210000, 297000},
        {2, 2, 210000, 297000},
        {3, 3, 197000, 278600},
        {4, 4, 148000, 210000},
        {5, 5, 215900, 279400},
        {6, 6, 215900, 279400},
        {7, 7, 203000, 257000},
        {8, 8, 175900, 239400},
        {9, 9, 215900, 355600},
        {11, 11, 250000, 253000},
        {12, 12, 176000, 250000},
        {15, 15, 85852, 225552.00000000003},
        {16, 16, 104902, 241300},
        {20, 20, 2794000, 5588000},
        {21, 21, 4114800, 5816600},
        {22, 22, 2895600, 4114800},
        {30, 30, 297000, 420000},
        // Types that are not standard papers become A4.
        {10, 1, 210000, 297000},
        {13, 1, 210000, 297000},
        {17, 1, 210000, 297000},
        {29, 1, 210000, 297000},
        {31, 1, 210000, 297000},
        {-1, 1, 210000, 297000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const UT_PaperSize paper(c.type, 0);
        EXPECT_EQ(paper.GetType(), c.storedType);
        EXPECT_EQ(paper.GetWidth(), c.width);
        EXPECT_EQ(paper.GetHeight(), c.height);
    }
}

TEST(PaperSize, OrientationSwapsOnlyWhenRead) {
    UT_PaperSize paper(4, 0);
    EXPECT_EQ(paper.GetWidth(), 148000);
    paper.ToggleOrientation();
    EXPECT_EQ(paper.landscape, 1);
    double width = 0;
    double height = 0;
    // Type 4 is 148000 by 210000. After the toggle GetSize gives 210000 by 148000, while
    // PortraitWidth still gives the stored 148000.
    paper.GetSize(width, height);
    EXPECT_EQ(width, 210000);
    EXPECT_EQ(height, 148000);
    EXPECT_EQ(paper.PortraitWidth(), 148000);

    const UT_PaperSize landscape(1, 1);
    EXPECT_EQ(landscape.GetWidth(), 297000);
}

TEST(PaperSize, CustomSize) {
    struct Case {
        const char* name;
        double width, height;
        double storedWidth, storedHeight;
    };
    // Two dimensions near zero select letter size. Otherwise the smaller one becomes the width, so
    // 300000 by 200000 is stored as 200000 by 300000. A width larger by only 0.05 counts as equal
    // and is not swapped.
    const Case cases[] = {
        {"zero takes letter", 0, 0, 215900, 279400},
        {"within tolerance of zero", 0.1, -0.05, 215900, 279400},
        {"kept in portrait form", 300000, 200000, 200000, 300000},
        {"already portrait", 100000, 200000, 100000, 200000},
        {"nearly square keeps its order", 100000.05, 100000, 100000.05, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The paper starts as A4, so a letter result cannot be a leftover from the constructor.
        UT_PaperSize paper(1, 0);
        paper.SetCustomSize(c.width, c.height);
        EXPECT_EQ(paper.GetType(), UT_PaperSize::CustomType);
        EXPECT_EQ(paper.GetWidth(), c.storedWidth);
        EXPECT_EQ(paper.GetHeight(), c.storedHeight);
    }
}

TEST(PaperSize, CustomTypeKeepsItsSize) {
    UT_PaperSize paper(4, 0);
    paper.SetType(UT_PaperSize::CustomType);
    EXPECT_EQ(paper.GetType(), UT_PaperSize::CustomType);
    // Changing to the custom type alone keeps the earlier dimensions, here the height of type 4.
    EXPECT_EQ(paper.GetHeight(), 210000);
}

TEST(PaperSetup, DefaultsAndCopy) {
    UT_PaperSetup setup;
    EXPECT_EQ(setup.physicalPage.GetType(), 1);
    EXPECT_EQ(setup.printableArea.GetWidth(), 210000);
    EXPECT_EQ(setup.printOffsetX, 0.0);
    EXPECT_EQ(setup.pageRange, IntRange(1, 1));
    EXPECT_EQ(setup.copies, 1);
    EXPECT_EQ(setup.collate, 1);
    EXPECT_EQ(setup.sheetChoice + setup.dialogOption + setup.draft + setup.printerMarks +
                  setup.markStyle + setup.twoSided,
              0);

    setup.physicalPage.SetCustomSize(100000, 150000);
    setup.printOffsetY = 4233.3;
    // The range is given backwards and comes out ordered, from 3 to 7.
    setup.pageRange.Set(7, 3);
    setup.twoSided = 1;
    UT_PaperSetup copy;
    // The copy is built first and assigned afterwards, so this exercises assignment rather than
    // the copy constructor. The values changed above differ from the defaults, so a field that was
    // not copied would show.
    copy = setup;
    EXPECT_EQ(copy.physicalPage.GetHeight(), 150000);
    EXPECT_EQ(copy.printOffsetY, 4233.3);
    EXPECT_EQ(copy.pageRange, IntRange(3, 7));
    EXPECT_EQ(copy.twoSided, 1);
}

} // namespace
