// The RD_ calls that start the engine, report errors, manage devices and parameters, render and
// parse.

#include "Rendara/Rendara.h"

#include "Rendara/Engine.h"
#include "Rendara/GlyphMasks.h"
#include "Rendara/OutputDevice.h"
#include "Rendara/ScriptParser.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace rendara;

namespace {

// The shift gives 268,435,456 bytes. It limits a script read from a file and one delivered by a
// callback alike.
constexpr size_t kMaxScriptBytes = size_t{256} << 20;
constexpr size_t kMaxNameLength = 256;
constexpr size_t kMaxParamText = 4096;

// Null, empty and overlong names fail alike. The length is counted in bytes, and exactly 256 still
// passes.
bool NameOk(const char* name) {
    return name && *name && std::strlen(name) <= kMaxNameLength;
}

bool Is(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

// The former document is closed and the drawing state put back to its defaults before the
// arguments are checked. A call refused for its name or box therefore still leaves no document
// open and has used up the pending parameters.
bool OpenDocument(const char* name, double x0, double y0, double x1, double y1) {
    Engine& e = TheEngine();
    BeginOperation();
    if (e.device) {
        e.device->Finish();
        e.device.reset();
    }
    // The old device is gone by now, so no object is released while that device could still refer
    // to it.
    e.pool.ReleaseAll();
    e.pendingFailure.clear();
    e.gc = GraphicState{};
    e.gcStack.clear();
    e.matrix = Matrix{};
    e.matrixStack.clear();
    e.path = PathData{};
    e.hasCurrentPoint = false;
    DeviceParams params;
    // Swapping empties the pending set, so parameters apply to one document and do not carry over
    // to the next.
    params.swap(e.pendingParams);
    if (!NameOk(name))
        return Fail("no device name");
    // The finite test is needed beside the comparisons: with a NaN corner, x1 <= x0 is false and
    // the box would pass.
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) ||
        x1 <= x0 || y1 <= y0)
        return Fail("the document box is empty");
    Box box;
    box.Add(x0, y0);
    box.Add(x1, y1);
    // The image area comes from the document box unless the parameters give it.
    const std::pair<const char*, double> area[] = {{"image_area_min_x", x0},
                                                   {"image_area_min_y", y0},
                                                   {"image_area_max_x", x1},
                                                   {"image_area_max_y", y1}};
    // try_emplace leaves a key that is already present alone, which is how a given image area wins
    // over the box.
    for (const auto& [key, value] : area)
        params.try_emplace(key, DeviceParam{false, {}, value});

    // Registered devices are looked up before the built-in names, so a device registered as "pdf"
    // takes the place of the file device.
    if (auto it = e.rasterDevices.find(name); it != e.rasterDevices.end()) {
        e.device = MakeRasterDevice(it->second, std::move(params), box);
        return true;
    }
    std::string error;
    // The print device: named as a device class by the direct calls and as a device by print
    // job scripts.
    if (Is(name, "gdi_print")) {
        auto format = params.find("output_format");
        // Worked out before params is moved into the device, because format points into it. A
        // missing or numeric output_format means PDF.
        const bool ps = format != params.end() && format->second.isText &&
                        (Is(format->second.text.c_str(), "ps") ||
                         Is(format->second.text.c_str(), "postscript"));
        e.device = MakeFileDevice(ps ? FileFormat::PostScript : FileFormat::Pdf, std::move(params),
                                  box, error);
    } else if (Is(name, "pdf")) {
        e.device = MakeFileDevice(FileFormat::Pdf, std::move(params), box, error);
    } else if (Is(name, "ps") || Is(name, "postscript")) {
        e.device = MakeFileDevice(FileFormat::PostScript, std::move(params), box, error);
    } else {
        return Fail(std::string("unknown device \"") + name + "\"");
    }
    // A null device is the sign of failure here, with the reason left in error.
    return e.device ? true : Fail(error);
}

bool RunScript(std::string_view text, const std::string& sourceName) {
    Engine& e = TheEngine();
    // A callback or a script statement could come back here while a script runs; the flag refuses
    // that. RD_set_dev_param reads the same flag to tell a script's call from the program's.
    if (e.parsing)
        return Fail("a script is already being run");
    ParseOptions options;
    options.mode = ScriptMode::Document;
    options.sourceName = sourceName;
    ParseResult result;
    e.parsing = true;
    const bool ok = ParseScript(text, options, result);
    e.parsing = false;
    if (ok)
        return true;
    std::string message = result.error.empty() ? "the script failed" : result.error;
    if (result.line > 0)
        message = "line " + std::to_string(result.line) + ": " + message;
    return Fail(message);
}

} // namespace

int RD_init(int) {
    BeginOperation();
    // The built-in devices are made when a document names them: only the font libraries start.
    std::string error;
    if (!StartFontLibraries(error))
        return Fail(error);
    return 1;
}

// The text belongs to the engine, so the pointer holds only until the error is next changed.
// Callers that keep it must copy it.
const char* RD_error() {
    return TheEngine().error.c_str();
}

// Warnings that were left out count together as one more entry: 3 kept and 5 left out give 4.
// RD_warning serves that entry at index 3.
int RD_warning_count() {
    const Engine& e = TheEngine();
    return static_cast<int>(e.warnings.size()) + (e.warningsLeftOut > 0 ? 1 : 0);
}

const char* RD_warning(int index) {
    Engine& e = TheEngine();
    if (index >= 0 && static_cast<size_t>(index) < e.warnings.size())
        return e.warnings[index].c_str();
    // The index just past the kept warnings is the summary. Its text is stored in the engine
    // because the returned pointer must outlive this call.
    if (e.warningsLeftOut > 0 && static_cast<size_t>(index) == e.warnings.size()) {
        e.warningsSummary = std::to_string(e.warningsLeftOut) + " further warnings left out";
        return e.warningsSummary.c_str();
    }
    return "";
}

// Null clears the text. The flag is set either way, marking that the error came through this call.
void RD_error_set(const char* text) {
    Engine& e = TheEngine();
    e.error = text ? text : "";
    e.errorFromCallback = true;
}

void RD_reset() {
    ResetEngine();
    // The shared glyph masks are cleared by a call of their own, next to the engine's reset.
    rendara::GlyphMasks::Shared().Clear();
}

// With no destination it returns the number of bytes needed, so a caller can ask first and convert
// second. Otherwise it returns the bytes written, or -1 for bad arguments or too little room. No
// terminating zero is written or counted.
int RD_utf_from_unicode(const char16_t* src, int count, char* dst, int dstSize) {
    if (count < 0 || (count > 0 && !src))
        return -1;
    int needed = 0;
    // The units below 0x80, below 0x800 and above take 1, 2 and 3 bytes: U+0061, U+00E9 and U+20AC
    // together need 6.
    for (int i = 0; i < count; ++i)
        needed += src[i] < 0x80 ? 1 : src[i] < 0x800 ? 2 : 3;
    if (!dst)
        return needed;
    // Tested before the first byte is written, so a short buffer is left untouched and the loop
    // below needs no bounds checks.
    if (dstSize < needed)
        return -1;
    int at = 0;
    for (int i = 0; i < count; ++i) {
        // Each UTF-16 unit on its own, surrogates included: readers take at most 3 bytes.
        const unsigned c = src[i];
        if (c < 0x80) {
            dst[at++] = static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9 gives 0xC3 0xA9: the top bits 3 go in the lead byte, the low six bits 0x29 in
            // the second.
            dst[at++] = static_cast<char>(0xC0 | (c >> 6));
            dst[at++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // U+20AC gives 0xE2 0x82 0xAC, with 4, 6 and 6 bits from the top down.
            dst[at++] = static_cast<char>(0xE0 | (c >> 12));
            dst[at++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            dst[at++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return at;
}

namespace {

// Both registration calls end here. Registering a name again replaces its entry, which touches
// only documents opened later.
int AddRasterDevice(const char* name, const char* kind, RasterDeviceEntry entry) {
    if (!NameOk(name))
        return Fail("no device name");
    // One of the two ways to deliver pixels must exist; the other callbacks may be null as far as
    // this check goes.
    if (!entry.row && !entry.band)
        return Fail("a raster device needs a row or band callback");
    entry.kind = kind ? kind : "";
    TheEngine().rasterDevices[name] = std::move(entry);
    return 1;
}

} // namespace

int RD_register_raster_output_device(const char* name, const char* kind, RD_DeviceOpenCallback open,
                                     RD_DeviceStepCallback begin, RD_DeviceRowCallback row,
                                     RD_DeviceStepCallback end, RD_DeviceStepCallback close) {
    return AddRasterDevice(name, kind, {{}, open, begin, row, nullptr, end, close});
}

int RD_register_raster_band_device(const char* name, const char* kind, RD_DeviceOpenCallback open,
                                   RD_DeviceStepCallback begin, RD_DeviceBandCallback band,
                                   RD_DeviceStepCallback end, RD_DeviceStepCallback close) {
    return AddRasterDevice(name, kind, {{}, open, begin, nullptr, band, end, close});
}

// Values gather in the pending set until the next document takes them. A non-null text decides the
// kind and the number is then ignored; setting a key again replaces its value.
int RD_set_dev_param(const char* key, const char* text, double number) {
    Engine& e = TheEngine();
    if (!NameOk(key))
        return Fail("no parameter name");
    // A script names no file to write: the output file is the program's choice alone.
    if (e.parsing && Is(key, "output_file"))
        return Fail("a script cannot name the output file");
    DeviceParam param;
    if (text) {
        if (std::strlen(text) > kMaxParamText)
            return Fail(std::string("the value of \"") + key + "\" is too long");
        param.isText = true;
        param.text = text;
    } else {
        if (!std::isfinite(number))
            return Fail(std::string("the value of \"") + key + "\" is not a number");
        param.number = number;
    }
    e.pendingParams[key] = std::move(param);
    return 1;
}

int RD_get_dev_param(const char* key, int kind, void* value) {
    Engine& e = TheEngine();
    if (!key || !value)
        return 0;
    // While a document is open its device answers, so a parameter set since then is not seen here
    // until it reaches a document of its own.
    const DeviceParams& params = e.device ? e.device->Params() : e.pendingParams;
    auto it = params.find(key);
    if (it == params.end())
        return 0;
    // Kind 1 stores a const char* into the caller's place and any other kind a double, so the
    // pointer passed must match. A numeric parameter is not turned into text. The text returned
    // stays owned by the parameter.
    if (kind == 1) {
        if (!it->second.isText)
            return 0;
        *static_cast<const char**>(value) = it->second.text.c_str();
        return 1;
    }
    double number = it->second.number;
    if (it->second.isText) {
        const std::string& t = it->second.text;
        // from_chars leaves the number alone when nothing can be read, so "high" gives 0, while
        // "300dpi" gives 300 from its leading digits.
        number = 0;
        std::from_chars(t.data(), t.data() + t.size(), number);
    }
    *static_cast<double*>(value) = number;
    return 1;
}

int RD_set_render_color_space(const char* name) {
    if (!name || !Is(name, "RGB"))
        return Fail(std::string("colour space \"") + (name ? name : "") + "\" is not supported");
    return 1;
}

int RD_device(const char* name, int, double x0, double y0, double x1, double y1) {
    return OpenDocument(name, x0, y0, x1, y1);
}

int RD_device_class(const char* name, double x0, double y0, double x1, double y1) {
    return OpenDocument(name, x0, y0, x1, y1);
}

int RD_end_document() {
    Engine& e = TheEngine();
    // Ending with nothing open counts as success, so the call may be repeated.
    if (!e.device)
        return 1;
    const bool ok = e.device->Finish();
    // The device goes even when finishing failed; the result was kept beforehand to be returned.
    e.device.reset();
    return ok;
}

int RD_render(RD_gob page) {
    Engine& e = TheEngine();
    BeginOperation();
    if (!e.device)
        return Fail("no document is open");
    if (page && !e.pool.IsLive(page))
        return Fail("the page is not a graphic object of this engine");
    // An object used twice counts twice, so a page with few objects can still ask for enormous
    // drawing. The stored total lets it be refused before the device starts.
    if (page && page->renderWork > ObjectPool::kMaxRenderWork) {
        e.pendingFailure.clear();
        return Fail("the page asks for too much drawing: its objects, counted once for every use, "
                    "exceed " +
                    std::to_string(ObjectPool::kMaxRenderWork));
    }
    bool ok = e.device->RenderPage(page);
    // The device may report success while a failure noted earlier is still waiting. That failure
    // then becomes the error of this call.
    if (ok && !e.pendingFailure.empty()) {
        e.error = e.pendingFailure;
        ok = false;
    }
    // Cleared whatever the outcome, so one page's failure is not blamed on the next.
    e.pendingFailure.clear();
    return ok;
}

void RD_set_callback(RD_ProgressCallback callback) {
    TheEngine().progress = callback;
}

int RD_parse_file(const char* path, void*, void*) {
    BeginOperation();
    if (!path)
        return Fail("no script file");
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, kMaxScriptBytes, bytes, error))
        return Fail(error);
    return RunScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     path);
}

// The callback is called in the manner of fread and 0 ends the script. The whole text is gathered
// before any of it is run.
int RD_parse(RD_ReadCallback read, RD_FailedCallback failed, void* cursor, void*, void*) {
    BeginOperation();
    if (!read)
        return Fail("no read callback");
    std::string text;
    char buffer[65536];
    while (true) {
        const size_t got = read(buffer, 1, sizeof buffer, cursor);
        if (got == 0)
            break;
        // A count larger than the buffer would make the append below read past its end.
        if (got > sizeof buffer)
            return Fail("the read callback delivered more than was asked for");
        // The limit is tested before appending, so the gathered text never grows beyond it.
        if (text.size() + got > kMaxScriptBytes)
            return Fail("the script is too large");
        text.append(buffer, got);
    }
    // A count of 0 can mean the end or an error, much as with fread; only this second callback
    // tells them apart.
    if (failed && failed(cursor))
        return Fail("the script could not be read");
    return RunScript(text, std::string());
}
