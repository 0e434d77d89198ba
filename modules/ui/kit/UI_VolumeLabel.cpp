/*
 * Finds a folder's volume label by device number: the device that holds the folder is compared
 * with the block device behind each entry of the label directory, and the matching entry's name is
 * decoded.
 */
#include "ui/kit/UI_VolumeLabel.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

constexpr size_t kLongestLabel = 80;

// The device manager writes a blank and other unsafe characters of a label as "\xNN".
std::string DecodeLabel(std::string_view name) {
    std::string label;
    for (size_t i = 0; i < name.size(); ++i) {
        // A complete escape needs four characters: "a\x20b" becomes "a b", while a cut or
        // malformed one is copied as it stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const std::string hex(name.substr(i + 2, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                label += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        label += name[i];
    }
    return label;
}

} // namespace

std::string UI_VolumeLabelOf(std::string_view folder, std::string_view labels) {
    struct stat held {};
    if (folder.empty() || ::stat(std::string(folder).c_str(), &held) != 0) {
        return {};
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(labels, error)) {
        struct stat device {};
        // stat follows the link, so st_rdev is the number of the device itself.
        if (::stat(entry.path().c_str(), &device) == 0 && S_ISBLK(device.st_mode) &&
            device.st_rdev == held.st_dev) {
            // The cut comes after decoding, so an escape counts as one byte.
            return DecodeLabel(entry.path().filename().string()).substr(0, kLongestLabel);
        }
    }
    return {};
}
