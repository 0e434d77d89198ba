/*
 * Answers printer questions through CUPS: the default paper and resolution of a queue, the name of
 * its driver, and the list of queues. DefaultMedia and DriverInfo look a destination up afresh on
 * each call, and DefaultMedia then asks for the printer's details, from which both the paper and
 * the resolution are read. What CUPS allocates is held in unique_ptr handles, so early returns
 * release it too. The class keeps no state between calls, and callers reach its one instance
 * through WU_SystemPrinters.
 */
#include "WindowsUtility/WU_PrinterQuery.h"

#include "WindowsUtility/WU_WindowsUtilityError.h"

#include <cups/cups.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct DestinationFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
// The count travels with the pointer because cupsFreeDests needs the length of the array to
// release the names and options of its entries.
struct DestinationListFree {
    int count = 0;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};
struct DestinationInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestinationHandle = std::unique_ptr<cups_dest_t, DestinationFree>;
using DestinationInfoHandle = std::unique_ptr<cups_dinfo_t, DestinationInfoFree>;

constexpr double CentimetresPerInch = 2.54;

// The printer's default resolution, in pixels per inch; 0 when it names none.
int32_t DefaultResolution(cups_dest_t* dest, cups_dinfo_t* info) {
    // The attribute belongs to info, so it is not freed here and must not be used after info is
    // gone.
    ipp_attribute_t* attribute =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (attribute == nullptr || ippGetValueTag(attribute) != IPP_TAG_RESOLUTION) {
        return 0;
    }
    int yResolution = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int xResolution = ippGetResolution(attribute, 0, &yResolution, &units);
    // A resolution per centimetre is converted and rounded to the nearest whole number: 118 per cm
    // gives 299.72, plus 0.5, cut to 300.
    if (units == IPP_RES_PER_CM) {
        return static_cast<int32_t>(xResolution * CentimetresPerInch + 0.5);
    }
    return xResolution;
}

class CupsPrinters : public WU_PrinterQuery {
public:
    UT_TypedError DefaultMedia(std::string_view destination, WU_PrinterMedia& media) override {
        const std::string name(destination);
        // The copy in name supplies the terminating null that a string_view need not have. A null
        // name asks CUPS for the default destination.
        DestinationHandle dest(
            cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
        if (dest == nullptr) {
            return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
        }
        DestinationInfoHandle info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
        if (info == nullptr) {
            return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
        }
        // CUPS states sizes and margins in hundredths of a millimetre, so A4 is 21000 by 29700.
        // The figures are passed on in that unit.
        cups_size_t size{};
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), 0, &size) == 0) {
            return WU_WindowsUtilityError(WU_WindowsUtilityError::NoMedia);
        }
        WU_PrinterMedia found;
        found.name = size.media;
        found.width = size.width;
        found.length = size.length;
        found.left = size.left;
        found.right = size.right;
        found.top = size.top;
        found.bottom = size.bottom;
        found.pixelsPerInch = DefaultResolution(dest.get(), info.get());
        // Assigned only after the last check, so media keeps its old contents on failure.
        media = found;
        return UT_TypedError::Ok();
    }

    UT_TypedError DriverInfo(std::string_view destination, WU_PrinterDriver& driver) override {
        const std::string name(destination);
        DestinationHandle dest(
            cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
        // The model comes from the options delivered with the destination, so no cupsCopyDestInfo
        // call is needed. The string belongs to dest and is valid only while dest lives.
        const char* model = dest == nullptr ? nullptr
                                            : cupsGetOption("printer-make-and-model",
                                                            dest->num_options, dest->options);
        if (model == nullptr || *model == '\0') {
            return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
        }
        driver.name = model;
        driver.path = model;
        return UT_TypedError::Ok();
    }

    std::vector<WU_PrinterDestination> Destinations() override {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        // Takes ownership before the vector grows, so the array is released even if an allocation
        // below throws.
        const std::unique_ptr<cups_dest_t, DestinationListFree> owned(dests,
                                                                      DestinationListFree{count});
        std::vector<WU_PrinterDestination> found;
        for (int i = 0; i < count; ++i) {
            const cups_dest_t& dest = dests[i];
            // The reference stays valid because found does not grow again until the next pass.
            WU_PrinterDestination& entry = found.emplace_back();
            entry.name = dest.name != nullptr ? dest.name : "";
            // An instance is the queue with options of its own, named as lp names it.
            if (dest.instance != nullptr) {
                entry.name += std::string("/") + dest.instance;
            }
            entry.isDefault = dest.is_default != 0;
            for (int k = 0; k < dest.num_options; ++k) {
                const cups_option_t& option = dest.options[k];
                if (option.name != nullptr && option.value != nullptr) {
                    entry.options.emplace(option.name, option.value);
                }
            }
        }
        return found;
    }
};

} // namespace

WU_PrinterQuery& WU_SystemPrinters() {
    static CupsPrinters printers;
    return printers;
}
