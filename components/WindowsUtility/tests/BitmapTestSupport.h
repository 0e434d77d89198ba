#pragma once

#include "Utility/UT_ApplicationServices.h"
#include "WindowsUtility/WU_Raster.h"

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a plain bitmap file with a 40-byte header, a full colour table below 16 bits
// (grey levels) and rows of `fill`.
std::vector<uint8_t> MakeBitmapFile(int32_t width, int32_t height, int bits, uint8_t fill = 0x5A);

// Message boxes recorded instead of shown.
class RecordingApplication : public UT_ApplicationServices {
public:
    RecordingApplication() { previous_ = UT_InstallApplicationServices(this); }
    ~RecordingApplication() override { UT_InstallApplicationServices(previous_); }
    RecordingApplication(const RecordingApplication&) = delete;
    RecordingApplication& operator=(const RecordingApplication&) = delete;

    bool HasApplication() const override { return true; }
    std::optional<std::string> LoadString(uint32_t) override { return std::nullopt; }
    UT_MessageAnswer ShowMessageBox(UT_MessageKind, std::string_view text) override {
        shown.emplace_back(text);
        return UT_MessageAnswer::Ok;
    }
    bool SetStatusPaneText(const void*, int, std::string_view) override { return false; }

    std::vector<std::string> shown;

private:
    UT_ApplicationServices* previous_ = nullptr;
};

// A target that records the bands it is asked to draw.
class RecordingTarget : public WU_RasterTarget {
public:
    struct Call {
        UT_IntRect destination;
        WU_DibBand band;
    };
    void StretchBand(const UT_IntRect& destination, const WU_DibBand& band) override {
        calls.push_back({destination, band});
    }
    std::vector<Call> calls;
};

class RecordingWindow : public WU_RasterWindow {
public:
    void ValidateRect(const UT_IntRect& rect) override { validated.push_back(rect); }
    std::vector<UT_IntRect> validated;
};

// 4-byte red, green, blue, unused pixels of one colour.
std::vector<uint8_t> RgbxPixels(size_t count, uint8_t r, uint8_t g, uint8_t b);
