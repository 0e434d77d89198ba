#pragma once

#include "scan/ScannedPage.h"

#include <functional>
#include <sane/sane.h>
#include <string>

// Asked between blocks of image data; reading stops when it answers false.
using ScanKeepGoing = std::function<bool()>;

// Where the frames of a page come from: the open SANE device, or in the fuzz target the bytes
// it is given. Each call answers as the SANE call of its name.
class ScanFrameSource {
public:
    virtual ~ScanFrameSource() = default;
    virtual SANE_Status Start() = 0;
    virtual SANE_Status GetParameters(SANE_Parameters& parameters) = 0;
    virtual SANE_Status Read(SANE_Byte* buffer, SANE_Int size, SANE_Int& length) = 0;
};

// Reads every frame of one page into `page`: one grey or colour frame, or a red, a green and a
// blue one in any order. What the source says is checked before use (kinds, depths, line
// lengths, block lengths, matching three-pass frames) and the page is bounded; lines past the
// announced count and a part line at the end are dropped. Empty text on success, else what went
// wrong (a SANE status is given in SANE's words).
std::string ReadScannedPage(ScanFrameSource& source, const ScanKeepGoing& keepGoing,
                            ScannedPage& page);
