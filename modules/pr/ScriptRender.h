#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

enum class ScriptOutputFormat { Pdf, PostScript };

// The colours of the rendered file: as the script draws them, or every colour and picture as the
// grey of its luminance (a job printed in greyscale).
enum class ScriptColours { AsDrawn, Grey };

// Told the percent done of the page being rendered, 0 when a new page starts; answers false to
// stop the render.
using RenderProgress = std::function<bool(int32_t percent)>;

// Renders an engine script, read from `script` to its end, with the engine in this process into
// a PDF or PostScript file, whatever device the script names. False with the engine's reason in
// `errorText` when the script failed or the progress stopped it.
[[nodiscard]] bool RenderScriptToFile(std::FILE* script, const std::string& outputFile,
                                      ScriptOutputFormat format, std::string& errorText,
                                      const RenderProgress& progress = {},
                                      ScriptColours colours = ScriptColours::AsDrawn);
