#pragma once

#include "Font/FontCache.h"
#include "Font/FontSpec.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

// fontconfig leaves blocks of every configuration it parses unreachable. Parsed with the leak
// checker looking away, they are never reported: a leak report, even one the fontconfig
// suppression then drops, costs each test process a second of reading symbols.
#if defined(QM_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
using FontConfigLeakPause = __lsan::ScopedDisabler;
#else
struct FontConfigLeakPause {};
#endif

// The fixture fonts (see fixtures/make_fixture_font.py): an em of 2000 units and these values.
namespace fixture {
inline constexpr double kEm = 2000;
inline constexpr const char* kKerned = "Quill Fixture";        // A V kerned in GPOS
inline constexpr const char* kLegacy = "Quill Fixture Legacy"; // A V kerned in the kern table
inline constexpr const char* kPlain = "Quill Fixture Plain";   // no kerning
inline constexpr const char* kBitmap = "Quill Bitmap";         // bitmap only
inline constexpr double kKernAV = -160;
} // namespace fixture

// Makes the fixture fonts known to fontconfig (once per process) and starts every test with an
// empty font cache.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool added = AddFixtures();
        ASSERT_TRUE(added);
    }
    static bool AddFixtures() {
        [[maybe_unused]] const FontConfigLeakPause unchecked;
        // Systems that reject bitmap fonts would hide the bitmap fixture from fontconfig
        // altogether; it is let in, so that the font cache itself must refuse it.
        static constexpr const char* kAcceptBitmap =
            "<fontconfig><selectfont><acceptfont><pattern><patelt name=\"family\">"
            "<string>Quill Bitmap</string></patelt></pattern></acceptfont></selectfont>"
            "</fontconfig>";
        FcConfig* config = FcConfigGetCurrent();
        return FcConfigParseAndLoadFromMemory(
                   config, reinterpret_cast<const FcChar8*>(kAcceptBitmap), FcTrue) &&
               FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(FONT_FIXTURE_DIR));
    }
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
