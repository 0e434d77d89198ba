/*
 * Builds a device mode from the defaults a print server lists for a printer. CreateDevModeService
 * finds the printer by name, fills in its default paper and gives the service its own copy of the
 * entry. The caller then sets the driver and the current device mode; OffersUpdate has to run
 * before GetDevMode, because it works out and keeps the mode that GetDevMode hands back. Option
 * texts are translated through small keyword tables, and a text missing from its table leaves the
 * field alone.
 */
#include "pr/DestinationDevModeService.h"

#include <cups/cups.h>

#include <charconv>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view kMakeAndModel = "printer-make-and-model";
constexpr std::size_t kDeviceNameBytes = DevModeBuffer::kDeviceNameLength - 1;
// Ten metres, in hundredths of a millimetre: beyond any sheet or roll a printer reports.
constexpr int kLongestSide = 1000000;
constexpr int kHighestResolution = 9600;
constexpr double kCentimetresPerInch = 2.54;

// The whole text has to be a number: an empty text, "600x" or a value beyond int gives none. A
// minus sign is accepted, so the caller checks the range.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct Keyword {
    std::string_view name;
    int32_t value;
};

std::optional<int32_t> Lookup(std::string_view name, std::span<const Keyword> keywords) {
    for (const Keyword& keyword : keywords) {
        if (keyword.name == name) {
            return keyword.value;
        }
    }
    return std::nullopt;
}

constexpr Keyword kSides[] = {
    {"one-sided", 1}, {"two-sided-long-edge", 2}, {"two-sided-short-edge", 3}};
constexpr Keyword kColourModes[] = {
    {"monochrome", 1}, {"process-monochrome", 1}, {"bi-level", 1}, {"color", 2}};
// Portrait, landscape, reverse landscape, reverse portrait.
constexpr Keyword kOrientations[] = {{"3", 1}, {"4", 2}, {"5", 2}, {"6", 1}};
// Draft, normal and high, as the negative quality classes of a device mode.
constexpr Keyword kQualities[] = {{"3", -1}, {"4", -3}, {"5", -4}};

// The paper named by a media keyword, a paper name or a legacy name.
void WritePaper(DevModeBuffer& mode, const std::string& media) {
    // Tries the self-describing name first ("iso_a4_210x297mm"), then the PPD name ("A4"), then
    // the legacy one ("iso-a4").
    pwg_media_t* paper = pwgMediaForPWG(media.c_str());
    if (paper == nullptr) {
        paper = pwgMediaForPPD(media.c_str());
    }
    if (paper == nullptr) {
        paper = pwgMediaForLegacy(media.c_str());
    }
    if (paper == nullptr || paper->width <= 0 || paper->length <= 0 ||
        paper->width > kLongestSide || paper->length > kLongestSide) {
        return;
    }
    // Hundredths of a millimetre to tenths.
    mode.SetField(DevModeField::PaperWidth, paper->width / 10);
    // A4, 21000 by 29700, becomes 2100 by 2970. A side above 327670 passes the check above but is
    // clamped to 32767 by SetField.
    mode.SetField(DevModeField::PaperLength, paper->length / 10);
    // The form's usual name ("A4"): a name the server made from the size alone has none.
    const pwg_media_t* form = pwgMediaForSize(paper->width, paper->length);
    // If neither entry has a PPD name, the media text itself becomes the form name.
    const char* formName = form != nullptr && form->ppd != nullptr ? form->ppd : paper->ppd;
    mode.SetFormName(formName != nullptr ? std::string_view(formName) : media);
}

// "600dpi", "600x1200dpi" or the same in dots per centimetre.
void WriteResolution(DevModeBuffer& mode, std::string_view text) {
    double scale = 1.0;
    if (text.ends_with("dpi")) {
        text.remove_suffix(3);
    } else if (text.ends_with("dpcm")) {
        text.remove_suffix(4);
        scale = kCentimetresPerInch;
    } else {
        return;
    }
    // Without an "x", substr takes the whole text and the one number serves both directions.
    const std::size_t cross = text.find('x');
    const std::optional<int> across = WholeNumber(text.substr(0, cross));
    const std::optional<int> down =
        cross == std::string_view::npos ? across : WholeNumber(text.substr(cross + 1));
    // Compared in floating point before converting: a count of dots per centimetre near the top
    // of int has no int number of dots per inch.
    const auto perInch = [scale](int dots) { return dots * scale + 0.5; };
    // The limit is 9601 because the half is already added: 9600dpi gives 9600.5 and passes,
    // 9601dpi gives 9601.5 and is dropped. One bad side drops both, so the two fields are written
    // together or not at all.
    if (!across || !down || *across <= 0 || *down <= 0 ||
        perInch(*across) >= kHighestResolution + 1 || perInch(*down) >= kHighestResolution + 1) {
        return;
    }
    // The added half makes the cast round to nearest: 118dpcm is 299.72, or 300.22 with the half,
    // and is stored as 300.
    mode.SetField(DevModeField::PrintQuality, static_cast<int32_t>(perInch(*across)));
    mode.SetField(DevModeField::YResolution, static_cast<int32_t>(perInch(*down)));
}

} // namespace

DestinationDevModeService::DestinationDevModeService(WU_PrinterDestination destination)
    : destination_(std::move(destination)) {}

// Anything that is no readable device mode leaves the current one empty, and Updated then starts
// from a fresh header.
void DestinationDevModeService::SetDevMode(const ByteArrayVariant& devMode) {
    std::optional<std::vector<uint8_t>> bytes;
    BufferFromByteArray(devMode, bytes);
    if (!bytes || !current_.SetFrom(*bytes)) {
        current_.Clear();
    }
}

ByteArrayVariant DestinationDevModeService::GetDevMode() {
    ByteArrayVariant variant;
    ByteArrayFromBuffer(variant, offered_.Bytes());
    return variant;
}

// The text must match exactly; DriverAccepted in DevModeService.cpp tries other spellings by
// calling SetDriver again.
bool DestinationDevModeService::AcceptsDriver() {
    return driver_ == destination_.Option(kMakeAndModel);
}

// The comparison covers every byte, driver data included, so a mode that already holds all the
// defaults brings no offer.
bool DestinationDevModeService::OffersUpdate() {
    offered_ = Updated(current_);
    return !(offered_ == current_);
}

DevModeBuffer DestinationDevModeService::Updated(const DevModeBuffer& current) const {
    DevModeBuffer mode = current;
    // With an unreadable header SetField would refuse each write below, so a fresh header has to
    // be in place first.
    if (DevModeBuffer::BlockSize(mode.Bytes()) == 0) {
        mode = DevModeBuffer::ForPrinter(destination_.name, {});
    }
    mode.SetDeviceName(destination_.name);
    const std::string_view media = destination_.Option("media");
    if (!media.empty()) {
        WritePaper(mode, std::string(media));
    }
    if (const auto sides = Lookup(destination_.Option("sides"), kSides)) {
        mode.SetField(DevModeField::Duplex, *sides);
    }
    if (const auto colour = Lookup(destination_.Option("print-color-mode"), kColourModes)) {
        mode.SetField(DevModeField::Colour, *colour);
    }
    if (const auto turn = Lookup(destination_.Option("orientation-requested"), kOrientations)) {
        mode.SetField(DevModeField::Orientation, *turn);
    }
    const std::string_view resolution = destination_.Option("printer-resolution");
    // Resolution and quality class share the PrintQuality field, as positive and negative values,
    // so only one is used. A resolution wins even when WriteResolution cannot read it; the class
    // is not tried then.
    if (!resolution.empty()) {
        WriteResolution(mode, resolution);
    } else if (const auto quality = Lookup(destination_.Option("print-quality"), kQualities)) {
        mode.SetField(DevModeField::PrintQuality, *quality);
    }
    return mode;
}

const WU_PrinterDestination* FindDestination(const std::vector<WU_PrinterDestination>& printers,
                                             std::string_view device) {
    // A device name of exactly 31 bytes may be a longer name that was cut, so it also matches by
    // its start; any other length must match in full. The first match in list order wins.
    for (const WU_PrinterDestination& printer : printers) {
        const bool named = device.empty()
                               ? printer.isDefault
                               : printer.name == device || (device.size() == kDeviceNameBytes &&
                                                            printer.name.starts_with(device));
        if (named) {
            return &printer;
        }
    }
    return nullptr;
}

std::optional<WU_PrinterDestination> ListedPrinter(WU_PrinterQuery& printers,
                                                   std::string_view device) {
    const std::vector<WU_PrinterDestination> list = printers.Destinations();
    const WU_PrinterDestination* found = FindDestination(list, device);
    if (found == nullptr) {
        return std::nullopt;
    }
    // Copied because the pointer leads into the local list, which ends with this call.
    WU_PrinterDestination printer = *found;
    WU_PrinterMedia media;
    if (printer.Option("media").empty() && printers.DefaultMedia(printer.name, media).IsOk() &&
        !media.name.empty()) {
        // Replaces an entry that is present but empty, which a plain insert would keep.
        printer.options.insert_or_assign("media", media.name);
    }
    return printer;
}

std::unique_ptr<DevModeServiceDriver> CreateDevModeService(WU_PrinterQuery& printers,
                                                           std::string_view device) {
    std::optional<WU_PrinterDestination> printer = ListedPrinter(printers, device);
    if (!printer) {
        return nullptr;
    }
    return std::make_unique<DestinationDevModeService>(std::move(*printer));
}
