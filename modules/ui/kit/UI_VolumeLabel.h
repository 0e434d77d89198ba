#pragma once

#include <string>
#include <string_view>

// The label of the volume that holds `folder` (the name the system's device manager lists it
// under in `labels`, one link per labelled block device), at most 80 characters; empty when
// the folder cannot be read or its volume has no label.
std::string UI_VolumeLabelOf(std::string_view folder,
                             std::string_view labels = "/dev/disk/by-label");
