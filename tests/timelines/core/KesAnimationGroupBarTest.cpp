// The animation group bars: titles of every kind, the appearance table,
// rectangles, the disclosure square, hit tests and rubber bands, hover and
// pairing, the layer tree and its animations, equality and equivalents.
#include "KesTestSupport.h"
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/text/CTFont.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;
using Bar = KesGizmo_TimelineAnimationGroup;

namespace {

// Builds group bars from navigators into small models and compares their colours, geometry, layers
// and identity with worked values. The helpers form a chain: a model yields a group navigator,
// fieldsOf puts it into a set of fields, and barOf freezes those into a const bar. A change of
// state is therefore a new bar, and a test varies one field on a copy to see its effect. Layers
// are the part that lasts: handing an earlier layer to a new bar's layerInContext updates it, and
// animates what changed.
KesLayerPtr grouped(const KesLayerPtr &layer, bool expanded, std::uint64_t selection = 0)
{
    return layer->replacingAnimationGroup(KesAnimationGroup::animationGroupWithSelection(selection, expanded, KesBuildKind_None));
}

// "Panel" keyframed from 1 s to 3 s, expanded; "Closed" collapsed.
KesModelPtr barsModel(bool panelExpanded = true)
{
    // Only the Panel's expansion can be chosen, as the bar reads it from the model's group and not
    // from a field.
    return kes_test_document::model({scene("Intro", {grouped(with(rect("Panel"), "opacity", keys({1, 3}, {0, 1})), panelExpanded),
                                                     grouped(with(rect("Closed"), "opacity", keys({1, 2}, {0, 1})), false)})});
}


// The interval and position are fixed here and not taken from the navigator, so every bar covers 1
// s to 3 s in row {1, 2} until a test changes it. The default span {3, 0} is worth three rows of
// 19 points.
Bar::Fields fieldsOf(const KesAnimationGroupNavigatorPtr &navigator, long kind = 0, KesTimelinePosition span = {3, 0})
{
    Bar::Fields fields;
    fields.animationGroupNavigator = navigator;
    fields.timeInterval = {1, 3};
    fields.kind = kind;
    fields.position = {1, 2};
    fields.span = span;
    return fields;
}

// Moves the fields into a const bar, so later changes to a test's own copy need another call.
KesGizmo_TimelineAnimationGroupPtr barOf(Bar::Fields fields) { return std::make_shared<const Bar>(std::move(fields)); }

// The three flags exist only on the bar. Neither the model nor its selection is touched, so states
// can be combined freely.
KesGizmo_TimelineAnimationGroupPtr layerBar(const KesModelPtr &model, const char *layer, bool selected = false, bool highlighted = false,
                                            bool paired = false)
{
    Bar::Fields fields = fieldsOf(layerGroupOf(model, "Intro", layer));
    fields.selected = selected;
    fields.highlighted = highlighted;
    fields.paired = paired;
    return barOf(fields);
}

// Null if the scene found is not a transition, which the titles test asserts against before using
// it.
KesSceneTransitionNavigatorPtr transitionNavigator(const KesModelPtr &model)
{
    return std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(kes_timeline::sceneNavigator(model, "#TRANSITION"));
}

class KesAnimationGroupBarTest : public TimelineHandles {};

TEST_F(KesAnimationGroupBarTest, TitlesOfEveryKind)
{
    const KesModelPtr model = barsModel();
    EXPECT_EQ(layerBar(model, "Panel")->attributedTitleString().string(), QStringLiteral("Panel"));
    // The scene's name "Intro" appears in capitals, unlike a layer's name, which is shown as
    // written.
    const auto sceneBar = barOf(fieldsOf(kes_timeline::sceneNavigator(model, "Intro")->navigatorToAnimationGroup()));
    EXPECT_EQ(sceneBar->attributedTitleString().string(), QStringLiteral("INTRO ANIMATION"));
    EXPECT_TRUE(sceneBar->isWholeAnimationGroup());
    EXPECT_FALSE(sceneBar->isLayerGroup());

    const KesModelPtr transition = kes_timeline::transitionModel({with(rect("In"), "opacity", kes_timeline::buildIn({0.5, 1.5}))});
    const KesSceneTransitionNavigatorPtr navigator = transitionNavigator(transition);
    ASSERT_TRUE(navigator);
    const auto whole = barOf(fieldsOf(navigator->navigatorToAnimationGroup()));
    EXPECT_TRUE(whole->isTransitionGroup());
    EXPECT_TRUE(whole->isWholeAnimationGroup());
    const ct::AttributedString &title = whole->attributedTitleString();
    EXPECT_EQ(title.string(), QStringLiteral("TRANSITION from A to B"));
    // The title is cut into five runs: the word and both scene names in the heavy face at full
    // white, the joining words in medium at 0.8. The loop below indexes all five, hence the
    // assertion.
    ASSERT_EQ(title.runs().size(), 5u);
    // Asked for under one name and resolved to another: the check after the loop expects this font
    // to report Inter-Bold. Fonts are compared by the name they report for that reason.
    const ct::FontRef heavy = ct::Font::create(QStringLiteral("AvenirNext-Bold"), 11);
    const struct {
        const char *text;
        ct::FontRef font;
        cg::RGBA color;
    } runs[] = {{"TRANSITION", heavy, {1, 1, 1, 1}}, {" from ", ct::MediumSystemFontOfSize(11), {1, 1, 1, 0.8}}, {"A", heavy, {1, 1, 1, 1}},
                {" to ", ct::MediumSystemFontOfSize(11), {1, 1, 1, 0.8}}, {"B", heavy, {1, 1, 1, 1}}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(runs[i].text);
        const ct::AttributedRun &run = title.runs()[i];
        // Cuts the text out by the run's own location and length, so a run that starts a character
        // early or late fails here.
        EXPECT_EQ(title.string().mid(run.location, run.length), QString::fromUtf8(runs[i].text));
        EXPECT_EQ(run.font->postScriptName(), runs[i].font->postScriptName());
        EXPECT_EQ(run.color, runs[i].color);
    }
    EXPECT_EQ(heavy->postScriptName(), QStringLiteral("Inter-Bold"));
    EXPECT_EQ(ct::MediumSystemFontOfSize(11)->postScriptName(), QStringLiteral("Inter-Medium"));

    // The counts are given by hand and need not match the layers in the model, which has a single
    // one building in. A count of 1 takes "layer", the others "layers".
    const struct {
        KesAnimationGroupNavigatorPtr navigator;
        long kind;
        unsigned long count;
        const char *title;
    } sections[] = {{navigator->navigatorToAnimationGroupBuildIn(), KesBuildKind_BuildIn, 1, "APPEAR (1 layer)"},
                    {navigator->navigatorToAnimationGroupBuildOut(), KesBuildKind_BuildOut, 3, "DISAPPEAR (3 layers)"},
                    {navigator->navigatorToAnimationGroupRebuild(), KesBuildKind_Rebuild, 2, "MORPH (2 layers)"}};
    for (const auto &c : sections) {
        SCOPED_TRACE(c.title);
        Bar::Fields fields = fieldsOf(c.navigator, c.kind);
        // Must be set on the fields before barOf, as the count becomes part of the title.
        fields.childrenCount = c.count;
        const auto bar = barOf(fields);
        EXPECT_TRUE(bar->isBuildGroup());
        EXPECT_EQ(bar->attributedTitleString().string(), QString::fromUtf8(c.title));
        ASSERT_EQ(bar->attributedTitleString().runs().size(), 2u);
        // The second run is the bracketed count, set lighter than the section's name.
        const ct::AttributedRun &count = bar->attributedTitleString().runs()[1];
        EXPECT_EQ(count.font->postScriptName(), QStringLiteral("Inter-Regular"));
        EXPECT_EQ(count.color, (cg::RGBA{1, 1, 1, 0.6}));
    }
    // The layer bar's face is the demibold one at 10 points.
    EXPECT_EQ(layerBar(model, "Panel")->attributedTitleString().runs().front().font->postScriptName(), QStringLiteral("Inter-SemiBold"));
    // A bare group has no parent to be titled by.
    const auto bare = KesAnimationGroupNavigator::navigatorWithAnimationGroup(KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None), nullptr);
    // No title is asked for here: building the bar is enough to raise the assertion, so a bar
    // needs a layer or scene as its group's parent.
    EXPECT_KES_ASSERTION(barOf(fieldsOf(bare)), "Parent Navigator of Timeline Animation Group is neither KesLayerNavigator nor KesSceneNavigator.");
}

TEST_F(KesAnimationGroupBarTest, AppearanceTable)
{
    const KesArtColorPtr white = KesArtColor::white(), black = KesArtColor::black(), clear = KesArtColor::colorWithRGBA(0, 0, 0, 0);
    const KesArtColorPtr boxSelection = KesArtSheetEditor::timelineBoxSelectionColor(), box = KesArtSheetEditor::timelineBoxColor();
    const KesArtColorPtr faint = KesArtSheetEditor::faintSelectionColor();
    const cg::Color boxPlatform = KesEditorPalette::colorOfArtwork(box);
    // A collapsed bar at rest has the look of two translucent boxes on top of each other, so the
    // expected colour is the box composited over itself.
    const cg::Color boxOverBox = cg::ColorOverColor(boxPlatform, boxPlatform);
    const KesArtColorPtr collapsedPlain = KesArtColor::colorWithRGBA(boxOverBox.components[0], boxOverBox.components[1], boxOverBox.components[2], boxOverBox.alpha);
    // The layer bar's background: expanded, selected, highlighted.
    const struct {
        // All eight combinations. Expanded, either flag alone blends 0.15 toward white and both
        // together 0.25. Collapsed, either flag gives the faint colour, and only both together
        // darken it by 0.2 toward black.
        bool expanded, selected, highlighted;
        KesArtColorPtr background;
    } layerRows[] = {
        {true, true, true, boxSelection->blended(0.25, *white)}, {true, true, false, boxSelection->blended(0.15, *white)},
        {true, false, true, boxSelection->blended(0.15, *white)}, {true, false, false, box},
        {false, true, true, faint->blended(0.2, *black)}, {false, true, false, faint},
        {false, false, true, faint}, {false, false, false, collapsedPlain},
    };
    for (const auto &row : layerRows) {
        SCOPED_TRACE(testing::Message() << "expanded " << row.expanded << " selected " << row.selected << " highlighted " << row.highlighted);
        // Expansion goes in through the model and the other two states through the bar's flags.
        const auto bar = layerBar(barsModel(row.expanded), "Panel", row.selected, row.highlighted);
        // Compares components, since the expected colours are separate objects.
        EXPECT_EQ(bar->backgroundColor()->rgba(), row.background->rgba());
        // Highlighting never reaches the stroke: it depends on the selection here, with clear for
        // an unselected bar.
        EXPECT_EQ(bar->strokeColor()->rgba(), (row.selected ? KesArtSheetEditor::selectionColor() : clear)->rgba());
        EXPECT_EQ(bar->headerColor(), nullptr);
        EXPECT_EQ(bar->titleColor()->rgba(), white->rgba());
        EXPECT_EQ(bar->cornerRadius(), 3);
        EXPECT_EQ(bar->fontSize(), 10);
    }
    // Paired wins over selected for the stroke.
    EXPECT_EQ(layerBar(barsModel(), "Panel", true, false, true)->strokeColor()->rgba(), KesArtSheetEditor::subselectionColor()->rgba());

    // Build, transition and scene bars: the box colour blended toward clear.
    const KesModelPtr transition = kes_timeline::transitionModel({with(rect("In"), "opacity", kes_timeline::buildIn({0.5, 1.5}))});
    const KesSceneTransitionNavigatorPtr navigator = transitionNavigator(transition);
    // Build sections differ from the two whole-animation bars in three ways: less fading, a
    // smaller radius and no header colour.
    const struct {
        const char *name;
        KesAnimationGroupNavigatorPtr navigator;
        long kind;
        double fade, radius;
        bool header;
    } kinds[] = {{"build", navigator->navigatorToAnimationGroupBuildIn(), KesBuildKind_BuildIn, 0.15, 5, false},
                 {"transition", navigator->navigatorToAnimationGroup(), 0, 0.3, 7, true},
                 {"scene", kes_timeline::sceneNavigator(barsModel(), "Intro")->navigatorToAnimationGroup(), 0, 0.3, 7, true}};
    // The same four colours as for an expanded layer bar. Three kinds times four states gives
    // twelve bars.
    const struct {
        bool selected, highlighted;
        KesArtColorPtr box;
    } boxes[] = {{true, true, boxSelection->blended(0.25, *white)}, {true, false, boxSelection->blended(0.15, *white)},
                 {false, true, boxSelection->blended(0.15, *white)}, {false, false, box}};
    for (const auto &k : kinds) {
        for (const auto &b : boxes) {
            SCOPED_TRACE(testing::Message() << k.name << " selected " << b.selected << " highlighted " << b.highlighted);
            Bar::Fields fields = fieldsOf(k.navigator, k.kind);
            fields.selected = b.selected;
            fields.highlighted = b.highlighted;
            const auto bar = barOf(fields);
            // The state's colour comes first and the fade second: a hovered transition bar blends
            // the box selection 0.15 toward white, then that result 0.3 toward clear.
            EXPECT_EQ(bar->backgroundColor()->rgba(), b.box->blended(k.fade, *clear)->rgba());
            EXPECT_EQ(bar->strokeColor()->rgba(), (b.selected ? KesArtSheetEditor::selectionColor() : clear)->rgba());
            EXPECT_EQ(bar->headerColor() != nullptr, k.header);
            EXPECT_EQ(bar->cornerRadius(), k.radius);
            EXPECT_EQ(bar->fontSize(), 11);
        }
    }
}

TEST_F(KesAnimationGroupBarTest, RectanglesHitsAndRubberBands)
{
    const KesModelPtr model = barsModel();
    const KesContextPtr context = contextFor(model);
    // Starts at 0 s with 100 points to a second, so the bar from 1 s to 3 s runs from x 100 to
    // 300.
    const KesTimelineTransformer view(0, 100);
    const auto bar = layerBar(model, "Panel");
    // Row {1, 2}: model y 39, view y 66.
    EXPECT_EQ(bar->viewRectangleWithTransformer(&view), cg::Rect(100, 66, 200, 19));
    EXPECT_EQ(bar->viewHitRectangleWithTransformer(&view), cg::Rect(100, 66, 200, 19));
    // Three rows of 19 points make 57, and 3 more are added. The bar's own rectangle stays one row
    // high.
    EXPECT_EQ(bar->influenceViewRectangleWithTransformer(&view), cg::Rect(100, 66, 200, 57 + 3));
    // One point in from the bar's left edge, and as wide as the row is high.
    EXPECT_EQ(bar->disclosureRectWithTransformer(&view), cg::Rect(101, 66, 19, 19));
    // Scrolled past its start, the square stays at the visible edge.
    const KesTimelineTransformer scrolled(1.5, 100);
    // With the view starting at 1.5 s the bar begins at (1 - 1.5) × 100 = -50, so following the
    // bar would put the square out of sight. It rests at x 1 instead.
    EXPECT_EQ(bar->disclosureRectWithTransformer(&scrolled), cg::Rect(1, 66, 19, 19));
    EXPECT_TRUE(bar->disclosureAreaContainsPoint(cg::Point(10, 70), context.get(), &scrolled));
    // The square spans x 1 to 20, so 10 is inside and 21 just past it.
    EXPECT_FALSE(bar->disclosureAreaContainsPoint(cg::Point(21, 70), context.get(), &scrolled));
    // Without a transformer there is no scale to place the bar by, and the result is an empty
    // rectangle.
    EXPECT_EQ(bar->viewRectangleWithTransformer(nullptr), cg::Rect(0, 0, 0, 0));

    // The left and top edges belong to the bar, the bottom edge does not: y 66 hits, while 66 + 19
    // = 85 misses. The point at y 100 lies within the influence rectangle, which does not count
    // for hits.
    const struct {
        double x, y;
        bool hit;
    } hits[] = {{150, 75, true}, {100, 66, true}, {299.9, 84.9, true}, {99.9, 75, false}, {150, 85, false}, {150, 100, false}};
    for (const auto &h : hits) {
        SCOPED_TRACE(testing::Message() << h.x << ", " << h.y);
        // containsPoint takes model coordinates, so each view point is converted first.
        EXPECT_EQ(bar->containsPoint(view.modelPointForViewPoint({h.x, h.y, 0}), context.get(), &view), h.hit);
    }
    // A zero-length bar is never hit, but draws.
    Bar::Fields zero = fieldsOf(layerGroupOf(model, "Intro", "Panel"));
    zero.timeInterval = {2, 2};
    const auto empty = barOf(zero);
    // x 200 is exactly where the 2 s bar stands, so the miss comes from its zero length and not
    // from its place.
    EXPECT_FALSE(empty->containsPoint(view.modelPointForViewPoint({200, 75, 0}), context.get(), &view));
    EXPECT_TRUE(empty->layerInContext(context.get(), &view, nullptr));
    Bar::Fields inverted = zero;
    inverted.timeInterval = {3, 2};
    // An end before the start yields no layer at all, unlike the zero-length bar above.
    EXPECT_EQ(barOf(inverted)->layerInContext(context.get(), &view, nullptr), nullptr);

    // Rubber bands select collapsed bars and bars without rows, never expanded ones with rows.
    const cg::Rect band(120, 60, 50, 10);
    // A span of {1, 0} is the bar's own row alone. The first two cases differ only in span, which
    // shows that expansion by itself does not block the selection.
    const struct {
        const char *name;
        bool expanded;
        KesTimelinePosition span;
        bool selects;
    } bands[] = {{"expanded with rows", true, {3, 0}, false}, {"expanded without rows", true, {1, 0}, true}, {"collapsed", false, {1, 0}, true}};
    for (const auto &b : bands) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(barOf(fieldsOf(layerGroupOf(barsModel(b.expanded), "Intro", "Panel"), 0, b.span))->intersectsRect(band, context.get(), &view), b.selects);
    }
}

TEST_F(KesAnimationGroupBarTest, HoverPairingEqualityAndEquivalents)
{
    const KesModelPtr model = barsModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    // Selected from the start, so the copies made below can be seen to keep that state.
    const auto bar = layerBar(model, "Panel", true);
    const auto hover = bar->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
    ASSERT_EQ(hover.size(), 2u);
    const auto hovered = std::dynamic_pointer_cast<const Bar>(hover[0]);
    ASSERT_TRUE(hovered);
    EXPECT_TRUE(hovered->isHighlighted());
    EXPECT_TRUE(hovered->isSelected());
    // The hover copy points back at the bar it stands in for.
    EXPECT_EQ(hovered->substitutedGizmo().get(), bar.get());
    // Equal for recycling despite the highlight, so the copy can take over the original's layer
    // instead of needing a new one.
    EXPECT_TRUE(hovered->isEqualForLayerRecyclation(bar.get()));
    const auto outline = std::dynamic_pointer_cast<const KesGizmo_LayerOutlineSecondary>(hover[1]);
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->isHighlighted());
    // A scene bar's hover is its copy alone.
    EXPECT_EQ(barOf(fieldsOf(kes_timeline::sceneNavigator(model, "Intro")->navigatorToAnimationGroup()))
                  ->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view)
                  .size(),
              1u);
    // Pairing keeps the selection but does not highlight. The stroke takes the subselection colour
    // even so, as paired goes before selected.
    const auto paired = std::dynamic_pointer_cast<const Bar>(bar->pairedGizmo());
    EXPECT_TRUE(paired->isPaired());
    EXPECT_TRUE(paired->isSelected());
    EXPECT_FALSE(paired->isHighlighted());
    EXPECT_EQ(paired->strokeColor()->rgba(), KesArtSheetEditor::subselectionColor()->rgba());

    // State, interval and place take no part; another layer or kind does.
    Bar::Fields moved = fieldsOf(layerGroupOf(model, "Intro", "Panel"));
    moved.timeInterval = {0, 9};
    moved.position = {7, 3};
    EXPECT_TRUE(barOf(moved)->isEqualForGizmoSubstitution(bar.get()));
    // Bars that compare equal must also hash alike, or a hashed lookup would miss the match.
    EXPECT_EQ(barOf(moved)->hashForGizmoSubstitution(), bar->hashForGizmoSubstitution());
    EXPECT_FALSE(layerBar(model, "Closed")->isEqualForGizmoSubstitution(bar.get()));
    // Same layer and group, with only the kind changed.
    EXPECT_FALSE(barOf(fieldsOf(layerGroupOf(model, "Intro", "Panel"), KesBuildKind_Rebuild))->isEqualForGizmoSubstitution(bar.get()));
    // The key is the layer's own, so it does not depend on the bar's state or place.
    EXPECT_EQ(bar->layerRecyclationEqualityKey(), navigatorTo(model, "Intro", "Panel")->layerEqualityKey());

    EXPECT_TRUE(bar->isValidForModel(model.get()));
    const KesModelPtr collapsed = modelOf(navigatorTo(model, "Intro", "Panel")->navigatorToAnimationGroup()->toggleIsExpanded());
    // The bar was made for an expanded group. Once the model has it collapsed the bar is out of
    // date, although the layer and group are still there.
    EXPECT_FALSE(bar->isValidForModel(collapsed.get()));
    // Carrying a bar over to another model rereads the expansion from that model and keeps the
    // bar's own state: the copy comes out collapsed but still highlighted, and still stands in for
    // the original bar.
    const auto carried = std::dynamic_pointer_cast<const Bar>(hovered->equivalentInterfaceForModel(collapsed.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(collapsed.get()));
    EXPECT_FALSE(carried->isExpanded());
    EXPECT_TRUE(carried->isHighlighted());
    EXPECT_EQ(carried->substitutedGizmo().get(), bar.get());
    const KesModelPtr withoutPanel = modelOf(kes_timeline::sceneNavigator(model, "Intro")->navigatorToRootLayer()->removeSublayers({layerNamed(model, "Panel")}));
    // With the layer gone there is nothing to carry the bar over to, so callers must expect null.
    EXPECT_EQ(bar->equivalentInterfaceForModel(withoutPanel.get()), nullptr);
}

TEST_F(KesAnimationGroupBarTest, LayerTreeAndItsAnimations)
{
    const KesModelPtr model = barsModel();
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(0, 100);
    view.setContentsScale(2);
    const auto bar = layerBar(model, "Panel");
    ca::LayerRef main;
    // The first layer is built with no earlier one to update, inside a transaction run with false.
    // It ends up with no animations, which the empty key list below confirms.
    ca::TransactionRun(false, [&] { main = bar->layerInContext(context.get(), &view, nullptr); });
    EXPECT_EQ(main->name(), Bar::mainLayerName());
    EXPECT_EQ(main->position(), cg::Point(100, 66));
    // One point wider than the bar's 200. The height covers the three rows, 57 points, plus 2.
    EXPECT_EQ(main->bounds(), cg::Rect(0, 0, 201, 59));
    EXPECT_TRUE(main->masksToBounds());
    EXPECT_EQ(main->cornerRadius(), 3);
    EXPECT_EQ(main->zPosition(), 466);
    EXPECT_EQ(main->borderWidth(), 1);
    EXPECT_TRUE(main->animationKeys().empty());
    ASSERT_EQ(main->sublayerCount(), 2u);
    const auto text = std::dynamic_pointer_cast<ca::TextLayer>(main->sublayerAtIndex(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name(), Bar::textLayerName());
    EXPECT_EQ(text->position(), cg::Point(17, 2));
    // The width left after the 17 points before the title and 5 after it: 179.
    EXPECT_EQ(text->bounds(), cg::Rect(0, 0, 201 - 17 - 5, 13));
    EXPECT_EQ(text->truncationMode(), ca::TextTruncation::End);
    EXPECT_EQ(text->alignmentMode(), ca::TextAlignment::Left);
    const auto triangle = std::dynamic_pointer_cast<ca::ShapeLayer>(main->sublayerAtIndex(1));
    ASSERT_TRUE(triangle);
    EXPECT_EQ(triangle->name(), Bar::triangleLayerName());
    // An equilateral triangle with sides of 8 is 8 × √3 / 2, about 6.93, across.
    EXPECT_EQ(triangle->bounds(), cg::Rect(0, 0, 6.928203230275509, 8));
    // A third of the way from the flat side is the triangle's centre of mass, so it turns in
    // place.
    EXPECT_EQ(triangle->anchorPoint(), cg::Point(1.0 / 3.0, 0.5));
    EXPECT_EQ(triangle->position(), cg::Point(8, 8.5));
    // A quarter turn stands for expanded, and no turn for collapsed.
    EXPECT_NEAR(triangle->valueForKeyPath(QStringLiteral("transform.rotation.z")).number(), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(triangle->contentsScale(), 2);

    // Selecting fades the colours; the triangle is set, as the expanded state did not change.
    clock->advance(1);
    // Given the earlier layer, the new bar updates it and returns that same layer. Only properties
    // whose values differ get an animation, so bounds has none.
    EXPECT_EQ(layerBar(model, "Panel", true)->layerInContext(context.get(), &view, main), main);
    EXPECT_TRUE(main->animationForKey(QStringLiteral("backgroundColor")));
    EXPECT_TRUE(main->animationForKey(QStringLiteral("borderColor")));
    EXPECT_EQ(main->animationForKey(QStringLiteral("bounds")), nullptr);
    EXPECT_TRUE(triangle->animationKeys().empty());

    // Collapsing: 17 high over 0.2 s, the triangle turns back to point right.
    clock->advance(1);
    const KesModelPtr collapsed = modelOf(layerGroupOf(model, "Intro", "Panel")->toggleIsExpanded());
    // The span is still the default {3, 0}, yet the box below shrinks to 17: a collapsed bar
    // ignores its rows.
    const auto closed = barOf(fieldsOf(layerGroupOf(collapsed, "Intro", "Panel")));
    EXPECT_EQ(closed->layerInContext(context.get(), &view, main), main);
    EXPECT_EQ(main->bounds(), cg::Rect(0, 0, 201, 17));
    const ca::Animation *resize = main->animationForKey(QStringLiteral("bounds"));
    ASSERT_TRUE(resize);
    EXPECT_EQ(resize->duration, 0.2);
    // The layer's bounds already hold the final 17, so the animation has to carry the old height
    // of 59 to start from.
    EXPECT_EQ(resize->fromValue, ca::AnimationValue(cg::Rect(0, 0, 201, 59)));
    const ca::Animation *turn = triangle->animationForKey(QStringLiteral("transform.rotation.z"));
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->duration, 0.2);
    EXPECT_NEAR(turn->toValue.number(), 0, 1e-12);
    EXPECT_NEAR(turn->fromValue.number(), std::numbers::pi / 2, 1e-12);
    clock->advance(0.1);
    // Half of the 0.2 s has passed, so half of the quarter turn is left.
    EXPECT_NEAR(triangle->presentationValueForKeyPath(QStringLiteral("transform.rotation")).number(), std::numbers::pi / 4, 1e-6);

    // Scrolled past its start, the title and triangle keep to the visible edge; moved down, the box glides.
    clock->advance(1);
    KesTimelineTransformer scrolledView(1.5, 100);
    Bar::Fields lower = fieldsOf(layerGroupOf(collapsed, "Intro", "Panel"));
    lower.position = {2, 2};
    barOf(lower)->layerInContext(context.get(), &scrolledView, main);
    // The bar starts 50 points left of the visible edge, and 1 more keeps the inset. The title at
    // 67 inside a box at -50 shows at x 17, just where it stood unscrolled; the triangle likewise
    // at 58 - 50 = 8.
    EXPECT_EQ(text->position(), cg::Point(16 + 51, 2));
    EXPECT_EQ(triangle->position(), cg::Point(7 + 51, 8.5));
    const ca::Animation *glide = main->animationForKey(QStringLiteral("position"));
    ASSERT_TRUE(glide);
    // x is (1 - 1.5) × 100, and y is the old 66 plus one row of 19.
    EXPECT_EQ(glide->toValue, ca::AnimationValue(cg::Point(-50, 85)));

    // Scene and section bars carry a header band (a transparent one) and lie under layer bars.
    const auto sceneBar = barOf(fieldsOf(kes_timeline::sceneNavigator(model, "Intro")->navigatorToAnimationGroup()));
    ca::LayerRef sceneLayer = sceneBar->layerInContext(context.get(), &view, nullptr);
    // Lower than the 466 of the layer bar in the same row.
    EXPECT_EQ(sceneLayer->zPosition(), 450);
    // The header goes in first and pushes the title and triangle up by one, so the triangle is now
    // at index 2.
    ASSERT_EQ(sceneLayer->sublayerCount(), 3u);
    EXPECT_EQ(sceneLayer->sublayerAtIndex(0)->name(), Bar::headerLayerName());
    EXPECT_EQ(sceneLayer->sublayerAtIndex(0)->bounds(), cg::Rect(0, 0, 200, 17));
    EXPECT_EQ(sceneLayer->sublayerAtIndex(2)->position(), cg::Point(8, 8.5));
    EXPECT_EQ(sceneLayer->cornerRadius(), 7);
}

} // namespace
