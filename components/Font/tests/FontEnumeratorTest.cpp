/*
 * Checks the listing of font families and of the faces within one, as fontconfig knows them once
 * the test base has added the fixture fonts. Only outline fonts are expected. The family list also
 * holds whatever the system has installed, so the tests look for single names in it rather than
 * compare it whole.
 */
#include "Font/FontEnumerator.h"

#include "FontTesting/FontTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FontEnumeratorTest : public FontTest {};

bool Lists(const std::vector<std::string>& families, const std::string& family) {
    return std::find(families.begin(), families.end(), family) != families.end();
}

TEST_F(FontEnumeratorTest, ListsOutlineFamiliesOnceAndNoBitmapFaces) {
    const std::vector<std::string> families = FontEnumerator::Families();
    EXPECT_TRUE(Lists(families, fixture::kKerned));
    EXPECT_TRUE(Lists(families, fixture::kPlain));
    EXPECT_FALSE(Lists(families, fixture::kBitmap));
    EXPECT_EQ(std::count(families.begin(), families.end(), fixture::kKerned), 1);
}

TEST_F(FontEnumeratorTest, FacesOfAFamilyCarryWeightSlantAndPitch) {
    const std::vector<FontFaceInfo> faces = FontEnumerator::Faces(fixture::kPlain);
    ASSERT_EQ(faces.size(), 1U);
    EXPECT_EQ(faces[0].family, fixture::kPlain);
    EXPECT_EQ(faces[0].weight, 400);
    EXPECT_EQ(faces[0].italic, 0);
    EXPECT_EQ(faces[0].pitchAndFamily, 2);
    EXPECT_FALSE(faces[0].style.empty());

    // An unknown or bitmap-only family gives an empty list; unlike in a cache lookup, nothing is
    // put in its place.
    EXPECT_TRUE(FontEnumerator::Faces("").empty());
    EXPECT_TRUE(FontEnumerator::Faces(fixture::kBitmap).empty());
    EXPECT_TRUE(FontEnumerator::Faces("No Such Face Anywhere").empty());
}

// The aliases stand Liberation Serif in for the face every default style names; its faces are
// listed under the name asked for, regular first and bold italic last.
TEST_F(FontEnumeratorTest, AnAliasedFamilyListsItsStandInsFacesUnderItsOwnName) {
    const std::vector<FontFaceInfo> faces = FontEnumerator::Faces("Times New Roman");
    // The four faces are regular, italic, bold and bold italic; only the two ends of their order
    // are checked.
    ASSERT_EQ(faces.size(), 4U);
    for (const FontFaceInfo& face : faces)
        EXPECT_EQ(face.family, "Times New Roman");
    EXPECT_EQ(faces.front().weight, 400);
    EXPECT_EQ(faces.front().italic, 0);
    EXPECT_EQ(faces.back().weight, 700);
    EXPECT_EQ(faces.back().italic, 1);
}

} // namespace
