#pragma once

#include "Utility/UT_TypedError.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Persistent;
class Storage;

// Asks the user for a file: the standard save and open dialogs in the program, a fake in
// tests. The answer is a path, or none when the user cancelled.
class WU_FileChooser {
public:
    virtual ~WU_FileChooser();

    // A new file; `extension` (without a dot) is the default extension.
    virtual std::optional<std::string> ChooseForSave(std::string_view extension) = 0;
    // A file that exists.
    virtual std::optional<std::string> ChooseForOpen(std::string_view extension) = 0;
};

// The chooser of the running application: asks through the installed application services
// (the program's file dialogs, a test's scripted paths) and is cancelled when there are none.
class WU_ApplicationFileChooser : public WU_FileChooser {
public:
    // `title` heads the dialogs; empty gives the standard titles.
    explicit WU_ApplicationFileChooser(std::string title = {}) : title_(std::move(title)) {}

    std::optional<std::string> ChooseForSave(std::string_view extension) override;
    std::optional<std::string> ChooseForOpen(std::string_view extension) override;

private:
    std::string title_;
};

// The object files: a compound file with a single stream "stream" holding one stored object
// with its version (a colour scheme exported from the colour dialogs, for one).
inline constexpr std::string_view WU_ObjectStreamName = "stream";

// A chosen file created as a compound file, or opened to read. A cancelled chooser gives
// WU_WindowsUtilityError Cancelled and touches no file; storage failures come back as the
// storage reports them, with no storage.
[[nodiscard]] UT_TypedError ChooseFileForSave(WU_FileChooser& chooser, std::string_view extension,
                                              std::unique_ptr<Storage>& out);
[[nodiscard]] UT_TypedError ChooseFileForOpen(WU_FileChooser& chooser, std::string_view extension,
                                              std::unique_ptr<Storage>& out);

// Writes `object` with its version into the stream "stream" of a new file the user chooses;
// the status of the choice, of the storage or of the write.
[[nodiscard]] UT_TypedError SaveObjectToFile(Persistent& object, std::string_view extension,
                                             WU_FileChooser& chooser);
// Reads `object` with its version from the stream "stream" of a file the user chooses.
[[nodiscard]] UT_TypedError LoadObjectFromFile(Persistent& object, std::string_view extension,
                                               WU_FileChooser& chooser);
