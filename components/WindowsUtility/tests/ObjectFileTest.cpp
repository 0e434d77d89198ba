/*
 * Saves a small persistent object to a file of its own and loads it back, with the path coming
 * from a chooser. Scheme gives the object its stored form, FakeChooser answers with a scripted
 * path or with none, and Children lists what the saved file holds at its root. The same chooser
 * serves both directions, so a save and the load after it meet at one path. The last test uses the
 * application's chooser instead, whose answers come from a FakeApplication once one exists.
 */
#include "BasicTesting/TempFolder.h"

#include "FileStorage/StorageIterator.h"
#include "FileStorage/StoragePaths.h"
#include "PersistentStorage/Persistent.h"
#include "Utility/UT_StreamHelpers.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_ObjectFile.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test_support::TempFolder;

// A colour scheme as the colour dialogs export it, reduced to a name and two numbers.
class Scheme : public PersistentObject {
public:
    std::string name;
    int32_t colours = 0;
    double tint = 0.0;

    // Takes the fields in the order Write puts them, so a change to one needs the same change in
    // the other.
    UT_TypedError Read(coll::BinaryInStream& in) override {
        ReadString(in, name);
        in.Get(colours);
        in.Get(tint);
        return UT_TypedError::Ok();
    }
    UT_TypedError Write(coll::BinaryOutStream& out, bool) override {
        WriteString(out, name);
        out.Put(colours);
        out.Put(tint);
        return UT_TypedError::Ok();
    }
    // Two different numbers, so that major and minor swapped on the way would show after loading.
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 2;
        minor = 1;
    }
};

class FakeChooser : public WU_FileChooser {
public:
    // Left empty, it stands for a cancelled dialog.
    std::optional<std::string> answer;
    // The extension of the latest request, whether for saving or opening.
    std::string askedExtension;

    std::optional<std::string> ChooseForSave(std::string_view extension) override {
        askedExtension = extension;
        return answer;
    }
    std::optional<std::string> ChooseForOpen(std::string_view extension) override {
        askedExtension = extension;
        return answer;
    }
};

// Lists streams first, then storages. The "storage " prefix keeps a storage apart from a stream of
// the same name, and a null iterator counts as having no children.
std::vector<std::string> Children(Storage& storage) {
    std::vector<std::string> names;
    auto streams = storage.NewStreamIterator();
    while (streams && streams->Next()) {
        names.push_back(streams->Current().GetName());
    }
    auto storages = storage.NewStorageIterator();
    while (storages && storages->Next()) {
        names.push_back("storage " + storages->Current().GetName());
    }
    return names;
}

} // namespace

TEST(ObjectFile, SavedObjectHoldsOnlyItsStreamAndReadsBackEqual) {
    TempFolder tree;
    const std::string path = tree.Path() + "/scheme.qcs";
    FakeChooser chooser;
    chooser.answer = path;
    Scheme saved;
    saved.name = "Autumn";
    saved.colours = 12;
    saved.tint = 0.25;
    ASSERT_TRUE(SaveObjectToFile(saved, "qcs", chooser).IsOk());
    EXPECT_EQ(chooser.askedExtension, "qcs");

    std::unique_ptr<Storage> root;
    ASSERT_TRUE(OpenStorageByPath(FileName(path, 1), root, StorageModeRead).IsOk());
    EXPECT_EQ(Children(*root), std::vector<std::string>{"stream"});
    // Lets go of the file before LoadObjectFromFile opens it again.
    root.reset();

    Scheme loaded;
    ASSERT_TRUE(LoadObjectFromFile(loaded, "qcs", chooser).IsOk());
    EXPECT_EQ(loaded.name, "Autumn");
    EXPECT_EQ(loaded.colours, 12);
    EXPECT_EQ(loaded.tint, 0.25);
    EXPECT_EQ(loaded.MajorVersion(), 2);
    EXPECT_EQ(loaded.MinorVersion(), 1);
}

TEST(ObjectFile, CancelledOrUnreadableChoicesTouchNoObject) {
    TempFolder tree;
    FakeChooser chooser; // answers nothing: the user cancelled
    Scheme scheme;
    scheme.name = "kept";
    // Built only for its type, which the checks below compare.
    const UT_TypedError cancelled = WU_WindowsUtilityError(WU_WindowsUtilityError::Cancelled);
    EXPECT_EQ(SaveObjectToFile(scheme, "qcs", chooser).GetType(), cancelled.GetType());
    EXPECT_EQ(LoadObjectFromFile(scheme, "qcs", chooser).GetType(), cancelled.GetType());
    EXPECT_TRUE(std::filesystem::is_empty(tree.Path()));

    // A file that is not a compound file gives the storage's failure.
    const std::string plain = tree.Path() + "/plain.qcs";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the load opens it.
    std::ofstream(plain) << "not a compound file";
    chooser.answer = plain;
    const UT_TypedError status = LoadObjectFromFile(scheme, "qcs", chooser);
    EXPECT_FALSE(status.IsOk());
    // A caller can tell a bad file from a cancelled dialog by the type alone.
    EXPECT_NE(status.GetType(), cancelled.GetType());
    EXPECT_EQ(scheme.name, "kept");
}

// The program's own chooser goes through the application services, so a test scripts the path
// and a run without an application cancels instead of waiting for a dialog nobody sees.
TEST(ObjectFile, ApplicationChooserAsksTheInstalledServices) {
    TempFolder tree;
    WU_ApplicationFileChooser chooser("Export Colour Scheme");
    Scheme scheme;
    scheme.name = "Autumn";
    const UT_TypedError cancelled = WU_WindowsUtilityError(WU_WindowsUtilityError::Cancelled);
    EXPECT_EQ(SaveObjectToFile(scheme, "qcs", chooser).GetType(), cancelled.GetType());

    // From here to the end of the test the chooser has an application to ask.
    FakeApplication application;
    // One path for two requests: the save uses it up, and the load after it is cancelled although
    // the file exists by then.
    application.files = {tree.Path() + "/autumn.qcs"};
    ASSERT_TRUE(SaveObjectToFile(scheme, "qcs", chooser).IsOk());
    Scheme loaded;
    EXPECT_EQ(LoadObjectFromFile(loaded, "qcs", chooser).GetType(), cancelled.GetType());
    // The save made before the application existed is not among the requests, which leaves one
    // save and one load.
    ASSERT_EQ(application.fileRequests.size(), 2u);
    EXPECT_EQ(application.fileRequests[0].choice, UT_FileChoice::Save);
    EXPECT_EQ(application.fileRequests[1].choice, UT_FileChoice::Open);
    for (const FakeApplication::FileRequest& request : application.fileRequests) {
        EXPECT_EQ(request.extension, "qcs");
        EXPECT_EQ(request.title, "Export Colour Scheme");
    }
    EXPECT_TRUE(std::filesystem::exists(tree.Path() + "/autumn.qcs"));
}
