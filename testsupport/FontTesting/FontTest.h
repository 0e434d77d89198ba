#pragma once

// The fixture fonts every test that measures or lays out text uses, and the test fixture that
// makes them known.

#include "Font/FontCache.h"
#include "Font/FontSpec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The fixture fonts (see fixtures/make_fixture_font.py): an em of 2000 units and these values.
namespace fixture {
inline constexpr double kEm = 2000;
inline constexpr const char* kKerned = "Quill Fixture";        // A V kerned in GPOS
inline constexpr const char* kLegacy = "Quill Fixture Legacy"; // A V kerned in the kern table
inline constexpr const char* kPlain = "Quill Fixture Plain";   // no kerning
inline constexpr const char* kBitmap = "Quill Bitmap";         // bitmap only
inline constexpr double kKernAV = -160;
} // namespace fixture

// Makes the fixture fonts known to fontconfig, once per process; false when fontconfig refused
// them. Tests that keep a fixture of their own call it from their suite's set-up.
bool AddFixtureFonts();

// Makes the fixture fonts known and starts and ends every test with an empty font cache.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AddFixtureFonts()); }
    void SetUp() override { ClearFontCache(); }
    void TearDown() override { ClearFontCache(); }

    static FontSpec Spec(const std::string& face, int32_t weight = 400, int32_t italic = 0) {
        FontSpec spec;
        spec.face = face;
        spec.weight = weight;
        spec.italic = italic;
        return spec;
    }
};
