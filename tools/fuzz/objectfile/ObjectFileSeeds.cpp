// Writes seeds for the objects-in-files fuzz target: colour schemes saved as the colour dialogs
// export them, an empty one and one with a few colours and a description.
//   objectfile_seeds CORPUS-FOLDER

#include "Graphic/ColourScheme.h"
#include "WindowsUtility/WU_ObjectFile.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

class FixedChooser : public WU_FileChooser {
public:
    explicit FixedChooser(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> ChooseForSave(std::string_view) override { return path_; }
    std::optional<std::string> ChooseForOpen(std::string_view) override { return path_; }

private:
    std::string path_;
};

bool Save(ColourScheme& scheme, const std::filesystem::path& path) {
    FixedChooser chooser(path.string());
    return SaveObjectToFile(scheme, "qcs", chooser).IsOk();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: objectfile_seeds CORPUS-FOLDER\n");
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    ColourScheme empty("Empty");
    ColourScheme autumn("Autumn");
    autumn.description = "Warm browns and a tinted red";
    autumn.values.Set(1, PaletteColour(UT_Colour(153, 76, 0, 255), 1.0F));
    autumn.values.Set(2, PaletteColour(UT_Colour(204, 0, 0, 255), 0.4F));
    autumn.values.Set(7, PaletteColour(UT_Colour(255, 230, 180, 128), 0.0F));
    return Save(empty, corpus / "scheme-empty.qcs") &&
                   Save(autumn, corpus / "scheme-three-colours.qcs")
               ? 0
               : 1;
}
