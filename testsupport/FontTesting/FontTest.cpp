#include "FontTesting/FontTest.h"

#include <fontconfig/fontconfig.h>

// fontconfig leaves blocks of every configuration it parses unreachable. Parsed with the leak
// checker looking away, they are never reported: a leak report, even one the fontconfig
// suppression then drops, costs each test process a second of reading symbols.
#if defined(QM_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
using FontConfigLeakPause = __lsan::ScopedDisabler;
#else
struct FontConfigLeakPause {};
#endif

namespace {

bool AddFixtures() {
    [[maybe_unused]] const FontConfigLeakPause unchecked;
    // Systems that reject bitmap fonts would hide the bitmap fixture from fontconfig
    // altogether; it is let in, so that the font cache itself must refuse it.
    static constexpr const char* kAcceptBitmap =
        "<fontconfig><selectfont><acceptfont><pattern><patelt name=\"family\">"
        "<string>Quill Bitmap</string></patelt></pattern></acceptfont></selectfont>"
        "</fontconfig>";
    FcConfig* config = FcConfigGetCurrent();
    return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAcceptBitmap),
                                          FcTrue) &&
           FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(FONT_FIXTURE_DIR));
}

} // namespace

bool AddFixtureFonts() {
    static const bool added = AddFixtures();
    return added;
}
