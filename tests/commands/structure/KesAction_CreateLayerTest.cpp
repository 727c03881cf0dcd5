/*
 * Runs KesAction_CreateLayer on simulated presses, drags and releases, and checks the layer that
 * results, its frame, the selection, the tool afterwards, the undo title and the usage event.
 * create() does the common part: it starts a document with one tool, queues the drags and the
 * release, and only then processes the press, because the later events must be waiting when the
 * action asks for them. The default colour index is static in the action and outlives a test, so
 * SetUp resets it. The closing tests also call the placement functions directly, without a press.
 */
#include "../KesCommandsTestSupport.h"

#include "commands/structure/KesAction_CreateLayer.h"
#include "commands/structure/KesCreateLayerPlacement.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"
#include "platform/core/NSScalars.h"

using namespace kes_commands_test;

namespace {

// Home holds the text "Note" (so a wrongly opened text would show) and the
// group "Card"; Other lies to the right.
KesModelPtr createDocument()
{
    // Card is the last layer of Home, so created() returns it when nothing was added. Other starts
    // at x 400, so a press at x 500 lies at x 100 in its own space.
    return selecting(model({scene("Home", {kes_test_document::layer(KesLayerKind_Text, "Note", {{"left", 10}, {"top", 400}}), rect("Card", 250, 10, 40, 40)}),
                            scene("Other", {}, cg::Rect(400, 0, 320, 480))}),
                     "Home", {});
}

// Holds the numbers of a layer's attributes, which are measured in the space of the scene it lies
// in, not on the canvas.
struct CreatedFrame {
    double left, top, width, height;
};

class KesCreateLayerTest : public KesCommandTest {
protected:
    void SetUp() override
    {
        KesCommandTest::SetUp();
        // Without this the index would depend on which tests ran before in the same process, and
        // the sequence expected of it below would not start from 0.
        KesAction_CreateLayer::resetDefaultColorIndex();
    }
    void releaseAfterDrag(double t, double x, double y)
    {
        // Adds the mouse-up to the source directly, for a release that is not to count as a click;
        // create() uses release() for the other kind.
        source->addEvent(at(t), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(x, y), 0));
    }
    // A press with the tool at the point, the drags, and a release that
    // counts as a click or not.
    void create(const KesModelPtr &model, KesTool tool, KesPoint2D press, std::vector<KesPoint2D> drags, bool click,
                std::uint64_t modifiers = 0)
    {
        startOn(model, KesModelSettings::modelSettings()->replacingTool(tool), {&KesActionClassOf<KesAction_CreateLayer>()});
        input->setModifierFlags(modifiers);
        // Events are 0.1 apart: two drags come at 0.3 and 0.4 and the release at 0.5. Without
        // drags the release comes at 0.3, at the point of the press.
        double t = 0.2;
        for (const KesPoint2D &p : drags) drag(t += 0.1, p.x, p.y);
        const KesPoint2D last = drags.empty() ? press : drags.back();
        if (click) release(t + 0.1, last.x, last.y);
        else releaseAfterDrag(t + 0.1, last.x, last.y);
        // Has to come last, after the source has been filled. The modifiers are given both here
        // and to input, so that the press and the input state agree.
        process(streamOf(eventAt(KesSystemEventType_PointerDown, press.x, press.y, modifiers)));
    }
    // New layers are added at the end of the sublayers, so the last one is taken. It is not
    // checked to be new: if nothing was created, this is the layer that was last before, or null
    // in an empty scene.
    KesLayerPtr created(const char *sceneName = "Home") const
    {
        const KesLayerArray &sublayers = rootOf(finalModel(), sceneName)->layer()->sublayers();
        return sublayers.empty() ? nullptr : sublayers.back();
    }
    static CreatedFrame frameOf(const KesLayerPtr &layer)
    {
        return {numberOf(layer, "left"), numberOf(layer, "top"), numberOf(layer, "width"), numberOf(layer, "height")};
    }
    // Looks at the latest event only. No event, no data or a value that is not a string gives a
    // null string.
    QString toolOfUsageEvent() const
    {
        const auto tool = usageEvents.data.empty() || !usageEvents.data.back() ? nullptr
                                                                               : kes_cast<ns::String>(usageEvents.data.back()->objectForKey(QStringLiteral("tool")));
        return tool ? tool->text() : QString();
    }
};

} // namespace

TEST_F(KesCreateLayerTest, AClickMakesADefaultLayerCentredOnThePoint)
{
    // The default size is 50 by 50, so the origin lies 25 before the point in both directions: 150
    // - 25 = 125 and 200 - 25 = 175.
    create(createDocument(), KesTool_Rectangle, {150, 200}, {}, true);
    const KesLayerPtr layer = created();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
    EXPECT_EQ(layer->name(), "Rectangle 1");
    const CreatedFrame f = frameOf(layer);
    EXPECT_NEAR(f.left, 125, 1e-9);
    EXPECT_NEAR(f.top, 175, 1e-9);
    EXPECT_NEAR(f.width, 50, 1e-9);
    EXPECT_NEAR(f.height, 50, 1e-9);
    EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), QStringList{"Rectangle 1"});
    EXPECT_EQ(bridge->current->settings()->tool(), KesTool_Select);
    EXPECT_EQ(undoTitles(), QStringList{"Create Rectangle 1"});
    EXPECT_EQ(usageEvents.names, QStringList{"create_layer"});
    EXPECT_EQ(toolOfUsageEvent(), "Rectangle");
    // Guides and markers are gone; the Select tool's cursor shows.
    EXPECT_TRUE(KesShowsCursorLike(finalInterfaces(), KesInterface_Cursor::interfaceWithCursorForTool(KesTool_Select)));
    EXPECT_EQ(finalInterfaces()->size(), 1u);
}

TEST_F(KesCreateLayerTest, DragsGiveTheDraggedFrame)
{
    struct Case {
        const char *name;
        std::vector<KesPoint2D> drags;
        std::uint64_t modifiers;
        CreatedFrame expected;
    };
    // The press is at 150, 200 and only the last drag decides the frame. Ending at 100, 160 gives
    // the origin there and a size of 150 - 100 = 50 by 200 - 160 = 40. Ending at 150.3, 230 would
    // be 0.3 wide, which is raised to 1, while the height stays 30.
    const Case cases[] = {
        {"down and to the right", {{170, 220}, {200, 240}}, 0, {150, 200, 50, 40}},
        {"up and to the left: the origin at the release", {{120, 180}, {100, 160}}, 0, {100, 160, 50, 40}},
        {"under 1 wide: 1", {{150.3, 230}}, kCommand | kControl, {150, 200, 1, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand so that each row begins with fresh state, the colour index included. The
        // SetUp after the loop has its TearDown in the one gtest runs at the end.
        SetUp();
        create(createDocument(), KesTool_Oval, {150, 200}, c.drags, false, c.modifiers);
        const CreatedFrame f = frameOf(created());
        EXPECT_NEAR(f.left, c.expected.left, 1e-9);
        EXPECT_NEAR(f.top, c.expected.top, 1e-9);
        EXPECT_NEAR(f.width, c.expected.width, 1e-9);
        EXPECT_NEAR(f.height, c.expected.height, 1e-9);
        EXPECT_EQ(undoTitles(), QStringList{"Create Oval 1"});
        TearDown();
    }
    // Shift makes a square.
    SetUp();
    create(createDocument(), KesTool_Rectangle, {150, 200}, {{180, 260}, {200, 230}}, false, kShift);
    const CreatedFrame square = frameOf(created());
    // The drag spans 50 by 30. Only the equality of the sides is fixed here, not which of the two
    // lengths wins.
    EXPECT_NEAR(square.width, square.height, 1e-9);
    EXPECT_GT(square.width, 1);
}

TEST_F(KesCreateLayerTest, TheColourIndexAdvancesAfterEveryCreation)
{
    std::vector<unsigned long> indexes;
    const KesTool tools[] = {KesTool_Rectangle, KesTool_Rectangle, KesTool_Text, KesTool_Rectangle, KesTool_Rectangle, KesTool_Rectangle};
    for (const KesTool tool : tools) {
        create(createDocument(), tool, {150, 200}, {}, true);
        indexes.push_back(KesAction_CreateLayer::defaultColorIndex());
    }
    // The index is read after each creation and goes back to 0 after 4, so there are five colours.
    // The Text in third place advances it as well, and a new document each time does not reset it.
    EXPECT_EQ(indexes, (std::vector<unsigned long>{1, 2, 3, 4, 0, 1}));
}

TEST_F(KesCreateLayerTest, ATextClickOpensTheNewTextAndASlowPressOpensNone)
{
    create(createDocument(), KesTool_Text, {150, 200}, {}, true);
    const KesSettingsLayerNavigatorPtr edited = bridge->current->settings()->editedText();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->layer()->name(), "Text 1");
    EXPECT_EQ(edited->layer(), created());

    // Released after the click interval without a drag: nothing is added, and
    // the Text layer already there is not opened.
    create(createDocument(), KesTool_Text, {150, 200}, {}, false);
    EXPECT_EQ(created()->name(), "Card");
    EXPECT_EQ(bridge->current->settings()->editedText(), nullptr);
    EXPECT_EQ(bridge->current->settings()->tool(), KesTool_Select);
    EXPECT_TRUE(bridge->versions.empty());
    // The records start afresh with the second create(), so this event belongs to the slow press:
    // it is reported although no layer was added.
    EXPECT_EQ(usageEvents.names, QStringList{"create_layer"});
}

TEST_F(KesCreateLayerTest, ABezierDragLeavesOnePointWithTheHandleInPointEditing)
{
    create(createDocument(), KesTool_Bezier, {150, 200}, {{170, 210}, {180, 220}}, false);
    const KesLayerPtr bezier = created();
    ASSERT_NE(bezier, nullptr);
    EXPECT_EQ(bezier->kind(), KesLayerKind_Bezier);
    EXPECT_TRUE(bezier->isContentEdited());
    // The handle follows the pointer from the press to the last drag.
    const auto path = kes_cast<KesPath>(bezier->attributeValueForName(QStringLiteral("path")));
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->isEdited());
    ASSERT_EQ(path->contours().size(), 1u);
    // The drag shapes the handles of the first point and does not add a second one. From the press
    // at 150, 200 to the last drag at 180, 220 the exiting handle is 30, 20 relative to the point,
    // and the entering one mirrors it.
    ASSERT_EQ(path->contours().front()->points().size(), 1u);
    const KesPathPointPtr point = path->contours().front()->points().front();
    EXPECT_NEAR(point->exitingHandle().x, 30, 1e-9);
    EXPECT_NEAR(point->exitingHandle().y, 20, 1e-9);
    EXPECT_NEAR(point->enteringHandle().x, -30, 1e-9);
    EXPECT_EQ(undoTitles(), QStringList{"Create Bezier 1"});
    EXPECT_EQ(toolOfUsageEvent(), "Bezier");
}

TEST_F(KesCreateLayerTest, APressOverAnotherSceneCreatesThere)
{
    // The click at x 500 is x 100 within Other, and half the default width of 50 takes the left
    // edge to 75.
    create(createDocument(), KesTool_Star, {500, 200}, {}, true);
    const KesLayerPtr star = created("Other");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->kind(), KesLayerKind_Star);
    EXPECT_NEAR(numberOf(star, "left"), 75, 1e-9); // in the scene's own space
    EXPECT_EQ(created("Home")->name(), "Card");

    // A Shift drag there squares in that scene's own space: the drag field
    // stands on the layer that receives the new one.
    create(createDocument(), KesTool_Rectangle, {500, 200}, {{530, 260}, {550, 230}}, false, kShift);
    const CreatedFrame square = frameOf(created("Other"));
    EXPECT_NEAR(square.left, 100, 1e-9);
    EXPECT_NEAR(square.top, 200, 1e-9);
    EXPECT_NEAR(square.width, square.height, 1e-9);
    EXPECT_GT(square.width, 1);
}

TEST_F(KesCreateLayerTest, TheParentOfANewLayerIsBesideAPathInPointEditing)
{
    // A Bezier created first is left in point editing; the next layer goes beside it.
    create(createDocument(), KesTool_Bezier, {150, 200}, {}, true);
    const KesModelPtr editing = finalModel();
    // With the path still in point editing, the deepest edited layer is the Bezier itself, which
    // cannot hold the new layer. The answer has to be the root of Home.
    const KesLayerNavigatorPtr parent =
        KesAction_CreateLayer::navigatorToParentLayerOfNewlyCreatedLayerInContext(*contextFor(editing), {100, 100, 0});
    EXPECT_EQ(parent->layer(), rootOf(editing, "Home")->layer());
    EXPECT_KES_ASSERTION(KesAction_CreateLayer::getMagnetizedPointerPosition(nullptr, nullptr, {0, 0, 0}, parent, KesTool_Rectangle,
                                                                             *contextFor(editing), {0, 0, 0}, transformer),
                         "outMagnetizedPointerPosition != NULL");
}

TEST_F(KesCreateLayerTest, TheInstalledPlacementAnswersWhereAClickWouldCreate)
{
    // What the canvas's Symbol preview asks, through the role it sees.
    const KesInstalled<KesLayerCreationPlacement>::Override installed(std::make_shared<KesCreateLayerPlacement>());
    const auto placement = KesInstalled<KesLayerCreationPlacement>::current();
    const KesModelPtr start = createDocument();
    const KesContextPtr context = contextFor(start, KesModelSettings::modelSettings()->replacingTool(KesTool_Rectangle));
    struct Case {
        const char *name;
        KesPoint3D at;
        const char *scene;
    };
    const Case cases[] = {{"over the edited scene", {100.3, 200.6, 0}, "Home"}, {"over another scene", {500.2, 100.7, 0}, "Other"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesLayerNavigatorPtr parent = placement->navigatorToParentLayerOfNewlyCreatedLayerInContext(*context, c.at);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->layer(), rootOf(start, c.scene)->layer());
        // NaN is unequal to itself, so if the function failed to write a coordinate, the
        // comparisons below would fail instead of passing by chance.
        KesPoint3D expected{NAN, NAN, NAN};
        std::vector<KesInterfacePtr> expectedGuides, guides;
        KesAction_CreateLayer::getMagnetizedPointerPosition(&expected, &expectedGuides, c.at, parent, KesTool_Rectangle, *context, c.at, transformer);
        // The role must give exactly what the action's own function gives, so the results are
        // compared without a tolerance. Where the point should snap to is not checked here.
        const KesPoint3D snapped = placement->magnetizedPointerPosition(&guides, c.at, parent, KesTool_Rectangle, *context, c.at, transformer);
        EXPECT_EQ(snapped.x, expected.x);
        EXPECT_EQ(snapped.y, expected.y);
        EXPECT_EQ(guides.size(), expectedGuides.size());
        EXPECT_FALSE(guides.empty()); // the creation marker at least
        // Without guides wanted the point is the same.
        EXPECT_EQ(placement->magnetizedPointerPosition(nullptr, c.at, parent, KesTool_Rectangle, *context, c.at, transformer).x, expected.x);
    }
}
