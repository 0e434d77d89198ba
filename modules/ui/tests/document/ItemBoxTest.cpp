// Item boxes over real model items: pens, hit tests, item styles, shape resizing, group
// duplication, flows and the flow label.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_GroupBox.h"
#include "ui/document/UI_ShapeBox.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/kit/UI_MappingContext.h"
#include "ui/kit/UI_ViewMapping.h"

#include "FakeViewDocument.h"
#include "PopupMenuAnswer.h"

#include "ScreenTesting/ScreenTesting.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/SmallGraphicValues.h"
#include "Shape/Shape.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_CairoSurface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ItemBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        application_.LoadBuiltInStrings();
    }
    void TearDown() override { ObjectRegistry::ResetAllForTest(); }

    // A shape item the test owns.
    std::unique_ptr<ShapeItem> NewShape(std::unique_ptr<Shape> shape) {
        return std::make_unique<ShapeItem>(std::move(shape));
    }
    std::unique_ptr<UI_PageItemBox> BoxOf(PageItemInterface& item) {
        return UI_BoxMaker(document_).MakeBox(item);
    }

    FakeApplication application_;
    FakeViewDocument document_;
};

TEST_F(ItemBoxTest, PensFollowTheKindAndTheSecondFlag) {
    auto shape = NewShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0));
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    std::unique_ptr<PageItemInterface> image = CreateImageFrameItem();
    const UT_Colour green{0, 255, 0, 255};
    const UT_Colour blue{0, 0, 255, 255};
    const UT_Colour red{255, 0, 0, 255};
    const UT_Colour white{255, 255, 255, 255};
    const struct {
        PageItemInterface* item;
        UT_Colour colour;
    } cases[] = {{shape.get(), green}, {text.get(), blue}, {image.get(), red}};
    for (const auto& row : cases) {
        std::unique_ptr<UI_PageItemBox> box = BoxOf(*row.item);
        ASSERT_NE(box, nullptr);
        for (bool second : {false, true}) {
            SCOPED_TRACE(std::to_string(row.item->GetKind()) + (second ? " dotted" : " solid"));
            box->SetSecondItemFlag(second);
            const WU_PenStyle style = second ? WU_PenStyle::Dot : WU_PenStyle::Solid;
            EXPECT_EQ(box->GetOutlinePen(), (WU_Pen{style, 0.0, row.colour}));
            EXPECT_EQ(box->GetHighlightPen(), (WU_Pen{style, 0.0, white}));
            EXPECT_EQ(box->GetSecondItemFlag(), second);
        }
    }
    // Each flag change marks the document and tells the views with hint 4.
    EXPECT_EQ(document_.modified, 6);
    EXPECT_EQ(document_.Hints(), std::vector<int32_t>(6, UI_HintBoxFlags));
}

TEST_F(ItemBoxTest, OutsideAuthoringOnlyFramesWithChangeableContentAreHit) {
    auto shape = NewShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0));
    std::unique_ptr<PageItemInterface> group = CreateGroupItem();
    ASSERT_TRUE(
        group
            ->AddMember(
                *NewShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0)).release(), 1)
            .IsOk());
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    ASSERT_TRUE(text->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0)));
    const RealPoint inside(2500.0, 2500.0);
    const RealPoint outside(9000.0, 9000.0);
    const struct {
        PageItemInterface* item;
        bool authoringHit;
    } cases[] = {
        {shape.get(), true},
        {group.get(), true},
        // A frame without a story is never editable.
        {text.get(), false},
    };
    for (const auto& row : cases) {
        std::unique_ptr<UI_PageItemBox> box = BoxOf(*row.item);
        ASSERT_NE(box, nullptr);
        // The item marked as the person's (check box 1039 of the frame information bar) opens
        // frames to the person, never shapes or groups.
        for (const bool marked : {false, true}) {
            SCOPED_TRACE(std::to_string(row.item->GetKind()) + (marked ? " marked" : ""));
            (void)row.item->SetUserModifiable(marked);
            document_.authoring = false;
            EXPECT_FALSE(box->IsEditable());
            EXPECT_FALSE(box->HitTest(inside));
            document_.authoring = true;
            EXPECT_EQ(box->HitTest(inside), row.authoringHit);
            EXPECT_FALSE(box->HitTest(outside));
        }
    }
}

TEST_F(ItemBoxTest, GetItemStyleMakesTheItemStyleInTheItemsOwnTable) {
    auto first = NewShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0));
    auto second = NewShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0));
    UI_ShapeBox firstBox(*first, document_);
    UI_ShapeBox secondBox(*second, document_);

    Style* style = firstBox.GetItemStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetName(), "_Item Style");
    EXPECT_EQ(style->GetParentName(), "");
    EXPECT_EQ(first->GetStyleTableRef()->FindOwnStyle("_Item Style"), style);
    // A shape's item style starts with no stroke colour set and no fill.
    EXPECT_NE(style->Attributes().Find(style_attr::ThirdColour), nullptr);
    EXPECT_EQ(style->Attributes().Find(style_attr::SecondColour), nullptr);
    // The item's style name is not changed here: that is SetItemStyle's business.
    EXPECT_EQ(first->GetName(), "");
    // Two items never share one.
    Style* other = secondBox.GetItemStyle();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, style);
}

TEST_F(ItemBoxTest, SetItemStyleReplacesTheItemsStyleAndRenamesIt) {
    auto shape = NewShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0));
    shape->SetName("Old");
    ASSERT_TRUE(shape->AddStyle(std::make_unique<Style>("Old", nullptr, "")).IsOk());
    UI_ShapeBox box(*shape, document_);
    Style given("Given", nullptr, "Normal");
    given.SetLong(style_attr::ThirdTint, 7);

    box.SetItemStyle(given, true);
    const StyleTable* table = shape->GetStyleTableRef().Get();
    EXPECT_EQ(table->FindOwnStyle("Old"), nullptr);
    const Style* stored = table->FindOwnStyle("_Item Style");
    ASSERT_NE(stored, nullptr);
    int32_t tint = 0;
    EXPECT_TRUE(stored->GetLong(style_attr::ThirdTint, tint));
    EXPECT_EQ(tint, 7);
    EXPECT_EQ(shape->GetName(), "_Item Style");
    EXPECT_EQ(document_.Hints(), (std::vector<int32_t>{UI_HintBoxChanged}));
    EXPECT_EQ(document_.modified, 1);
}

TEST_F(ItemBoxTest, ResizingKeepsCirclesRoundAndLinesOnTheirDiagonal) {
    const struct {
        const char* name;
        std::shared_ptr<Shape> before;
        RealRect rect;
        std::shared_ptr<Shape> after;
    } cases[] = {
        {"circle, height only", std::make_shared<CircleShape>(RealPoint(5000, 5000), 1000),
         RealRect(4000, 3000, 6000, 9000),
         std::make_shared<CircleShape>(RealPoint(5000, 6000), 3000)},
        {"circle, both centres", std::make_shared<CircleShape>(RealPoint(5000, 5000), 1000),
         RealRect(0, 0, 4000, 6000), std::make_shared<CircleShape>(RealPoint(2000, 4000), 2000)},
        {"circle, width only", std::make_shared<CircleShape>(RealPoint(5000, 5000), 1000),
         RealRect(10000, 4000, 14000, 6000),
         std::make_shared<CircleShape>(RealPoint(12000, 5000), 2000)},
        {"circle, same centre", std::make_shared<CircleShape>(RealPoint(5000, 5000), 1000),
         RealRect(3000, 3000, 7000, 7000),
         std::make_shared<CircleShape>(RealPoint(5000, 5000), 1000)},
        {"vertical line", std::make_shared<LineShape>(RealPoint(1000, 1000), RealPoint(1000, 5000)),
         RealRect(2000, 2000, 4000, 8000),
         std::make_shared<LineShape>(RealPoint(2000, 2000), RealPoint(2000, 8000))},
        {"horizontal line",
         std::make_shared<LineShape>(RealPoint(1000, 1000), RealPoint(5000, 1000)),
         RealRect(2000, 2000, 4000, 8000),
         std::make_shared<LineShape>(RealPoint(2000, 2000), RealPoint(4000, 2000))},
        {"rising line", std::make_shared<LineShape>(RealPoint(5000, 3000), RealPoint(1000, 1000)),
         RealRect(2000, 2000, 4000, 8000),
         std::make_shared<LineShape>(RealPoint(2000, 2000), RealPoint(4000, 8000))},
        {"falling line", std::make_shared<LineShape>(RealPoint(1000, 3000), RealPoint(5000, 1000)),
         RealRect(2000, 2000, 4000, 8000),
         std::make_shared<LineShape>(RealPoint(2000, 8000), RealPoint(4000, 2000))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto item = NewShape(row.before->Clone());
        UI_ShapeBox box(*item, document_);
        EXPECT_TRUE(box.SetBounds(RectangleShape(row.rect)));
        ASSERT_NE(item->GetShape(), nullptr);
        EXPECT_TRUE(item->GetShape()->Equals(*row.after)) << item->GetShape()->Bounds();

        // A locked item keeps its shape.
        auto locked = NewShape(row.before->Clone());
        locked->SetLocked(true);
        UI_ShapeBox lockedBox(*locked, document_);
        EXPECT_FALSE(lockedBox.SetBounds(RectangleShape(row.rect)));
        EXPECT_TRUE(locked->GetShape()->Equals(*row.before));
    }
}

TEST_F(ItemBoxTest, ShapeTitlesByKind) {
    const struct {
        std::shared_ptr<Shape> shape;
        const char* title;
    } cases[] = {
        {std::make_shared<CircleShape>(), "Circle"},
        {std::make_shared<LineShape>(), "Line"},
        {std::make_shared<EllipseShape>(), "Shape"},
    };
    for (const auto& row : cases) {
        auto item = NewShape(row.shape->Clone());
        UI_ShapeBox box(*item, document_);
        std::string title;
        box.GetTitle(title);
        EXPECT_EQ(title, row.title);
    }
}

// A shape item whose interface stands in front of another object: the box reaches the shape
// through the object behind the item (none: the box has no shape to fit).
class FrontShapeItem : public ShapeItem {
public:
    FrontShapeItem(std::unique_ptr<Shape> shape, PageItem* behind)
        : ShapeItem(std::move(shape)), behind_(behind) {}
    PageItem* GetObject() override { return behind_; }

private:
    PageItem* behind_;
};

TEST_F(ItemBoxTest, AShapeBoxWorksOnTheShapeOfTheObjectBehindItsItem) {
    auto behind = NewShape(std::make_unique<CircleShape>(RealPoint(5000, 5000), 1000));
    const LineShape line(RealPoint(1000, 1000), RealPoint(1000, 5000));
    FrontShapeItem front(line.Clone(), behind.get());
    UI_ShapeBox box(front, document_);
    std::string title;
    box.GetTitle(title);
    EXPECT_EQ(title, "Circle");
    EXPECT_EQ(box.StyleAspects(1, false), 0x380u);
    ASSERT_TRUE(box.SetBounds(RectangleShape(RealRect(4000, 3000, 6000, 9000))));
    EXPECT_TRUE(behind->GetShape()->Equals(CircleShape(RealPoint(5000, 6000), 3000)));
    EXPECT_TRUE(front.GetShape()->Equals(line));

    FrontShapeItem alone(line.Clone(), nullptr);
    UI_ShapeBox aloneBox(alone, document_);
    aloneBox.GetTitle(title);
    EXPECT_EQ(title, "Shape");
    EXPECT_FALSE(aloneBox.SetBounds(RectangleShape(RealRect(0, 0, 100, 100))));
    EXPECT_TRUE(alone.GetShape()->Equals(line));
}

// The main window pops up each box's menu of its commands: frames one menu for reading and
// one for authoring; shapes and groups only while authoring, a group without Properties.
TEST_F(ItemBoxTest, TheMainWindowPopsUpEachBoxsMenuByKindAndMode) {
    UI_MainFrame frame(UI_MainFrame::Options{});
    std::vector<std::unique_ptr<PageItemInterface>> items;
    items.push_back(CreateTextFrameItem());
    items.push_back(CreateImageFrameItem());
    items.push_back(NewShape(std::make_unique<CircleShape>()));
    items.push_back(CreateGroupItem());
    PopupMenuAnswer answer;
    for (const auto& item : items) {
        const std::unique_ptr<UI_PageItemBox> box = BoxOf(*item);
        ASSERT_NE(box, nullptr);
        for (const bool authoring : {false, true}) {
            document_.authoring = authoring;
            answer.Next();
            box->ShowContextMenu({10, 10});
        }
    }
    EXPECT_EQ(answer.Menus(), (std::vector<std::string>{"menu192", "menu202", "menu193", "menu201",
                                                        "menu203", "menu239"}));
    const auto offers = [&answer](size_t menu, const std::string& command) {
        const std::vector<std::string>& commands = answer.seen.at(menu).commands;
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    for (size_t menu = 0; menu < answer.seen.size(); ++menu) {
        SCOPED_TRACE(answer.seen[menu].menu);
        EXPECT_EQ(offers(menu, "command33101"), menu != 5);
        EXPECT_TRUE(offers(menu, "command107"));
    }
}

TEST_F(ItemBoxTest, GroupDuplicateCopiesEveryMemberIntoANewGroup) {
    std::unique_ptr<PageItemInterface> group = CreateGroupItem();
    for (int i = 1; i <= 3; ++i) {
        const double x = 1000.0 * i;
        ShapeItem* member =
            NewShape(std::make_unique<RectangleShape>(x, x, 500.0, 500.0)).release();
        member->SetName("M" + std::to_string(i));
        ASSERT_TRUE(group->AddMember(*member, i).IsOk());
    }
    std::unique_ptr<UI_PageItemBox> box = BoxOf(*group);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsGroup());
    std::string title;
    box->GetTitle(title);
    EXPECT_EQ(title, "Group (3)");

    std::unique_ptr<UI_PageItemBox> copy = box->Duplicate();
    ASSERT_NE(copy, nullptr);
    copy->GetTitle(title);
    EXPECT_EQ(title, "Group (3)");
    EXPECT_TRUE(copy->OwnsItem());
    EXPECT_NE(&copy->Item(), group.get());
    ASSERT_NE(copy->Item().GetMemberList(), nullptr);
    EXPECT_EQ(copy->Item().GetMemberList()->GetCount(), 3u);
    const UI_BoxMembers& members = *copy->GetMembers();
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(i);
        // The new group holds the copied items; the member boxes only show them.
        EXPECT_FALSE(members[i]->OwnsItem());
        EXPECT_EQ(members[i]->Item().GetName(), "M" + std::to_string(i + 1));
        EXPECT_NE(&members[i]->Item(), &box->GetMembers()->at(i)->Item());
        EXPECT_EQ(members[i]->Item().GetParentGroup(), &copy->Item());
    }
    // A clone shows the same items and owns none.
    std::unique_ptr<UI_PageItemBox> clone = box->Clone();
    EXPECT_EQ(&clone->Item(), group.get());
    EXPECT_FALSE(clone->OwnsItem());
    EXPECT_EQ(clone->GetMembers()->size(), 3u);
}

TEST_F(ItemBoxTest, FramesJoinAndRememberFlowsByName) {
    PageFrame page;
    auto* text = CreateTextFrameItem().release();
    ASSERT_TRUE(page.AddItem(*text).IsOk());
    std::unique_ptr<UI_PageItemBox> made = BoxOf(*text);
    auto* box = dynamic_cast<UI_FrameBox*>(made.get());
    ASSERT_NE(box, nullptr);

    // Without a flow there is nothing to remember or rejoin.
    EXPECT_FALSE(box->RememberFlow());
    EXPECT_FALSE(box->RestoreFlow());

    ASSERT_TRUE(box->JoinFlow("Story"));
    EXPECT_EQ(box->GetFlowName(), "Story");
    EXPECT_TRUE(box->JoinFlow("Story"));
    EXPECT_TRUE(box->RememberFlow());
    // A clone carries the remembered name; taken out of the flow, the frame rejoins it.
    std::unique_ptr<UI_PageItemBox> clone = box->Clone();
    ASSERT_TRUE(page.FindFlow("Story")->RemoveSegment(*text->GetFrameItem()).IsOk());
    EXPECT_EQ(box->GetFlowName(), "");
    EXPECT_TRUE(clone->RestoreFlow());
    EXPECT_EQ(box->GetFlowName(), "Story");

    // A frame that no page frame holds joins nothing.
    std::unique_ptr<PageItemInterface> loose = CreateTextFrameItem();
    UI_TextFrameBox looseBox(dynamic_cast<TextFrameItemInterface&>(*loose), document_);
    EXPECT_FALSE(looseBox.JoinFlow("Story"));
}

// The label of a frame's flow drawn as a page view draws it: a page of 40 x 40 mm, one pixel
// a tenth of a millimetre, the origin at the bottom left. Kept as
// <build>/screenshots/flow-label.png to be looked at.
TEST_F(ItemBoxTest, FlowLabelIsDrawnAtTheFramesBottomLeft) {
    PageFrame page;
    auto* text = CreateTextFrameItem().release();
    ASSERT_TRUE(
        text->AdoptShape(std::make_unique<RectangleShape>(5000.0, 5000.0, 25000.0, 15000.0)));
    ASSERT_TRUE(page.AddItem(*text).IsOk());
    UI_TextFrameBox box(dynamic_cast<TextFrameItemInterface&>(*text), document_);

    WU_CairoImageSurface image(400, 400);
    UI_MappingContext context(image.Metrics(254));
    ASSERT_EQ(context.SetMapMode(UI_MapModeLoMetric), UI_MapModeText);
    context.SetViewportOrg(0, 400);
    UI_ViewMapping mapping;
    const WU_TextFont font{"Arial", 20.0, 400, false};

    // No flow: nothing drawn.
    box.DrawFlowLabel(image, context, mapping, font);
    EXPECT_EQ(image.PixelAt(52, 340), (UT_Colour{255, 255, 255, 255}));

    ASSERT_TRUE(box.JoinFlow("Story"));
    box.DrawFlowLabel(image, context, mapping, font);
    EXPECT_TRUE(image.WritePng(screen_testing::ScreenshotFolder() / "flow-label.png").IsOk());

    // The frame's bottom-left corner is at pixel (50, 350): the label fills the line above it,
    // grey behind blue text, starting with a blank.
    EXPECT_EQ(image.PixelAt(52, 340), (UT_Colour{200, 200, 200, 255}));
    EXPECT_EQ(image.PixelAt(49, 340), (UT_Colour{255, 255, 255, 255}));
    EXPECT_EQ(image.PixelAt(52, 351), (UT_Colour{255, 255, 255, 255}));
    EXPECT_EQ(image.PixelAt(52, 329), (UT_Colour{255, 255, 255, 255}));
    int blue = 0;
    for (int x = 50; x < 150; ++x) {
        for (int y = 330; y < 350; ++y) {
            const UT_Colour pixel = image.PixelAt(x, y);
            blue += pixel.blue > 200 && pixel.red < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 20);
}

// The properties path: the sheet gets a copy of the item's style with the main colour moved to
// the shape's stroke colour; what it stores comes back as the item style, replacing the old.
TEST_F(ItemBoxTest, EditPropertiesHandsTheSheetACopyAndApplyStoresTheItemStyle) {
    auto line = NewShape(std::make_unique<LineShape>());
    line->SetName("Rule");
    auto style = std::make_unique<Style>("Rule", nullptr, "");
    PaletteColourRef colour;
    colour.firstId = 4;
    style->SetPaletteColour(style_attr::MainColour, colour);
    ASSERT_TRUE(line->AddStyle(std::move(style)).IsOk());
    UI_ShapeBox box(*line, document_);

    std::vector<std::string> requests;
    UI_SetStyleSheetRunner([&](UI_PageItemBox& target, UI_StyleSheetRequest& request) {
        PaletteColourRef stroke;
        const bool moved = request.style.GetPaletteColour(style_attr::ThirdColour, stroke);
        requests.push_back(std::to_string(request.captionId) + " " +
                           (request.kind == UI_StyleSheetKind::Line ? "line" : "other") +
                           (request.isNew ? " new" : " copy") + (moved ? " stroke " : " - ") +
                           std::to_string(stroke.firstId));
        ++request.rememberedPage;
        target.ApplyStyleSheet([](Style& stored) { stored.SetLong(style_attr::ThirdTint, 9); });
    });
    box.EditProperties();
    UI_SetStyleSheetRunner(nullptr);

    EXPECT_EQ(requests, (std::vector<std::string>{"10074 line copy stroke 4"}));
    const StyleTable* table = line->GetStyleTableRef().Get();
    EXPECT_EQ(table->FindOwnStyle("Rule"), nullptr);
    const Style* stored = table->FindOwnStyle("_Item Style");
    ASSERT_NE(stored, nullptr);
    int32_t tint = 0;
    EXPECT_TRUE(stored->GetLong(style_attr::ThirdTint, tint));
    EXPECT_EQ(tint, 9);
    EXPECT_EQ(line->GetName(), "_Item Style");
    EXPECT_EQ(document_.Hints(), (std::vector<int32_t>{UI_HintBoxChanged}));
    EXPECT_EQ(document_.modified, 1);
}

// A frame whose flow leads to a story: editable outside authoring mode only when the item is
// marked as the person's to change; a refresh lays the story out between two status texts and tells
// the views.
TEST_F(ItemBoxTest, FrameWithAStoryIsEditedAndRelaidOut) {
    PageFrame page;
    auto* text = CreateTextFrameItem().release();
    ASSERT_TRUE(text->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0)));
    ASSERT_TRUE(page.AddItem(*text).IsOk());
    UI_TextFrameBox box(dynamic_cast<TextFrameItemInterface&>(*text), document_);
    ASSERT_TRUE(box.JoinFlow("Story"));
    std::unique_ptr<ArticleFlowEntry> story = CreateArticleFlowEntry("Story");
    page.FindFlow("Story")->SetArticleFlow(story.get());
    const RealPoint inside(2500.0, 2500.0);

    EXPECT_FALSE(box.HitTest(inside));
    (void)text->SetUserModifiable(true);
    EXPECT_TRUE(box.HitTest(inside));
    (void)text->SetUserModifiable(false);
    EXPECT_FALSE(box.IsEditable());
    document_.authoring = true;
    EXPECT_TRUE(box.HitTest(inside));

    document_.pageCountChanged = true;
    box.Refresh();
    EXPECT_EQ(document_.Hints(), (std::vector<int32_t>{UI_HintBoxRelaidOut, UI_HintPageCount}));
    ASSERT_EQ(application_.panes.size(), 2u);
    EXPECT_EQ(application_.panes[0].text, "Laying out the text...");
    EXPECT_EQ(application_.panes[1].text, "Ready");
    page.FindFlow("Story")->SetArticleFlow(nullptr);
}

// A frame drawn outside authoring mode gets a flow of its own, named by a fresh identifier, and
// is the person's to change: its content takes their text and the frame itself may be edited.
TEST_F(ItemBoxTest, ANewFlowIsNamedByAFreshIdentifier) {
    PageFrame page;
    auto* first = CreateTextFrameItem().release();
    auto* second = CreateImageFrameItem().release();
    ASSERT_TRUE(page.AddItem(*first).IsOk());
    ASSERT_TRUE(page.AddItem(*second).IsOk());
    std::unique_ptr<UI_PageItemBox> firstBox = BoxOf(*first);
    std::unique_ptr<UI_PageItemBox> secondBox = BoxOf(*second);
    ASSERT_TRUE(dynamic_cast<UI_FrameBox&>(*firstBox).AttachToNewFlow());
    ASSERT_TRUE(dynamic_cast<UI_FrameBox&>(*secondBox).AttachToNewFlow());
    const std::string name = firstBox->GetFlowName();
    EXPECT_EQ(name.size(), 38u);
    EXPECT_EQ(name.front(), '{');
    EXPECT_NE(secondBox->GetFlowName(), name);
    for (const PageItemInterface* item : {first, second}) {
        EXPECT_TRUE(item->IsUserModifiable());
    }
}

// A group remembers its frames' flows first to last and rejoins them last to first, so frames
// that all join one flow at its end come back in reverse order.
TEST_F(ItemBoxTest, GroupRestoresItsMembersFlowsLastToFirst) {
    PageFrame page;
    auto* group = CreateGroupItem().release();
    ASSERT_TRUE(page.AddItem(*group).IsOk());
    std::vector<PageItemInterface*> frames;
    for (const char* name : {"A", "B", "C"}) {
        auto* text = CreateTextFrameItem().release();
        text->SetName(name);
        ASSERT_TRUE(page.AddItem(*text).IsOk());
        ASSERT_TRUE(page.AddToGroup(*group, *text, -1).IsOk());
        frames.push_back(text);
    }
    std::unique_ptr<UI_PageItemBox> box = BoxOf(*group);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetMembers()->size(), 3u);
    std::string memberOrder;
    for (const auto& member : *box->GetMembers()) {
        ASSERT_TRUE(dynamic_cast<UI_FrameBox&>(*member).JoinFlow("Story"));
        memberOrder += member->Item().GetName();
    }
    const auto order = [&page] {
        std::string names;
        const PageFlowEntry& flow = *page.FindFlow("Story");
        for (size_t i = 0; i < flow.Segments().Count(); ++i) {
            names += flow.SegmentAt(i)->GetItem()->GetName();
        }
        return names;
    };
    // Each frame went into the group in front of the one before: the members are C, B, A.
    ASSERT_EQ(memberOrder, "CBA");
    ASSERT_EQ(order(), "CBA");

    EXPECT_TRUE(box->RememberFlow());
    for (PageItemInterface* frame : frames) {
        ASSERT_TRUE(page.FindFlow("Story")->RemoveSegment(*frame->GetFrameItem()).IsOk());
    }
    EXPECT_TRUE(box->RestoreFlow());
    EXPECT_EQ(order(), "ABC");
}

} // namespace
