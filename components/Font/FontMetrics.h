#pragma once

#include "Font/CharMetrics.h"
#include "Font/FontHandles.h"
#include "Font/FontMatcher.h"
#include "Font/FontSpec.h"
#include "Font/KerningTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

// The metrics of one face as fractions of its em, read once and kept by the font cache; sizes
// apply by multiplication, so one entry serves every size. Character widths and kerning pairs
// are read from the face when first asked for and kept, so a font costs only what the text in
// it uses. Not for use from more than one thread.
//
// The font-wide values follow the usual reading of the OS/2 and hhea tables: ascent and descent
// are the typographic ones, the height is the Windows ascent plus descent, the external leading
// whatever of the hhea line gap that height does not already cover.
class FontMetrics {
public:
    // The chosen face for the request; null when FreeType cannot read it as a scalable font.
    static std::shared_ptr<FontMetrics> Open(const FontChoice& choice, const FontRequest& request,
                                             std::shared_ptr<font_detail::FreeTypeLibrary> library);
    // Metrics with no face behind them, for when not even the substitute face can be had: every
    // character is the default character, the height one em.
    static std::shared_ptr<FontMetrics> Faceless(const FontRequest& request);

    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // The character's own metrics when the face maps it, else those of the face's .notdef glyph.
    const CharMetrics& GetCharMetrics(char16_t code) const {
        const Page* page = pages_[code >> 8].get();
        if (page && (*page)[code & 0xFF].measured)
            return (*page)[code & 0xFF].metrics;
        return MeasureSlot(code);
    }
    // The same for a character of any plane: one beyond the basic plane (the character of a
    // surrogate pair) is measured by its own glyph when the face maps it.
    const CharMetrics& GetCodePointMetrics(char32_t code) const;
    int32_t GetEmSquare() const { return em_; }
    double GetAscent() const { return ascent_; }
    // Negative for faces that reach below the baseline.
    double GetDescent() const { return descent_; }
    int32_t GetWeight() const { return weight_; }
    double GetMacLineGap() const { return macLineGap_; }
    double GetXHeight() const { return xHeight_; }
    double GetCapHeight() const { return capHeight_; }
    double GetExternalLeading() const { return externalLeading_; }
    double GetHeight() const { return height_; }
    // True when the face carries kerning, in its positioning table or its legacy kern table.
    bool HasKerningPairs() const { return hasKerning_; }
    // The kerning of the pair as a fraction of the em; 0 for a pair the face does not kern.
    double GetKerning(char16_t first, char16_t second) const {
        if (!hasKerning_)
            return 0.0;
        if (const std::optional<int32_t> amount = kerning_.Find(first, second))
            return *amount / static_cast<double>(em_);
        return KernSlow(first, second);
    }

    // Names from the face's name table: family, face ("Family Bold"), style and the unique full
    // name. All empty for faceless metrics.
    const std::string& GetFamilyName() const { return familyName_; }
    const std::string& GetFaceName() const { return faceName_; }
    const std::string& GetStyleName() const { return styleName_; }
    const std::string& GetFullName() const { return fullName_; }
    // The name to hand the engine's load_font so that it draws with this face.
    const std::string& GetEngineFontName() const { return choice_.engineName; }
    const std::string& GetFontFile() const { return choice_.file; }
    const FontRequest& GetRequest() const { return request_; }

private:
    struct Slot {
        CharMetrics metrics;
        bool measured = false;
    };
    using Page = std::array<Slot, 256>;

    FontMetrics(const FontChoice& choice, const FontRequest& request);
    void ReadFontWide();
    void ReadNames();
    CharMetrics Measure(char32_t code) const;
    const CharMetrics& MeasureSlot(char16_t code) const;
    double KernSlow(char16_t first, char16_t second) const;
    int32_t ShapeKerning(char16_t first, char16_t second) const;

    // Declared first, so that it is released after the face.
    std::shared_ptr<font_detail::FreeTypeLibrary> library_;
    font_detail::FaceHandle face_;
    font_detail::HbFontHandle hbFont_;
    font_detail::HbBufferHandle hbBuffer_;
    FontChoice choice_;
    FontRequest request_;

    int32_t em_ = 0;
    double ascent_ = 1.0;
    double descent_ = 0.0;
    int32_t weight_ = 400;
    double macLineGap_ = 0.0;
    double xHeight_ = 0.0;
    double capHeight_ = 0.0;
    double externalLeading_ = 0.0;
    double height_ = 1.0;
    bool hasKerning_ = false;
    std::string familyName_;
    std::string faceName_;
    std::string styleName_;
    std::string fullName_;

    mutable std::array<std::unique_ptr<Page>, 256> pages_;
    // Characters beyond the basic plane, which texts hold few of.
    mutable std::unordered_map<char32_t, CharMetrics> beyond_;
    mutable KerningTable kerning_;
};
