/*
 * Drives an image editor pane and its scale panel together, with a recording box standing in for
 * the owner of the edited image. The fixture joins the three, and its start step attaches the
 * panel, the box and the image in a fixed order. From there panel input changes the scale in the
 * image's link, while a change made straight to the link reaches the panel only after the pane is
 * notified. Ending the edit detaches panel and pane again, and the box either gets the edited
 * copy, refuses it or hears nothing.
 */
#include "ui/views/UI_ImageEditorPane.h"
#include "ui/views/UI_ZoomBar.h"

#include "Graphic/Image.h"
#include "ScreenTesting/QtWindowShot.h"
#include "Shape/ShapeKinds.h"
#include "Utility/UT_UndoCommand.h"
#include "UtilityTesting/FakeApplication.h"

#include <QImage>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The box whose image is edited: it ends the edit through the pane and records what it was
// given as one undoable step, or fails to take it.
struct RecordingImageBox : UI_ImageEditTarget {
    void EndImageEdit() override { pane->FinishEditing(); }
    void ApplyEditedImage(const Image& image, const std::string& undoName) override {
        // The refusal comes before anything is recorded, so a failed apply leaves neither a scale
        // nor an undo step behind.
        if (failure != nullptr) {
            throw std::runtime_error(failure);
        }
        appliedScales.push_back(image.Link().xScale);
        // The pointer is not kept: constructing the command is enough for the tests to find the
        // step through CanUndo and the undo menu text.
        new UT_UndoCommand(undoName);
    }
    // Set in SetUp. EndImageEdit uses it unchecked, so it must be set before an edit ends.
    UI_ImageEditorPane* pane = nullptr;
    // Null means the box accepts the image; otherwise this is the text of the exception thrown.
    const char* failure = nullptr;
    std::vector<float> appliedScales;
};

// The program's strings are there before the panel is made, which reads its button texts.
struct ApplicationWithStrings : FakeApplication {
    ApplicationWithStrings() { LoadBuiltInStrings(); }
};

class ImageEditorPaneTest : public testing::Test {
protected:
    void SetUp() override {
        // The undo history is reached through free functions and is not a member here, so it is
        // emptied before and after each test to keep steps from leaking into the next one.
        UT_ResetUndoHistoryForTesting();
        box.pane = &pane;
        pane.SetBrowserPanePlace({[this](QWidget* w) { shownInPane.push_back(w); },
                                  [this](QWidget* w) { restoredPane.push_back(w); }});
    }
    void TearDown() override { UT_ResetUndoHistoryForTesting(); }

    // The box's order of calls that starts an edit.
    void StartEdit(int32_t fitMode = PlacementGeometry::kNaturalSize) {
        // The image is detached first and set only after the placement, so the first notification
        // finds the pane without an image and the second one brings the panel up to date with it.
        pane.SetImage(nullptr);
        pane.SetOwner(&ownerView);
        pane.ShowScalePanel(&panel);
        pane.CreateImageWindow();
        pane.SetEditedBox(&box);
        PlacementGeometry placement;
        placement.fitMode = fitMode;
        pane.SetPlacement(placement);
        pane.NotifyContentChanged();
        pane.SetImage(&image);
        pane.NotifyContentChanged();
    }

    bool Enabled(int32_t id) const { return panel.Control(id)->isEnabled(); }

    // Members are constructed in this order, so app must stay ahead of the panel, which reads its
    // button texts while it is made. Destruction runs backwards, so app also outlives the widgets.
    ApplicationWithStrings app;
    QWidget ownerView;
    UI_ZoomBar panel;
    UI_ImageEditorPane pane;
    RecordingImageBox box;
    Image image;
    std::vector<QWidget*> shownInPane;
    std::vector<QWidget*> restoredPane;
};

TEST_F(ImageEditorPaneTest, PanelShowsTheScaleOfTheImagesLink) {
    // At open, with no image yet: 100 %, no text, nothing to press.
    EXPECT_EQ(panel.GetScale(), 100);
    // Thumb position and scale add up to 510 throughout these tests: 100 % stands at 410, 500 % at
    // 10 and 10 % at 500. A larger scale therefore puts the thumb higher.
    EXPECT_EQ(panel.ThumbPosition(), 410);
    EXPECT_EQ(panel.PercentText(), "");
    EXPECT_FALSE(Enabled(UI_ZoomBar::kScrollBar));

    StartEdit();
    EXPECT_EQ(shownInPane, std::vector<QWidget*>{&panel});
    const struct {
        float x, y;
        const char* text;
        int32_t thumb;
    } cases[] = {
        {1.0F, 1.0F, "100%", 410},
        // Each factor is rounded to a whole percent, then the mean truncated: (50 + 75) / 2.
        {0.5F, 0.75F, "62%", 448},
        {0.756F, 0.756F, "76%", 434},
        {5.0F, 5.0F, "500%", 10},
    };
    // The 0.756 case shows that rounding comes first: 75.6 becomes 76 on both axes and the mean is
    // 76, where plain truncation would give 75. In the uneven case 125 / 2 is 62.5, cut to 62.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        image.Link().xScale = c.x;
        image.Link().yScale = c.y;
        pane.NotifyContentChanged();
        EXPECT_EQ(panel.PercentText(), c.text);
        EXPECT_EQ(panel.ThumbPosition(), c.thumb);
    }
    for (const int32_t id : {UI_ZoomBar::kScrollBar, UI_ZoomBar::kToolOne, UI_ZoomBar::kToolTwo,
                             UI_ZoomBar::kResetPlacement, UI_ZoomBar::kActualSize}) {
        EXPECT_TRUE(Enabled(id)) << id;
    }
    EXPECT_FALSE(Enabled(UI_ZoomBar::kUnused));
    // Done leaves the editor at any time, changed or not.
    EXPECT_TRUE(Enabled(UI_ZoomBar::kEndEdit));
}

TEST_F(ImageEditorPaneTest, ScrollBarMovesTheScaleUpsideDown) {
    StartEdit();
    // Starting at 15 % leaves room for less than one page step of 10 below, so the second page
    // down runs into the end of the range.
    panel.SetScaleAndMark(15, false);
    ASSERT_EQ(panel.ThumbPosition(), 495);
    const struct {
        UI_ZoomBar::Scroll code;
        int32_t position;
        int32_t thumb;
        int32_t scale;
    } steps[] = {
        {UI_ZoomBar::Scroll::PageUp, 0, 485, 25},
        {UI_ZoomBar::Scroll::PageDown, 0, 495, 15},
        {UI_ZoomBar::Scroll::PageDown, 0, 500, 10}, // 505 held at the end
        {UI_ZoomBar::Scroll::LineUp, 0, 499, 11},
        {UI_ZoomBar::Scroll::ThumbPosition, 310, 310, 200},
        {UI_ZoomBar::Scroll::Top, 0, 10, 500},
        {UI_ZoomBar::Scroll::Bottom, 0, 500, 10},
    };
    // The rows build on each other: each starts from the thumb the row before left, as 495 - 10 =
    // 485, then back to 495. Only the ThumbPosition row passes a meaningful position.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.thumb);
        panel.OnVScroll(s.code, s.position);
        panel.OnVScroll(UI_ZoomBar::Scroll::EndScroll);
        EXPECT_EQ(panel.ThumbPosition(), s.thumb);
        EXPECT_EQ(panel.GetScale(), s.scale);
        EXPECT_FLOAT_EQ(image.Link().xScale, s.scale * 0.01F);
        EXPECT_EQ(panel.PercentText(), QString::number(s.scale) + "%");
    }
    EXPECT_TRUE(pane.Model().IsChanged());

    // The bar's own page move goes the same way.
    auto* bar = static_cast<QScrollBar*>(panel.Control(UI_ZoomBar::kScrollBar));
    // The last row left the thumb at 500, so one page step up gives 490, which is 20 %. This goes
    // through the Qt bar itself instead of calling OnVScroll.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(panel.ThumbPosition(), 490);
    EXPECT_EQ(panel.GetScale(), 20);
}

TEST_F(ImageEditorPaneTest, FittedImageKeepsTheCentreOfWhatItShows) {
    StartEdit(PlacementGeometry::kFitInside);
    image.Link().SetTarget(RectangleShape(RealRect(0, 0, 100, 50)));
    EXPECT_FALSE(Enabled(UI_ZoomBar::kActualSize));
    EXPECT_FALSE(Enabled(UI_ZoomBar::kPercentText));
    // Half the scale shows twice the extent about the same centre. The 100 by 50 target is centred
    // on (50, 25) and grows to 200 by 100, so x runs from 50 - 100 = -50 to 150 and y from 25 - 50
    // = -25 to 75.
    panel.SetScaleAndMark(50, true);
    const RealRect shown = image.Link().Target().Rect();
    EXPECT_DOUBLE_EQ(shown.min.x, -50.0);
    EXPECT_DOUBLE_EQ(shown.min.y, -25.0);
    EXPECT_DOUBLE_EQ(shown.max.x, 150.0);
    EXPECT_DOUBLE_EQ(shown.max.y, 75.0);
}

TEST_F(ImageEditorPaneTest, EndingKeepsOrCancelsTheChangeAsOneUndoableStep) {
    const struct {
        const char* what;
        std::function<void(UI_ZoomBar&)> end;
        bool kept;
    } cases[] = {
        {"Done", [](UI_ZoomBar& p) { p.OnOK(); }, true},
        {"Cancel", [](UI_ZoomBar& p) { p.OnCancel(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The Done case leaves an undo step and an applied scale, which would break the Cancel
        // case's checks if they were not cleared here.
        UT_ResetUndoHistoryForTesting();
        box.appliedScales.clear();
        image.SetLink(nullptr);
        StartEdit();
        panel.OnVScroll(UI_ZoomBar::Scroll::ThumbPosition, 460); // 50 %
        panel.OnVScroll(UI_ZoomBar::Scroll::EndScroll);
        ASSERT_FLOAT_EQ(image.Link().xScale, 0.5F);
        c.end(panel);
        // Either way the image holds what it held before; the box got the edited copy.
        EXPECT_FLOAT_EQ(image.Link().xScale, 1.0F);
        EXPECT_EQ(CanUndo(), c.kept);
        if (c.kept) {
            EXPECT_EQ(box.appliedScales, std::vector<float>{0.5F});
            EXPECT_EQ(GetUndoMenuText(), "Change ");
        } else {
            EXPECT_TRUE(box.appliedScales.empty());
        }
        EXPECT_FALSE(pane.Model().IsChanged());
        EXPECT_EQ(panel.GetImageEditor(), nullptr);
        EXPECT_EQ(pane.GetScalePanel(), nullptr);
        // The list keeps growing over both cases, so only its last entry belongs to this one.
        EXPECT_EQ(restoredPane.back(), &panel);
        EXPECT_TRUE(panel.isHidden());
        EXPECT_EQ(panel.PercentText(), "");
    }

    // An edit ended without any change records nothing.
    UT_ResetUndoHistoryForTesting();
    StartEdit();
    panel.OnOK();
    EXPECT_FALSE(CanUndo());
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(ImageEditorPaneTest, FailuresOfAStepEndInAMessageNotInTheEventLoop) {
    // The box cannot take the picture: the edit still ends, and the failure is shown.
    StartEdit();
    box.failure = "the picture could not be written: disk full";
    // The scale has to change first, since ending an unchanged edit records nothing and the box
    // would have no image to refuse.
    panel.OnVScroll(UI_ZoomBar::Scroll::PageUp);
    panel.OnVScroll(UI_ZoomBar::Scroll::EndScroll);
    auto* done = static_cast<QPushButton*>(panel.Control(UI_ZoomBar::kEndEdit));
    // A click runs the handler inside Qt's signal delivery, which exceptions must not pass
    // through, so the failure has to be caught before it gets back there.
    EXPECT_NO_THROW(done->click());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Error);
    EXPECT_NE(app.boxes[0].text.find("disk full"), std::string::npos) << app.boxes[0].text;
    EXPECT_EQ(pane.GetScalePanel(), nullptr);
    EXPECT_FALSE(CanUndo());

    // A step that throws anything else is caught where the event loop called it.
    EXPECT_FALSE(UI_RunImageEditStep([] { throw std::bad_alloc(); }));
    // An int is not a std::exception, so this needs a catch for everything. Each of the two steps
    // adds one message to the one from the refused image, which makes three.
    EXPECT_FALSE(UI_RunImageEditStep([] { throw 42; }));
    EXPECT_EQ(app.boxes.size(), 3u);
}

TEST_F(ImageEditorPaneTest, ButtonsToggleToolsAndResetThePlacement) {
    StartEdit();
    const struct {
        int32_t button;
        int32_t tool;
    } presses[] = {{UI_ZoomBar::kToolOne, 1},
                   {UI_ZoomBar::kToolOne, 0},
                   {UI_ZoomBar::kToolTwo, 2},
                   {UI_ZoomBar::kToolOne, 1}};
    // Pressing the active tool's button again switches it off (1, then 0), while pressing the
    // other button moves straight to that tool (2, then 1).
    for (const auto& p : presses) {
        static_cast<QPushButton*>(panel.Control(p.button))->click();
        EXPECT_EQ(pane.Model().GetTool(), p.tool);
    }
    // Choosing a tool does not count as a change to the image.
    EXPECT_FALSE(pane.Model().IsChanged());

    image.Link().xScale = image.Link().yScale = 3.0F;
    image.Link().offset = RealPoint(5, 5);
    // The link was altered without notifying the pane, so the text checked below is refreshed by
    // the reset itself. Tool 1 is still active from the last press and is dropped as well.
    static_cast<QPushButton*>(panel.Control(UI_ZoomBar::kResetPlacement))->click();
    EXPECT_EQ(pane.Model().GetTool(), 0);
    EXPECT_TRUE(pane.Model().IsChanged());
    EXPECT_FLOAT_EQ(image.Link().xScale, 1.0F);
    EXPECT_EQ(image.Link().offset, RealPoint());
    EXPECT_EQ(panel.PercentText(), "100%");

    image.Link().xScale = image.Link().yScale = 2.0F;
    pane.NotifyContentChanged();
    static_cast<QPushButton*>(panel.Control(UI_ZoomBar::kActualSize))->click();
    EXPECT_FLOAT_EQ(image.Link().xScale, 1.0F);
    EXPECT_EQ(panel.ThumbPosition(), 410);
}

TEST_F(ImageEditorPaneTest, HelpTopicsFollowTheControls) {
    const QWidget* bar = panel.Control(UI_ZoomBar::kScrollBar);
    EXPECT_EQ(panel.HelpContextAt(bar->geometry().center()), 155272u + 1205u);
    // The last pixel of the bottom right corner lies on no control with a topic of its own, so the
    // panel's base topic comes back without the bar's 1205 added.
    EXPECT_EQ(panel.HelpContextAt(QPoint(panel.width() - 1, panel.height() - 1)), 155272u);
    panel.ShowFocusHelp();
    ASSERT_EQ(app.helpRequests.size(), 1u);
    EXPECT_EQ(app.helpRequests[0].context, 155272u);
}

// The scale panel in its place beside a page as <build>/screenshots/scale-panel.png, showing an
// image at 62 %.
TEST_F(ImageEditorPaneTest, ScalePanelScreenshot) {
    QM_RUN_UNDER_XVFB();
    StartEdit();
    image.Link().xScale = 0.5F;
    image.Link().yScale = 0.75F;
    pane.NotifyContentChanged();
    panel.show();
    const std::filesystem::path file = screen_testing::SaveWindow(panel, "scale-panel");
    ASSERT_FALSE(file.empty());
    // The saved file is read back, so the width check covers the picture on disk.
    const QImage picture(QString::fromStdString(file.string()));
    EXPECT_EQ(picture.width(), panel.width());
    EXPECT_EQ(panel.PercentText(), "62%");
}

} // namespace
