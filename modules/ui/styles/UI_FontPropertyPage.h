#pragma once

#include "Font/FontEnumerator.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "ui/styles/UI_PropertyPage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A font as the font page handles it: the face and its look, the height in display pixels.
struct UI_FontDescription {
    std::string faceName;
    int32_t height = 0;
    int32_t width = 0;
    int32_t weight = 0;
    int32_t italic = 0;
    int32_t underline = 0;
    int32_t strikeOut = 0;
    uint16_t pitchAndFamily = 0;

    friend bool operator==(const UI_FontDescription&, const UI_FontDescription&) = default;
};

// Where the font page finds fonts: the families and faces offered, and the display's
// resolution that sizes are turned into pixels with. The program's source lists fontconfig's
// outline faces at the screen's resolution; tests give their own.
class UI_FontSource {
public:
    virtual ~UI_FontSource();
    virtual std::vector<std::string> Families() const = 0;
    virtual std::vector<FontFaceInfo> Faces(const std::string& family) const = 0;
    // Pixels per inch along the vertical.
    virtual int DotsPerInch() const = 0;

    // Whole pixels of a size in points, and whole points of a height in pixels, each rounded
    // half away from zero.
    int32_t PointsToPixels(double points) const;
    int32_t PixelsToPoints(int32_t pixels) const;

private:
    WU_DeviceContext Screen() const;
};

// The fonts fontconfig holds, at the screen device context's resolution (96 without one).
class UI_SystemFontSource : public UI_FontSource {
public:
    std::vector<std::string> Families() const override;
    std::vector<FontFaceInfo> Faces(const std::string& family) const override;
    int DotsPerInch() const override;
};

// A style's character attributes (face, size, weight, italic, underline, strike-out, pitch and
// the sized-font flag), chosen from the fonts the display offers. Storing needs a face and
// style that are offered: otherwise the page stores nothing and the style keeps its font.
class UI_FontPropertyPage : public UI_PropertyPage {
public:
    static constexpr uint32_t kTemplate = 206;
    static constexpr uint32_t kFaceId = 1157;
    static constexpr uint32_t kSizeId = 1159;
    static constexpr uint32_t kStyleId = 1158;
    static constexpr uint32_t kStrikeOutId = 1161;
    static constexpr uint32_t kUnderlineId = 1162;
    static constexpr uint32_t kFlagId = 1292;
    static constexpr uint32_t kSampleId = 1160;
    // A face lists at most this many styles.
    static constexpr size_t kMaxFaceStyles = 4;
    // The sizes offered, in points.
    static constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 26, 28, 36, 48, 72, 100};

    struct FaceStyle {
        std::string name;
        UI_FontDescription description;
    };

    // The source is the system's when none is given.
    explicit UI_FontPropertyPage(std::shared_ptr<const UI_FontSource> source = nullptr,
                                 uint32_t captionId = 0);
    ~UI_FontPropertyPage() override;

    void LoadFromStyle(const Style* style) override;
    void StoreToStyle(Style& style) override;
    // Forgets the loaded font (the face, size and style shown stay), then Refresh.
    void Reset() override;
    // The controls' values read whole, and a size that is a whole number of points above 0.
    bool Validate() override;
    void Refresh() override;

    // The font chosen by the face, style and size shown, with underline and strike-out as
    // checked, `extraPoints` added to the size; none when the face offers no such style or the
    // size is not a whole number above 0.
    std::optional<UI_FontDescription> ChosenDescription(int extraPoints = 0);
    const std::vector<FaceStyle>& FaceStyles() const { return faceStyles_; }
    const std::optional<UI_FontDescription>& LoadedDescription() const { return loaded_; }

    std::string faceName;
    std::string sizeText;
    std::string styleName;
    int32_t strikeOut = 0;
    int32_t underline = 0;
    int32_t flag = 0;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(UI_DataExchange& exchange) override;

private:
    void EnumerateStyles(const std::string& face);
    void FillStyleCombo();
    void UpdateSample();

    std::shared_ptr<const UI_FontSource> source_;
    std::vector<FaceStyle> faceStyles_;
    std::optional<UI_FontDescription> loaded_;
};
