// The label of the volume that holds a folder, as the device manager lists labelled block
// devices: a link named by the label (blanks written "\x20") to the device.

#include "ui/kit/UI_VolumeLabel.h"

#include "BasicTesting/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The block device under /dev that holds `folder`, when this machine has its node.
std::optional<fs::path> DeviceHolding(const std::string& folder) {
    struct stat held {};
    if (::stat(folder.c_str(), &held) != 0) {
        return std::nullopt;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/dev", error)) {
        struct stat device {};
        if (::stat(entry.path().c_str(), &device) == 0 && S_ISBLK(device.st_mode) &&
            device.st_rdev == held.st_dev) {
            return entry.path();
        }
    }
    return std::nullopt;
}

TEST(VolumeLabel, TheLinkToTheFoldersDeviceNamesItsVolume) {
    test_support::TempFolder temp{"qm-volume-label"};
    const std::string labels = temp.Folder("by-label");
    const std::string drive = temp.Folder("cd");
    // A link to something that is no block device names no volume.
    fs::create_symlink(temp.File("plain"), fs::path(labels) / "NOT\\x20A\\x20DISC");
    EXPECT_EQ(UI_VolumeLabelOf(drive, labels), "");
    EXPECT_EQ(UI_VolumeLabelOf("", labels), "");
    EXPECT_EQ(UI_VolumeLabelOf(temp.Path("missing").string(), labels), "");

    const std::optional<fs::path> device = DeviceHolding(drive);
    if (!device) {
        GTEST_SKIP() << "the device that holds " << drive << " has no node under /dev here";
    }
    fs::create_symlink(*device, fs::path(labels) / "QM\\x20CONTENT\\x2f1");
    EXPECT_EQ(UI_VolumeLabelOf(drive, labels), "QM CONTENT/1");

    // A label is at most 80 characters.
    fs::remove(fs::path(labels) / "QM\\x20CONTENT\\x2f1");
    fs::create_symlink(*device, fs::path(labels) / std::string(100, 'L'));
    EXPECT_EQ(UI_VolumeLabelOf(drive, labels), std::string(80, 'L'));
}

} // namespace
