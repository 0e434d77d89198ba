/*
 * Tests the edit model's notifications, its working copy and its two-way link with listeners, then
 * the data an item copies from its record. EventListener records the event numbers it hears in
 * order, so a test can compare the whole sequence and not just the last one. OneImage plays a
 * single database row whose path can be changed afterwards and whose link may be absent.
 */
#include "ie/ImageEditModel.h"
#include "ie/ImageEditorItem.h"

#include "db/ContentRecords.h"

#include "FileStorage/FileName.h"
#include "Graphic/Image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EventListener : public ImageEditListener {
public:
    void OnNotify(UT_Notifier*, int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
};

TEST(ImageEditModel, TheSameTargetAgainTellsNothing) {
    ImageEditModel model;
    EventListener listener;
    listener.Attach(&model);
    // Only the addresses matter, as two distinct identities; the values are not read.
    int a = 0, b = 0;
    model.SetTarget(&a);
    model.SetTarget(&a);
    model.SetTarget(&b);
    model.SetTarget(nullptr);
    model.SetTarget(nullptr);
    // Five calls but three changes: none to a, a to b, and b back to none. The target starts as
    // null, so the first call already counts.
    EXPECT_EQ(listener.events, (std::vector<int32_t>{1, 1, 1}));
    // Notify passes the number on as given, with no check for a repeat.
    model.Notify(7);
    EXPECT_EQ(listener.events.back(), 7);
}

// Picking a tool is told at once, so that the image window's pointer can show it before any
// press; picking the tool in use again tells nothing.
TEST(ImageEditModel, ANewToolIsTold) {
    ImageEditModel model;
    EventListener listener;
    listener.Attach(&model);
    struct Step {
        int32_t tool;
        std::vector<int32_t> told;
    };
    // Each step starts from the tool the one before it left, so their order matters. The model
    // begins at 0, which makes the first step no change, while the last step goes from 1 back to 0
    // and is told.
    const Step steps[] = {{0, {}}, {2, {1}}, {2, {}}, {1, {1}}, {0, {1}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tool);
        listener.events.clear();
        model.SetTool(step.tool);
        EXPECT_EQ(model.GetTool(), step.tool);
        EXPECT_EQ(listener.events, step.told);
    }
}

// The image changes only when the working copy is committed, and the tool goes back to 0.
TEST(ImageEditModel, WorkingCopyGoesIntoTheImageOnlyOnCommit) {
    ImageEditModel model;
    model.SetTool(3);
    model.CommitWorkingImage(); // nothing to commit: the tool stays
    EXPECT_EQ(model.GetTool(), 3);

    Image image{FileName("/pictures/cat.tif")};
    image.SetName("Cat");
    model.SetImage(&image);
    ASSERT_NE(model.GetWorkingImage(), nullptr);
    // A different address with the same name shows a real copy, not a second pointer to the image.
    EXPECT_NE(model.GetWorkingImage(), &image);
    EXPECT_EQ(model.GetWorkingImage()->Name(), "Cat");
    model.GetWorkingImage()->SetName("Edited");
    // One edit goes to the name and one to the link, so that the commit is checked for both.
    model.GetWorkingImage()->Link().xScale = 2.0f;
    // Read before the commit: the edit above must not have reached the image yet.
    EXPECT_EQ(image.Name(), "Cat");
    model.CommitWorkingImage();
    EXPECT_EQ(image.Name(), "Edited");
    EXPECT_EQ(image.Link().xScale, 2.0f);
    EXPECT_EQ(model.GetTool(), 0);

    // A new image drops the old working copy; none leaves none.
    model.SetImage(&image);
    // The fresh copy is made from the image as committed, so it already bears the edited name.
    EXPECT_EQ(model.GetWorkingImage()->Name(), "Edited");
    model.SetImage(nullptr);
    EXPECT_EQ(model.GetWorkingImage(), nullptr);
    EXPECT_EQ(model.GetMode(), 0);
}

// A listener is on one model at a time, and either may go first.
TEST(ImageEditModel, ListenerFollowsOneModelAndOutlivesIt) {
    auto first = std::make_unique<ImageEditModel>();
    ImageEditModel second;
    EventListener listener;
    listener.Attach(first.get());
    // Attaching again to the same model passes through Detach first, so the count stays at 1
    // instead of growing to 2.
    listener.Attach(first.get());
    EXPECT_EQ(first->ListenerCount(), 1u);
    listener.Attach(&second);
    EXPECT_EQ(first->ListenerCount(), 0u);
    first->Notify(5);
    second.Notify(6);
    // The 5 went to the model the listener had already left, so only the 6 is heard.
    EXPECT_EQ(listener.events, std::vector<int32_t>{6});

    listener.Attach(first.get());
    first.reset(); // the model goes first: the listener forgets it
    EXPECT_EQ(listener.GetModel(), nullptr);
    // The model's destructor set the listener's pointer to null, so this returns at once and does
    // not touch the destroyed model.
    listener.Detach();
    {
        // Goes out of scope while still attached: its destructor has to take it off the second
        // model's list, which the count after the block checks.
        EventListener shortLived;
        shortLived.Attach(&second);
        EXPECT_EQ(second.ListenerCount(), 1u);
    }
    EXPECT_EQ(second.ListenerCount(), 0u);
}

// One image row, with crop data or without.
class OneImage : public ImageRecord {
public:
    OneImage(std::string path, std::unique_ptr<ImageLink> link)
        : path_(std::move(path)), link_(std::move(link)) {}
    bool Next() override { return false; }
    bool GetDescription(std::string& out) override {
        out = "a cat";
        return true;
    }
    bool GetName(std::string& out) override {
        out = "Cat";
        return true;
    }
    void GetThumbnailPath(FileName&) override {}
    int32_t GetItemId() override { return 12; }
    bool AtEnd() override { return false; }
    int32_t GetCount() override { return 1; }
    bool HasThumbnails() override { return false; }
    bool IsActive() override { return true; }
    bool SelectAll() override { return true; }
    bool SelectRecommended(const std::string&, const std::string&, const std::string&) override {
        return true;
    }
    bool SelectByFolder(int32_t) override { return true; }
    const FileName& FilePath() const override { return path_; }
    FileName& FilePath() override { return path_; }
    // number_ backs the width, the height and the type alike, so writing one through its reference
    // changes all three; size_ does the same for the two doubles.
    const int32_t& WidthInPixels() const override { return number_; }
    int32_t& WidthInPixels() override { return number_; }
    const int32_t& HeightInPixels() const override { return number_; }
    int32_t& HeightInPixels() override { return number_; }
    const int32_t& ImageType() const override { return number_; }
    int32_t& ImageType() override { return number_; }
    const double& Width() const override { return size_; }
    double& Width() override { return size_; }
    const double& Height() const override { return size_; }
    double& Height() override { return size_; }
    bool SetImageLink(const ImageLink&) override { return true; }
    // Leaves out alone when there is no link, the same contract the item keeps.
    bool GetImageLink(ImageLink& out) const override {
        if (link_)
            out = *link_;
        return link_ != nullptr;
    }

private:
    FileName path_;
    std::unique_ptr<ImageLink> link_;
    int32_t number_ = 0;
    double size_ = 0.0;
};

TEST(ImageEditorItem, KeepsTheRecordsFileAndCropData) {
    auto link = std::make_unique<ImageLink>();
    link->rotation = 0.5;
    OneImage cropped("/pictures/cat.tif", std::move(link));
    OneImage plain("/pictures/dog.tif", nullptr);
    ImageEditorItem withLink(cropped, 24);
    ImageEditorItem withoutLink(plain, 24);
    // The record moves on; the items keep what it said when they were made.
    cropped.FilePath() = FileName("/elsewhere.tif");

    ImageLink out;
    // The 9.0 is a marker: the item without a link must leave it standing, and the item with one
    // must then overwrite it with 0.5.
    out.rotation = 9.0;
    EXPECT_FALSE(withoutLink.GetImageLink(out));
    EXPECT_EQ(out.rotation, 9.0);
    EXPECT_TRUE(withLink.GetImageLink(out));
    EXPECT_EQ(out.rotation, 0.5);
    // The record's path is /elsewhere.tif by now, so an item that held a reference to it would
    // fail here.
    EXPECT_EQ(withLink.GetFileName().FullPath(), "/pictures/cat.tif");
    EXPECT_EQ(withoutLink.GetFileName().FullPath(), "/pictures/dog.tif");
    // 12 is what GetItemId of OneImage returns.
    EXPECT_EQ(withLink.GetId(), 12);
}

} // namespace
