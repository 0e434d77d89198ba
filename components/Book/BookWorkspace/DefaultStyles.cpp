/*
 * Builds the two styles a new book starts with and adds them to its style table. MakeNormal fills
 * the text style partly from fixed values and partly from the default style, and
 * BuildDefaultStyles adds it first, then the image style, which is not tried when the first is
 * refused.
 */
#include "Book/BookWorkspace/DefaultStyles.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Style/DefaultStyle.h"
#include "Style/FactorTriple.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"
#include "Style/Style.h"

namespace {

// Red sits in the lowest byte and alpha is left out: red 255, green 128, blue 0 gives 255 + 128 *
// 256 = 33023.
uint32_t Packed(const UT_Colour& colour) {
    return uint32_t{colour.red} | uint32_t{colour.green} << 8 | uint32_t{colour.blue} << 16;
}

// "Normal" holds its paragraph values itself, copied from DefaultStyle, so that a book keeps
// them whatever later defaults say.
std::unique_ptr<Style> MakeNormal() {
    using namespace default_styles;
    auto style = std::make_unique<Style>(kNormalName, nullptr, "");
    style->SetString(256, std::string(kFontName));
    style->SetUShort(257, 2);
    style->SetUShort(268, 2);
    style->SetLong(258, 0);
    style->SetLong(259, 0);
    style->SetLong(260, 0);
    style->SetLong(261, 400);
    style->SetMeasure(262, kFontSize);
    style->SetLong(269, 0);
    style->SetRGB(768, Packed(kTextColour));
    style->SetUShort(512, 0);

    // Only the attributes from here on are read from the default style. The getters' results are
    // ignored, so the locals start at defined values.
    const Style& defaults = GetDefaultStyle();
    double measure = 0.0;
    (void)defaults.GetMeasure(513, measure);
    style->SetMeasure(513, measure);
    RelativeMeasure relative;
    (void)defaults.GetRelativeMeasure(514, relative);
    style->SetRelativeMeasure(514, relative);
    SpacingParameters spacing;
    (void)defaults.GetSpacing(515, spacing);
    style->SetSpacing(515, spacing);
    FactorTriple factors;
    (void)defaults.GetFactorTriple(263, factors);
    style->SetFactorTriple(263, factors);
    int32_t value = 0;
    (void)defaults.GetLong(267, value);
    style->SetLong(267, value);
    for (uint32_t id : {516u, 517u}) {
        // Reset so that the value read for 516 cannot carry over to 517.
        measure = 0.0;
        (void)defaults.GetMeasure(id, measure);
        style->SetMeasure(id, measure);
    }
    return style;
}

} // namespace

UT_TypedError BookWorkspace::BuildDefaultStyles() {
    UT_TypedError status = AddStyle(MakeNormal());
    if (status.IsOk()) {
        auto image = std::make_unique<Style>(default_styles::kImageName, nullptr, "");
        image->SetColourPair(769, default_styles::kColourPair);
        status = AddStyle(std::move(image));
    }
    return status;
}
