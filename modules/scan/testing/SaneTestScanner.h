#pragma once

#include "scan/ScanDriver.h"

#include <map>
#include <string>

namespace scan_testing {

// True when SANE's test backend is installed; tests that need it skip, saying so, without it.
bool TestBackendInstalled();

// Writes a SANE configuration into `folder`: a dll.conf naming the test backend, or naming
// nothing when `withDevice` is false, and the test backend's settings (a grey page of 80 x 100 mm
// at 50 dots per inch) with `changes` applied, each a setting's name and its value as written.
void WriteSaneConfiguration(const std::string& folder, bool withDevice,
                            const std::map<std::string, std::string>& changes = {});

struct ScanOutcome {
    bool written = false;
    std::string text;
};

// ScanImageToFile with SANE_CONFIG_DIR set to `configFolder`, run in a child process of its own.
ScanOutcome ScanInChild(const std::string& configFolder, const std::string& path,
                        const ScanSettings& settings = {});

// The device a ScanDriver made with `deviceName` opens, with SANE_CONFIG_DIR set to
// `configFolder`, in a child process; empty when it opens none.
std::string OpenInChild(const std::string& configFolder, const std::string& deviceName = {});

} // namespace scan_testing
