#pragma once

// What the printing tests share: pages filled in a colour that tells their number, and the pages
// of a printed PDF read back as pixels.

#include "BasicTesting/PixelMap.h"
#include "BasicTesting/TempFolder.h"
#include "GraphicSupport/RealRect.h"
#include "WindowsUtility/WU_Dib.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class OutputDevice;

// Fills the page rectangle with the colour of page p: red rises and green falls with p.
void FillPage(OutputDevice& device, int32_t p, const RealRect& page);

// Every page of the PDF at `dotsPerInch`, in order, rasterised beside it; false when the
// rasteriser failed.
bool RasterisePdf(const std::filesystem::path& pdf, int dotsPerInch,
                  std::vector<test_support::PixelMap>& pages);

// The same in grey, each page in a 24-bit bitmap of its grey values.
bool RasterisePdfGrey(const std::filesystem::path& pdf, double dotsPerInch,
                      std::vector<WU_Dib>& pages);

// The pixels of every page of the PDF (rasterised at 20 dots an inch) whose red, green and
// blue differ: 0 for a PDF printed in grey.
std::size_t ColouredPixels(const std::filesystem::path& pdf);

// The page whose fill colour lies at A4 sheet millimetres (x, y, from the lower left), 0 for
// none.
int32_t PageAtMm(const test_support::PixelMap& r, double x, double y, int dotsPerInch);
