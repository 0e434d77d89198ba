/*
 * Loads a style's font into a dialog page, lets the user change it with a live sample, and writes
 * the choice back. Loading turns the attributes into a description with a pixel height; Refresh
 * turns that into the texts and flags the controls show. UpdateData carries those fields to and
 * from the controls through DoDataExchange. ChosenDescription goes the other way, matching the
 * face and style names against the enumerated faces, and both the sample and StoreToStyle rely on
 * it. Sizes pass through three units: micrometres in the style, pixels in the description and
 * whole points on the page.
 */
#include "ui/styles/UI_FontPropertyPage.h"

#include "Book/BookWorkspace/DefaultStyles.h"
#include "Style/StyleAttributeIds.h"
#include "Utility/UT_TextHelpers.h"
#include "widgets/QtConversions.h"
#include "widgets/UT_TextInputDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>

#include <charconv>
#include <cmath>

namespace {

using ui_units::kMicrometresPerPoint;

// The whole number of points a size text begins with (blanks first allowed); none otherwise.
std::optional<int32_t> WholePoints(const std::string& text) {
    // Reading stops at the first character that is not part of the number, so "12.5" gives 12 and
    // " 10pt" gives 10. Text without a leading number, or one too large for int32_t, gives none.
    // "-3" gives -3, so callers check the sign themselves.
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // from_chars does not skip blanks itself.
    while (begin != end && *begin == ' ')
        ++begin;
    int32_t points = 0;
    const auto [stop, error] = std::from_chars(begin, end, points);
    if (error != std::errc() || stop == begin)
        return std::nullopt;
    return points;
}

} // namespace

UI_FontSource::~UI_FontSource() = default;

// A screen device context at the source's resolution does the conversions.
WU_DeviceContext UI_FontSource::Screen() const {
    DeviceMetrics screen = WU_GetScreenMetrics();
    screen.pixelsPerInchY = DotsPerInch();
    return WU_DeviceContext(screen);
}

// At 96 pixels per inch 12 points are 16 pixels, and 10 points are 13.33, rounded to 13.
// PixelsToPoints turns 13 back into 9.75, rounded to 10.
int32_t UI_FontSource::PointsToPixels(double points) const {
    return Screen().PointsToPixels(static_cast<float>(points));
}

int32_t UI_FontSource::PixelsToPoints(int32_t pixels) const {
    int32_t points = 0;
    // A failed conversion counts as 0 points, a size that Validate and ChosenDescription refuse.
    return Screen().PixelsToPoints(pixels, points).IsOk() ? points : 0;
}

std::vector<std::string> UI_SystemFontSource::Families() const {
    return FontEnumerator::Families();
}

std::vector<FontFaceInfo> UI_SystemFontSource::Faces(const std::string& family) const {
    return FontEnumerator::Faces(family);
}

int UI_SystemFontSource::DotsPerInch() const {
    const int dpi = WU_GetScreenMetrics().pixelsPerInchY;
    return dpi > 0 ? dpi : 96;
}

UI_FontPropertyPage::UI_FontPropertyPage(std::shared_ptr<const UI_FontSource> source,
                                         uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(20600), ChangeTrigger::Shown),
      source_(source != nullptr ? std::move(source) : std::make_shared<UI_SystemFontSource>()) {}

UI_FontPropertyPage::~UI_FontPropertyPage() = default;

// The defaults are filled in first and the style's attributes are laid over them, so a null style
// loads the default font.
void UI_FontPropertyPage::LoadFromStyle(const Style* style) {
    changed_ = false;
    HoldCopyOf(style);
    UI_FontDescription font;
    font.faceName = default_styles::kFontName;
    font.pitchAndFamily = 2;
    font.weight = 400;
    double size = default_styles::kFontSize;
    if (style != nullptr) {
        (void)style->GetString(style_attr::FontFace, font.faceName);
        int32_t value = 0;
        // Only the low byte of the three look flags and of the pitch is kept: 1 stays 1, while 256
        // becomes 0.
        if (style->GetLong(style_attr::Italic, value))
            font.italic = value & 0xFF;
        if (style->GetLong(style_attr::Underline, value))
            font.underline = value & 0xFF;
        if (style->GetLong(style_attr::StrikeThrough, value))
            font.strikeOut = value & 0xFF;
        (void)style->GetLong(style_attr::FontWeight, font.weight);
        uint16_t pitch = 0;
        if (style->GetUShort(style_attr::FontFamily, pitch))
            font.pitchAndFamily = pitch & 0xFF;
        (void)style->GetMeasure(style_attr::FontSize, size);
    }
    // The style's size is in micrometres, so it is divided into points before becoming pixels at
    // the source's resolution.
    font.height = source_->PointsToPixels(size / kMicrometresPerPoint);
    loaded_ = font;
    // The order counts: Refresh reads loaded_ and fills the controls, and UpdateSample then reads
    // the font back from those controls.
    Refresh();
    UpdateSample();
    SetLoaded(true);
}

void UI_FontPropertyPage::Reset() {
    loaded_.reset();
    Refresh();
}

// With a loaded font, its face, size, style and line flags replace the page's fields; without one
// those fields stay. In both cases the style list is refilled and the sized-font flag read again.
void UI_FontPropertyPage::Refresh() {
    if (loaded_) {
        faceName = loaded_->faceName;
        EnumerateStyles(faceName);
        styleName.clear();
        for (const FaceStyle& style : faceStyles_) {
            // Weights must be equal, but two italic values match when both are non-zero, so a
            // stored 255 finds a face marked 1. If nothing matches, styleName stays empty.
            const UI_FontDescription& d = style.description;
            if (d.weight == loaded_->weight &&
                (d.italic == loaded_->italic || (d.italic != 0 && loaded_->italic != 0))) {
                styleName = style.name;
                break;
            }
        }
        sizeText = std::to_string(source_->PixelsToPoints(loaded_->height));
        underline = loaded_->underline;
        strikeOut = loaded_->strikeOut;
    }
    // The list must hold the new names before UpdateData puts styleName into its control.
    FillStyleCombo();
    Read(style_attr::SizedFontField, flag, &Style::GetLong);
    (void)UpdateData(false);
}

// The size gets its own check because it is exchanged as text, so "abc" or "0" would otherwise get
// through. The failure is reported against the size control.
bool UI_FontPropertyPage::Validate() {
    if (!TakeControlValues())
        return false;
    const std::optional<int32_t> points = WholePoints(sizeText);
    if (!points || *points <= 0) {
        Fail(UI_DataExchange::kNotAWholeNumber, kSizeId);
        return false;
    }
    return true;
}

std::optional<UI_FontDescription> UI_FontPropertyPage::ChosenDescription(int extraPoints) {
    // Reads the controls into the fields first, so the answer follows what is shown now. Every
    // caller, the sample included, therefore updates the public fields as a side effect.
    if (!UpdateData(true))
        return std::nullopt;
    const FaceStyle* found = nullptr;
    for (const FaceStyle& style : faceStyles_) {
        // The face is compared as well as the style, so a face name differing from the one last
        // enumerated finds nothing, even if a style name agrees.
        if (style.description.faceName == faceName && style.name == styleName) {
            found = &style;
            break;
        }
    }
    const std::optional<int32_t> points = WholePoints(sizeText);
    if (found == nullptr || !points || *points <= 0)
        return std::nullopt;
    UI_FontDescription font = found->description;
    // The extra points are added before the conversion: 12 + 2 points at 96 pixels per inch are
    // 18.67, so 19 pixels.
    const int32_t height = source_->PointsToPixels(*points + extraPoints);
    // The width would be scaled in step with the height. EnumerateStyles leaves both at 0, so its
    // entries take the second branch, which also avoids dividing by zero.
    font.width = font.height != 0
                     ? RoundHalfAway(static_cast<double>(font.width) * height / font.height)
                     : 0;
    font.height = height;
    // The boxes decide: unchecked switches them off whatever the face's style carries. The person
    // sees the boxes, not the face's style entry; a line kept against an unchecked box could not
    // be taken off at all.
    font.underline = underline != 0 ? 1 : 0;
    font.strikeOut = strikeOut != 0 ? 1 : 0;
    return font;
}

// Without a valid choice nothing is written, not even the sized-font flag. Weight, italic and
// pitch come from the matched face, not from the font that was loaded.
void UI_FontPropertyPage::StoreToStyle(Style& style) {
    const std::optional<UI_FontDescription> font = ChosenDescription();
    if (!font)
        return;
    style.SetString(style_attr::FontFace, font->faceName);
    style.SetLong(style_attr::Italic, font->italic);
    style.SetLong(style_attr::Underline, font->underline);
    style.SetLong(style_attr::StrikeThrough, font->strikeOut);
    style.SetLong(style_attr::FontWeight, font->weight);
    style.SetUShort(style_attr::FontFamily, font->pitchAndFamily);
    // The pixel height goes back to whole points before being stored: at 96 pixels per inch, 16
    // pixels are stored as 12 points' worth of micrometres.
    style.SetMeasure(style_attr::FontSize,
                     source_->PixelsToPoints(font->height) * kMicrometresPerPoint);
    style.SetLong(style_attr::SizedFontField, flag);
}

// Replaces the list, leaving it empty for an empty face name. Height, width, underline and
// strike-out stay 0 in the entries; ChosenDescription fills them in on its own copy.
void UI_FontPropertyPage::EnumerateStyles(const std::string& face) {
    faceStyles_.clear();
    if (face.empty())
        return;
    for (const FontFaceInfo& info : source_->Faces(face)) {
        if (faceStyles_.size() >= kMaxFaceStyles)
            break;
        UI_FontDescription font;
        font.faceName = info.family;
        font.weight = info.weight;
        font.italic = info.italic;
        font.pitchAndFamily = info.pitchAndFamily;
        faceStyles_.push_back({info.style, font});
    }
}

void UI_FontPropertyPage::FillStyleCombo() {
    auto* combo = static_cast<QComboBox*>(Control(kStyleId));
    if (combo == nullptr)
        return;
    combo->clear();
    for (const FaceStyle& style : faceStyles_)
        combo->addItem(wq::ToQString(style.name));
    // The first style is selected by default, so a newly picked face has a style at once. An empty
    // list gets -1, no selection.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Shows the chosen font two points larger than its size, and hides the sample when the controls do
// not describe a font.
void UI_FontPropertyPage::UpdateSample() {
    auto* sample = static_cast<QLabel*>(Control(kSampleId));
    if (sample == nullptr)
        return;
    const std::optional<UI_FontDescription> font = ChosenDescription(2);
    if (!font || font->height <= 0) {
        sample->hide();
        return;
    }
    QFont shown(wq::ToQString(font->faceName));
    // The height is already in pixels, so a point size would scale it a second time. Qt requires a
    // pixel size above 0, which the test above ensures.
    shown.setPixelSize(font->height);
    // Qt's font weights run from 1 to 1000, so a weight of 0 is shown as 1.
    shown.setWeight(static_cast<QFont::Weight>(std::clamp(font->weight, 1, 1000)));
    shown.setItalic(font->italic != 0);
    shown.setUnderline(font->underline != 0);
    shown.setStrikeOut(font->strikeOut != 0);
    sample->setFont(shown);
    sample->show();
}

void UI_FontPropertyPage::BuildControls() {
    AddLabel(UT_LoadStringOrEmpty(20601), QRect(10, 8, 170, 18));
    auto* faces = AddCombo(kFaceId, QRect(10, 26, 170, 24), {}, true);
    for (const std::string& family : source_->Families())
        faces->addItem(wq::ToQString(family));
    AddLabel(UT_LoadStringOrEmpty(20602), QRect(190, 8, 120, 18));
    // The style list starts empty because it depends on the face; FillStyleCombo fills it.
    AddCombo(kStyleId, QRect(190, 26, 120, 24), {});
    AddLabel(UT_LoadStringOrEmpty(20603), QRect(320, 8, 70, 18));
    std::vector<std::string> sizes;
    for (int size : kSizes)
        sizes.push_back(std::to_string(size));
    AddCombo(kSizeId, QRect(320, 26, 70, 24), sizes, true);
    AddBox(UT_LoadStringOrEmpty(20604), QRect(10, 62, 170, 96));
    AddCheck(kStrikeOutId, UT_LoadStringOrEmpty(20605), QRect(20, 82, 150, 20));
    AddCheck(kUnderlineId, UT_LoadStringOrEmpty(20606), QRect(20, 106, 150, 20));
    AddCheck(kFlagId, UT_LoadStringOrEmpty(20607), QRect(20, 130, 150, 20));
    AddBox(UT_LoadStringOrEmpty(20608), QRect(190, 62, 200, 196));
    QLabel* sample = AddLabel(UT_LoadStringOrEmpty(20609), QRect(200, 82, 180, 166), kSampleId);
    sample->setAlignment(Qt::AlignCenter);
}

void UI_FontPropertyPage::OnInitDialog() {
    // The fields may have been loaded earlier, so the list and controls are brought up to date
    // before the sample reads them.
    FillStyleCombo();
    (void)UpdateData(false);
    UpdateSample();
    auto* faces = static_cast<QComboBox*>(Control(kFaceId));
    faces->setFocus();
    // The activated signal comes from the user's choice and not from setCurrentIndex, so refilling
    // the style list does not set off these handlers.
    connect(faces, &QComboBox::activated, this, [this, faces](int index) {
        const QString face = faces->itemText(index);
        if (!face.isEmpty()) {
            // The new face's styles go into the list before UpdateData reads it; otherwise
            // styleName would still name a style of the previous face.
            EnumerateStyles(face.toStdString());
            FillStyleCombo();
        }
        (void)UpdateData(true);
        faceName = face.toStdString();
        UpdateSample();
    });
    auto* sizes = static_cast<QComboBox*>(Control(kSizeId));
    connect(sizes, &QComboBox::activated, this, [this, sizes](int index) {
        (void)UpdateData(true);
        sizeText = sizes->itemText(index).toStdString();
        UpdateSample();
    });
    connect(static_cast<QComboBox*>(Control(kStyleId)), &QComboBox::activated, this,
            [this] { UpdateSample(); });
    for (uint32_t id : {kStrikeOutId, kUnderlineId})
        connect(static_cast<QCheckBox*>(Control(id)), &QCheckBox::clicked, this,
                [this] { UpdateSample(); });
    // The sample does not depend on this flag, so reading the controls is enough.
    connect(static_cast<QCheckBox*>(Control(kFlagId)), &QCheckBox::clicked, this,
            [this] { (void)UpdateData(true); });
}

// The same list serves both directions, with the exchange deciding which way values move. A
// control added to the page needs its line here to be both shown and read.
void UI_FontPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.Text(kFaceId, faceName);
    exchange.Text(kSizeId, sizeText);
    exchange.Text(kStyleId, styleName);
    exchange.Check(kStrikeOutId, strikeOut);
    exchange.Check(kUnderlineId, underline);
    exchange.Check(kFlagId, flag);
}
