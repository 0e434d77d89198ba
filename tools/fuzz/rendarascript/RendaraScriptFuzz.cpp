// Fuzz target of the engine's script language: the bytes are parsed alone, then run as a whole
// script and as a clip-art body through the engine. Raster output goes to a device that
// discards it; scripts cannot name a file to write, and the caller names none here.

#include "Rendara/Rendara.h"
#include "Rendara/Script/Limits.h"
#include "Rendara/Script/Parser.h"
#include "Rendara/Script/ScriptFailure.h"
#include "Rendara/ScriptParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

int Accept(RD_DeviceDescription*) {
    return 1;
}
int AcceptRow(RD_DeviceDescription*, const uint8_t*, int32_t) {
    return 1;
}

void ParseOnly(std::string_view text, rendara::script::SourceKind kind) {
    const rendara::script::Limits limits;
    try {
        rendara::script::Parser parser(text, limits, kind);
        rendara::script::Item item;
        while (parser.Next(item)) {
        }
    } catch (const rendara::script::ScriptFailure&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParseOnly(text, rendara::script::SourceKind::Script);
    ParseOnly(text, rendara::script::SourceKind::Body);

    RD_reset();
    RD_init(0);
    RD_register_raster_output_device("zeph_renderer", "screen", Accept, Accept, AcceptRow, Accept,
                                     Accept);
    // Small pages keep each run quick whatever box the input asks for.
    RD_set_dev_param("resolution", nullptr, 2.0);
    RD_set_dev_param("output_file", "/dev/null", 0.0);
    rendara::ParseOptions options;
    rendara::ParseResult result;
    (void)rendara::ParseScript(text, options, result);
    options.mode = rendara::ScriptMode::Fragment;
    (void)rendara::ParseScript(text, options, result);
    RD_reset();
    return 0;
}
