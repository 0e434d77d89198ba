// A placeable metafile from outside: read and checked whole, then played onto a recording
// surface and onto a small Cairo image. Nothing may read outside the file, loop without end or
// draw from a file the reader refused.

#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Metafile.h"
#include "WindowsUtility/WU_RecordingSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

constexpr int32_t Canvas = 48;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WU_Metafile metafile;
    const WU_MetafileProblem problem = metafile.LoadBytes(std::span<const uint8_t>(data, size));
    WU_RecordingSurface recording;
    WU_DeviceContext recorded(
        DeviceMetrics::ForRaster(WU_DeviceKind::Image, Canvas, Canvas, 96, 24), &recording);
    const bool played = metafile.Play(recorded, UT_IntRect{0, 0, Canvas, Canvas});
    if (problem != WU_MetafileProblem::None && (played || !recording.Calls().empty())) {
        std::abort(); // a refused file drew something
    }
    if (played) {
        WU_CairoImageSurface image(Canvas, Canvas);
        WU_DeviceContext context(image.Metrics(96), &image);
        (void)metafile.Play(context, UT_IntRect{0, 0, Canvas, Canvas});
    }
    return 0;
}
