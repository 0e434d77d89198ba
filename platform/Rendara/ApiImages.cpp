// The RD_ calls for image files and clip art.

#include "Rendara/Rendara.h"

#include "Rendara/Engine.h"
#include "Rendara/ImageFiles.h"
#include "Rendara/ScriptParser.h"

using namespace rendara;

// Clip art is kept as text, not as objects: RD_clipart_gob parses the body anew on each call. The
// caller owns it and gives it back through RD_free_clipart.
struct RD_Clipart {
    std::string path;
    DocumentHeader header;
    std::string body; // the statements after the header line
};

namespace {

constexpr size_t kMaxClipartBytes = size_t{64} << 20;
constexpr int kMaxClipartNesting = 8;

} // namespace

int RD_image_file_info(const char* path, RD_ImageFileInfo* info) {
    if (!path || !info)
        return Fail("image_file_info: no file or no place for the answer");
    // The answer is built aside, so a failed measurement leaves the caller's struct as it was.
    RD_ImageFileInfo result{};
    std::string error;
    if (!MeasureImageFile(path, result, error))
        return Fail(error);
    *info = result;
    return 1;
}

RD_clipart RD_load_clipart(const char* path, int) {
    // The comma records the failure first and then yields the null that the return type needs.
    if (!path)
        return Fail("load_clipart: no file name"), nullptr;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, kMaxClipartBytes, bytes, error))
        return Fail("load_clipart: " + error), nullptr;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    DocumentHeader header;
    if (!FindDocumentHeader(text, header) || !header.clipArt)
        return Fail(std::string("load_clipart: \"") + path + "\" has no \"#dim\" line"), nullptr;
    auto* clipart = new RD_Clipart;
    clipart->path = path;
    clipart->header = header;
    // The view points into bytes, which ends with this call, so the body has to be copied.
    clipart->body = std::string(text.substr(header.bodyStart));
    return clipart;
}

double* RD_clipart_info(RD_clipart clipart, const char* item) {
    // The one item every clip art has is its own box, by the name the program asks for.
    if (!clipart || !item || std::string_view(item) != "enja")
        return nullptr;
    const DocumentHeader& h = clipart->header;
    // The order is x1, y1, x2, y2. The array is the caller's and goes back through
    // RD_free_clipart_info, whose delete[] matches this new[].
    return new double[4]{h.x1, h.y1, h.x2, h.y2};
}

void RD_free_clipart_info(double* info) {
    delete[] info;
}

void RD_free_clipart(RD_clipart clipart) {
    delete clipart;
}

RD_gob RD_clipart_gob(RD_clipart clipart) {
    Engine& e = TheEngine();
    if (!clipart)
        return FailObject("clipart: no clip art"), nullptr;
    // A clip art's script may use clip art itself, even its own file; the depth limit ends such a
    // chain.
    if (e.clipartDepth >= kMaxClipartNesting)
        return FailObject("clipart: clip art nested too deeply"), nullptr;
    ParseOptions options;
    options.mode = ScriptMode::Fragment;
    options.sourceName = clipart->path;
    ParseResult result;
    // The clip art draws in its own state, so nothing it sets leaks into the page around it.
    const GraphicState gc = e.gc;
    const Matrix matrix = e.matrix;
    const std::vector<GraphicState> gcStack = e.gcStack;
    const std::vector<Matrix> matrixStack = e.matrixStack;
    // The path is moved out and replaced by an empty one, while the graphic state and matrix stay
    // in force as the drawing's starting point.
    PathData path = std::move(e.path);
    e.path = PathData{};
    const bool hadPoint = e.hasCurrentPoint;
    e.hasCurrentPoint = false;
    ++e.clipartDepth;
    const bool ok = ParseScript(clipart->body, options, result);
    --e.clipartDepth;
    // Restored before the result is looked at, so a failed parse puts these back as well.
    e.gc = gc;
    e.matrix = matrix;
    e.gcStack = gcStack;
    e.matrixStack = matrixStack;
    e.path = std::move(path);
    e.hasCurrentPoint = hadPoint;
    if (!ok) {
        std::string message = "clip art \"" + clipart->path + "\": ";
        if (result.line > 0)
            message += "line " + std::to_string(result.line) + ": ";
        return FailObject(message + result.error), nullptr;
    }
    if (result.page && !e.pool.IsLive(result.page))
        return FailObject("clip art: the drawing is not a graphic object"), nullptr;
    // A script that ran but left no page gives the empty object, keeping null for failure.
    return result.page ? result.page : RD_empty();
}
