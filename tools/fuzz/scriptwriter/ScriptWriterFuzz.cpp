// Writes a page whose document title, printer name, page name, font name, comment, image path
// and text letter come from arbitrary bytes, runs it through the engine and checks that the
// texts arrive as themselves (control characters as blanks) and that nothing is drawn: no text
// from a book or a printer can add a statement to the script.

#include "rd/ScriptRun.h"
#include "rd/ScriptWriterDevice.h"

#include "Rendara/Rendara.h"
#include "RendaraUtility/RdScriptString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kDevice = "fuzzwriter";
constexpr std::size_t kMaxText = 2048;

std::string expectedTitle;
std::string expectedPrinter;

int Open(RD_DeviceDescription* d) {
    for (const auto& [key, expected] :
         {std::pair<const char*, std::string*>{"document_name", &expectedTitle},
          {"device_name", &expectedPrinter}}) {
        const char* text = nullptr;
        if (!RD_get_dev_param(key, 1, &text) || text == nullptr || *expected != text) {
            std::abort();
        }
    }
    d->pixelFormat = RD_PIXEL_RGB24;
    return 1;
}

int Step(RD_DeviceDescription*) {
    return 1;
}

// Nothing may be drawn: every pixel stays white.
int Row(RD_DeviceDescription* d, const uint8_t* pixels, int32_t) {
    for (int32_t i = 0; i < d->columns * 3; ++i) {
        if (pixels[i] != 255) {
            std::abort();
        }
    }
    return 1;
}

// The input cut at zero bytes into at most `count` texts.
std::vector<std::string> Texts(const uint8_t* data, std::size_t size, std::size_t count) {
    std::vector<std::string> texts(count);
    std::size_t part = 0;
    for (std::size_t i = 0; i < size && part < count; ++i) {
        if (data[i] == 0) {
            ++part;
        } else if (texts[part].size() < kMaxText) {
            texts[part] += static_cast<char>(data[i]);
        }
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        RD_init(0);
        RD_register_raster_output_device(kDevice, "screen", Open, Step, Row, Step, Step);
        return true;
    }();
    (void)started;

    const std::vector<std::string> texts = Texts(data, size, 6);
    const std::string& title = texts[0];
    const std::string& printer = texts[1];
    // The engine refuses relative paths in a script from memory and paths through "..": the
    // path stays absolute and below a folder that does not exist.
    std::string path = "/nonexistent-fuzz/" + texts[3];
    std::replace(path.begin(), path.end(), '.', '_');
    expectedTitle = ScriptLineText(title);
    expectedPrinter = ScriptLineText(printer);

    std::ostringstream out;
    ScriptWriterDevice device(out);
    device.BeginDevice(kDevice);
    device.SetDocumentName(title);
    device.SetStringParam("device_name", printer);
    device.SetDoubleParam("resolution", 25.4);
    device.EndDevice();
    device.BeginDocument(4000, 4000);
    device.BeginPage(texts[2]);
    device.WriteComment(texts[4]);
    device.OpResetObjects();
    device.SetClipDepth(0);
    device.OpFont("F" + texts[5].substr(0, 200));
    device.OpText(title.size() >= 2 ? static_cast<char16_t>(static_cast<uint8_t>(title[0]) |
                                                            static_cast<uint8_t>(title[1]) << 8)
                                    : u'x');
    device.RectPath(0, 0, 4000, 4000);
    device.OpMakeClip();
    device.OpImage(path, 0, false);
    device.SlotToPage();
    device.EndPage();
    device.EndDocument();

    if (!RunScriptText(out.str())) {
        std::abort();
    }
    return 0;
}
