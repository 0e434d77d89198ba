#include "Font/FontMetrics.h"

#include "Utility/UT_Utf8.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace {

constexpr FT_Int32 kUnscaledOutline =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;

// Kerning is asked of the shaper one pair at a time with every feature that could change the
// glyphs turned off, so that two characters stay two glyphs.
constexpr std::array<hb_feature_t, 7> kPairFeatures{{
    {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'c', 'm', 'p'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'o', 'c', 'l'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
}};

bool IsSurrogate(char16_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

// The top of a glyph's outline in font units; 0 when the face does not map the character.
double GlyphTop(FT_Face face, char32_t code) {
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    if (glyph == 0 || FT_Load_Glyph(face, glyph, kUnscaledOutline) != 0)
        return 0;
    return static_cast<double>(face->glyph->metrics.horiBearingY);
}

bool HasKernFeature(hb_face_t* face) {
    constexpr unsigned kChunk = 32;
    std::array<hb_tag_t, kChunk> tags{};
    unsigned start = 0;
    for (;;) {
        unsigned count = kChunk;
        const unsigned total =
            hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, start, &count, tags.data());
        for (unsigned i = 0; i < count; ++i)
            if (tags[i] == HB_TAG('k', 'e', 'r', 'n'))
                return true;
        start += count;
        if (count == 0 || start >= total)
            return false;
    }
}

bool HasLegacyKernTable(hb_face_t* face) {
    const font_detail::HbBlobHandle table(
        hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n')));
    return table && hb_blob_get_length(table.get()) > 0;
}

// A name-table string as UTF-8: Windows names are UTF-16 big-endian, Macintosh Roman names keep
// their ASCII and show anything else as '?'.
std::string DecodeName(const FT_SfntName& name) {
    if (name.platform_id == TT_PLATFORM_MICROSOFT) {
        std::u16string units;
        for (FT_UInt i = 0; i + 1 < name.string_len; i += 2)
            units.push_back(static_cast<char16_t>((name.string[i] << 8) | name.string[i + 1]));
        return UT_Utf8FromUtf16(units);
    }
    std::string text;
    for (FT_UInt i = 0; i < name.string_len; ++i)
        text.push_back(name.string[i] < 0x80 ? static_cast<char>(name.string[i]) : '?');
    return text;
}

// The face's name of the given kind: US English Windows names first, then any Windows name,
// then a Macintosh Roman one; empty when the face has none.
std::string FindName(FT_Face face, FT_UShort nameId) {
    constexpr int kNoRank = 4;
    int bestRank = kNoRank;
    std::string best;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId)
            continue;
        int rank = kNoRank;
        if (name.platform_id == TT_PLATFORM_MICROSOFT &&
            (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4))
            rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 0 : 1;
        else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN)
            rank = 2;
        if (rank < bestRank) {
            bestRank = rank;
            best = DecodeName(name);
        }
    }
    return best;
}

} // namespace

FontMetrics::FontMetrics(const FontChoice& choice, const FontRequest& request)
    : choice_(choice), request_(request) {}

FontMetrics::~FontMetrics() = default;

std::shared_ptr<FontMetrics> FontMetrics::Faceless(const FontRequest& request) {
    std::shared_ptr<FontMetrics> metrics(new FontMetrics(FontChoice{}, request));
    metrics->weight_ = request.weight;
    return metrics;
}

std::shared_ptr<FontMetrics>
FontMetrics::Open(const FontChoice& choice, const FontRequest& request,
                  std::shared_ptr<font_detail::FreeTypeLibrary> library) {
    if (!library || !library->Get())
        return nullptr;
    std::shared_ptr<FontMetrics> metrics(new FontMetrics(choice, request));
    metrics->library_ = std::move(library);
    FT_Face face = nullptr;
    if (FT_New_Face(metrics->library_->Get(), choice.file.c_str(), choice.index, &face) != 0)
        return nullptr;
    metrics->face_.reset(face);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;

    const font_detail::HbBlobHandle blob(hb_blob_create_from_file_or_fail(choice.file.c_str()));
    if (blob) {
        // fontconfig's index carries a named instance of a variable face in its upper half,
        // which HarfBuzz takes apart from the face number.
        const font_detail::HbFaceHandle hbFace(
            hb_face_create(blob.get(), static_cast<unsigned>(choice.index) & 0xFFFFu));
        metrics->hasKerning_ = HasKernFeature(hbFace.get()) || HasLegacyKernTable(hbFace.get());
        metrics->hbFont_.reset(hb_font_create(hbFace.get()));
        const int em = face->units_per_EM;
        hb_font_set_scale(metrics->hbFont_.get(), em, em);
        metrics->hbBuffer_.reset(hb_buffer_create());
        if (!hb_buffer_allocation_successful(metrics->hbBuffer_.get()))
            metrics->hasKerning_ = false;
    }
    metrics->ReadFontWide();
    metrics->ReadNames();
    return metrics;
}

void FontMetrics::ReadFontWide() {
    FT_Face face = face_.get();
    em_ = face->units_per_EM;
    const double em = em_;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (os2 && os2->version == 0xFFFF)
        os2 = nullptr;

    const double hheaAscent = hhea ? hhea->Ascender : face->ascender;
    const double hheaDescent = hhea ? hhea->Descender : face->descender;
    const double hheaGap = hhea ? hhea->Line_Gap : 0;
    const double typoAscent = os2 ? os2->sTypoAscender : hheaAscent;
    const double typoDescent = os2 ? os2->sTypoDescender : hheaDescent;
    const double winAscent = os2 ? os2->usWinAscent : hheaAscent;
    const double winDescent = os2 ? os2->usWinDescent : -hheaDescent;

    ascent_ = typoAscent / em;
    descent_ = typoDescent / em;
    macLineGap_ = hheaGap / em;
    height_ = (winAscent + winDescent) / em;
    externalLeading_ =
        std::max(0.0, hheaGap - ((winAscent + winDescent) - (hheaAscent - hheaDescent))) / em;
    weight_ = os2 ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);

    // Faces before OS/2 version 2 do not record these; the outlines of x and H tell.
    const bool recorded = os2 && os2->version >= 2;
    const double xHeight = recorded && os2->sxHeight > 0 ? os2->sxHeight : GlyphTop(face, U'x');
    const double capHeight =
        recorded && os2->sCapHeight > 0 ? os2->sCapHeight : GlyphTop(face, U'H');
    xHeight_ = xHeight / em;
    capHeight_ = capHeight / em;
}

void FontMetrics::ReadNames() {
    FT_Face face = face_.get();
    familyName_ = FindName(face, TT_NAME_ID_FONT_FAMILY);
    if (familyName_.empty() && face->family_name)
        familyName_ = face->family_name;
    styleName_ = FindName(face, TT_NAME_ID_FONT_SUBFAMILY);
    if (styleName_.empty() && face->style_name)
        styleName_ = face->style_name;
    faceName_ = FindName(face, TT_NAME_ID_FULL_NAME);
    if (faceName_.empty())
        faceName_ = styleName_.empty() ? familyName_ : familyName_ + " " + styleName_;
    fullName_ = FindName(face, TT_NAME_ID_UNIQUE_ID);
    if (fullName_.empty())
        fullName_ = faceName_;
}

// A character the face does not map (and a lone surrogate) measures as the face's .notdef glyph,
// which is what the engine draws for it; only a face that cannot load that glyph falls back to
// the default character.
CharMetrics FontMetrics::Measure(char32_t code) const {
    if (!face_)
        return kDefaultCharMetrics;
    FT_Face face = face_.get();
    const FT_UInt glyph = code <= 0xFFFF && IsSurrogate(static_cast<char16_t>(code))
                              ? 0
                              : FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, glyph, kUnscaledOutline) != 0)
        return kDefaultCharMetrics;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    const double em = em_;
    CharMetrics metrics;
    metrics.a = static_cast<double>(m.horiBearingX) / em;
    metrics.b = static_cast<double>(m.width) / em;
    metrics.c = static_cast<double>(m.horiAdvance - m.horiBearingX - m.width) / em;
    metrics.ascent = ascent_;
    metrics.descent = descent_;
    // The code of a character beyond the basic plane is that of its pair's leading unit.
    metrics.code = static_cast<uint16_t>(code <= 0xFFFF ? code : 0xD7C0 + (code >> 10));
    return metrics;
}

const CharMetrics& FontMetrics::GetCodePointMetrics(char32_t code) const {
    if (code <= 0xFFFF)
        return GetCharMetrics(static_cast<char16_t>(code));
    const auto found = beyond_.find(code);
    if (found != beyond_.end())
        return found->second;
    return beyond_.emplace(code, Measure(code)).first->second;
}

const CharMetrics& FontMetrics::MeasureSlot(char16_t code) const {
    std::unique_ptr<Page>& page = pages_[code >> 8];
    if (!page)
        page = std::make_unique<Page>();
    Slot& slot = (*page)[code & 0xFF];
    slot.metrics = Measure(code);
    slot.measured = true;
    return slot.metrics;
}

double FontMetrics::KernSlow(char16_t first, char16_t second) const {
    const int32_t amount = ShapeKerning(first, second);
    kerning_.Insert(first, second, amount);
    return amount / static_cast<double>(em_);
}

int32_t FontMetrics::ShapeKerning(char16_t first, char16_t second) const {
    if (IsSurrogate(first) || IsSurrogate(second) || FT_Get_Char_Index(face_.get(), first) == 0 ||
        FT_Get_Char_Index(face_.get(), second) == 0)
        return 0;
    hb_buffer_t* buffer = hbBuffer_.get();
    hb_buffer_clear_contents(buffer);
    const std::array<uint16_t, 2> pair{first, second};
    hb_buffer_add_utf16(buffer, pair.data(), 2, 0, 2);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(hbFont_.get(), buffer, kPairFeatures.data(), kPairFeatures.size());
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    if (count != 2 || info[0].cluster != 0)
        return 0;
    // How far the second glyph moved from where the first one's own advance would put it: the
    // positioning table moves it through the first glyph's advance, while the shaper applies a
    // legacy kern table half there and half as the second glyph's offset.
    return position[0].x_advance - hb_font_get_glyph_h_advance(hbFont_.get(), info[0].codepoint) +
           position[1].x_offset;
}
