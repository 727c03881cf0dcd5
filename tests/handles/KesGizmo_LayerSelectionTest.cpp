/*
 * Checks the frames drawn around layers, namely the hover outline, the single and multiple
 * selection and the box of a group: how they look, where they are hit and what a hover adds. A
 * test builds scenes and events, selects layers where it needs to, takes a context from the
 * finished model and makes the gizmo from a navigator. drawnLayer then gives the layer to inspect;
 * handing it an earlier layer tests reuse and the animation between two looks. Hover feedback
 * draws on the model's events and on the cables passed in as existing gizmos, and the tests read
 * it by position, so its order matters.
 */
#include "platform/core/KesDynamicType.h"
#include "handles/KesArcPath+Gizmos.h"
#include "handles/KesGizmo_Box.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerSelection.h"

#include "KesEventFixtures.h"
#include "KesHandlesFixtures.h"
#include "KesTestSupport.h"
#include "artwork/KesArtSheetEditor.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEditedTextSettingsEntry.h"
#include "platform/ui/KesCursor.h"
#include "styles/KesPaintColor.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_handles_test;
using namespace kes_navigators;

namespace {

// Gives null for a null layer or one of another class, so ASSERT_TRUE on the result stops a test
// before it reads through it.
ca::ShapeLayerRef shapeOf(const ca::LayerRef &layer) { return std::dynamic_pointer_cast<ca::ShapeLayer>(layer); }

// "A" holds a card and a button; "B" holds a card too; a magic move runs B → A.
KesModelPtr partnersModel(const KesEventArray &more = {})
{
    // The extra events go at the end, so the click on A's Card stays at index 1, where the hover
    // test looks it up.
    KesEventArray events = {event("B", click("Scene Background"), KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("B"), qs("A"))),
                            event("A", click("Card"), snapshot("A", "C"))};
    events.insert(events.end(), more.begin(), more.end());
    // The three scenes do not overlap: A covers x 0 to 300, B starts at x 400 and C at y 400. The
    // Card differs in place and size between A and B, so partners are matched by name and not by
    // frame.
    return modelWithEvents({scene("A", {rect("Card", 20, 30, 100, 40), rect("Button", 200, 30, 40, 40)}, cg::Rect(0, 0, 300, 200)),
                            scene("B", {rect("Card", 10, 10, 50, 50)}, cg::Rect(400, 0, 300, 200)), scene("C", {}, cg::Rect(0, 400, 300, 200))},
                           events);
}

// The edited scene "A" with the named layers of its root selected.
KesModelPtr withSelectionInA(const KesModelPtr &model, std::initializer_list<const char *> names)
{
    KesLayerArray layers;
    for (const char *name : names) layers.push_back(navigatorTo(model, "A", name)->layer());
    const KesModelPtr selected = modelOf(KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(qs("A"))->navigatorToRootLayer()->selectSublayers(layers));
    // Looked up in the model that already holds the selection. The scene from the model passed in
    // would be the one without selected layers.
    const KesScenePtr scene = KesModelNavigator::navigatorWithModel(selected)->navigatorToSceneWithName(qs("A"))->scene();
    return selected->replacingSelectedScenes({scene}, scene, {}, nullptr);
}

// Keeps the order of the list and counts subclasses of T as well, since it goes by dynamic cast.
template <class T> std::vector<std::shared_ptr<const T>> ofClass(const std::vector<KesInterfacePtr> &list)
{
    std::vector<std::shared_ptr<const T>> out;
    for (const auto &i : list)
        if (auto t = std::dynamic_pointer_cast<const T>(i)) out.push_back(t);
    return out;
}

} // namespace

class KesGizmo_LayerOutlineTest : public HandleClock {};

TEST_F(KesGizmo_LayerOutlineTest, OnlyAHighlightedOutlineDrawsWithTheNameAboveIt)
{
    const KesModelPtr model = partnersModel();
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(2, {10, 20});
    const KesGizmo_LayerOutlinePtr plain = KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigatorTo(model, "A", "Card"));
    // Without the highlight the outline has nothing to show: no layer is made, and even a point
    // inside the card is not a hit.
    EXPECT_EQ(drawnLayer(*plain, context, t), nullptr);
    EXPECT_FALSE(plain->containsPoint({50, 50, 0}, context.get(), &t));

    const KesGizmo_LayerOutlinePtr highlighted = plain->highlightedGizmo();
    // The highlighted copy remembers the gizmo it replaces and equals it for substitution, with
    // the same hash, so that it can be found in the plain one's place.
    EXPECT_EQ(highlighted->substitutedGizmo(), plain);
    EXPECT_TRUE(highlighted->isEqualForGizmoSubstitution(plain.get()));
    EXPECT_EQ(highlighted->hashForGizmoSubstitution(), plain->hashForGizmoSubstitution());
    const ca::ShapeLayerRef root = shapeOf(drawnLayer(*highlighted, context, t));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->lineWidth(), 3);
    EXPECT_EQ(root->lineJoin(), ca::LineJoin::Bevel);
    EXPECT_EQ(root->zPosition(), 400);
    EXPECT_FALSE(root->fillColor().has_value());
    EXPECT_TRUE(sameArtColor(root->strokeColor(), KesArtSheetEditor::selectionColor()));
    const cg::Rect outline = root->path()->pathBoundingBox();
    // The card (20, 30, 100, 40) at zoom 2 shifted by (10, 20), sharpened for a 3-point line.
    EXPECT_NEAR(outline.origin.x, 50, 0.51);
    // The left edge is 20 · 2 + 10 = 50 and the width 100 · 2 = 200. Sharpening may move each edge
    // by half a point, so the width gets twice the tolerance of the origin.
    EXPECT_NEAR(outline.size.width, 200, 1.01);
    const auto label = std::dynamic_pointer_cast<ca::TextLayer>(root->sublayerAtIndex(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->string(), QStringLiteral("Card"));
    EXPECT_EQ(label->bounds(), cg::Rect(0, 0, 150, 16));
    // The anchor is the middle of the label's lower edge, and it is placed at the middle of the
    // outline's top. With the outline from 50 to 250, the 150-point label is centred near x 150
    // and its 16 points of height lie above the card. Rounding keeps the text on whole points.
    EXPECT_EQ(label->anchorPoint(), cg::Point(0.5, 1));
    EXPECT_EQ(label->position(), cg::Point(std::round(outline.origin.x + outline.size.width / 2), std::round(outline.origin.y)));
    EXPECT_EQ(label->fontSize(), 11);
    ASSERT_TRUE(label->font());
    EXPECT_EQ(label->font()->postScriptName(), ct::SemiboldSystemFontOfSize(11)->postScriptName());
    EXPECT_EQ(label->alignmentMode(), ca::TextAlignment::Center);
    EXPECT_EQ(label->truncationMode(), ca::TextTruncation::End);
    EXPECT_TRUE(sameArtColor(label->foregroundColor(), KesArtSheetEditor::selectionColor()));

    // The scene's root layer shows no name; a secondary outline is in the subselection colour.
    const KesLayerNavigatorPtr background = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(qs("A"))->navigatorToRootLayer();
    const ca::LayerRef rootOutline = drawnLayer(*KesGizmo_LayerOutline::gizmoWithLayerNavigator(background)->highlightedGizmo(), context, t);
    EXPECT_EQ(std::static_pointer_cast<ca::TextLayer>(rootOutline->sublayerAtIndex(0))->string(), QString());
    const KesGizmo_LayerOutlinePtr secondary = KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(navigatorTo(model, "B", "Card"));
    // Highlighting must keep the class. A copy of the base class would lose the subselection
    // colour checked next.
    EXPECT_EQ(KesDynamicType(secondary->highlightedGizmo()), typeid(KesGizmo_LayerOutlineSecondary));
    EXPECT_TRUE(sameArtColor(shapeOf(drawnLayer(*secondary->highlightedGizmo(), context, t))->strokeColor(), KesArtSheetEditor::subselectionColor()));
    // The same layer with the other class is not a substitute, so a secondary outline cannot take
    // the place of a primary one.
    EXPECT_FALSE(secondary->isEqualForGizmoSubstitution(KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigatorTo(model, "B", "Card")).get()));
}

// The hover of an outline: the magic-move partners, the cables from the
// layer, then its own highlight unless the layer is locked.
TEST_F(KesGizmo_LayerOutlineTest, HoverShowsPartnersAndCablesAndALockedLayerNoHighlight)
{
    // A → B as a magic move too, so partners come from both directions (B once).
    const KesModelPtr model =
        partnersModel({event("A", click("Button"), KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")))});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    // The cables are made once and passed in as the gizmos already on screen; the outline picks
    // from them the cable that starts at its own layer.
    const auto cables = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings());
    const std::vector<KesInterfacePtr> existing(cables.begin(), cables.end());
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        // The two runs differ in nothing but the lock, so the missing third entry can come from
        // that alone.
        const KesModelPtr m = locked ? modelOf(navigatorTo(model, "A", "Card")->replaceWith(navigatorTo(model, "A", "Card")->layer()->replacingIsLocked(true)))
                                     : model;
        const KesGizmo_LayerOutlinePtr outline = KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigatorTo(m, "A", "Card"));
        const std::vector<KesInterfacePtr> feedback = outline->hoverFeedbackGizmosWithExistingGizmos(existing, {30, 40, 0}, context.get(), &t);
        ASSERT_EQ(feedback.size(), locked ? 2u : 3u);
        const auto partner = std::dynamic_pointer_cast<const KesGizmo_LayerOutlineSecondary>(feedback[0]);
        ASSERT_TRUE(partner);
        EXPECT_TRUE(partner->isHighlighted());
        EXPECT_EQ(KesGizmoSceneNameOfLayer(*partner->layerNavigator()), qs("B"));
        const auto cable = std::dynamic_pointer_cast<const KesGizmo_SceneTransition>(feedback[1]);
        ASSERT_TRUE(cable);
        // Index 1 is the click on A's Card. The added event also starts in A, but at the Button,
        // and its cable must stay out.
        EXPECT_EQ(cable->eventNavigator()->event(), model->events()[1]);
        if (!locked) {
            EXPECT_EQ(feedback[2]->substitutedGizmo(), outline);
        }
    }
    // The layer seen from B: its partner in A (a magic move into B's scene counts too).
    const auto fromB = KesGizmo_LayerOutlineSecondary::highlightedGizmosForMatchingLayersToLayer(navigatorTo(model, "B", "Card"), model->events());
    ASSERT_EQ(fromB.size(), 1u);
    EXPECT_EQ(KesGizmoSceneNameOfLayer(*std::static_pointer_cast<const KesGizmo_LayerOutline>(fromB[0])->layerNavigator()), qs("A"));
    // A layer with no namesake in the partner scene has no partner.
    EXPECT_TRUE(KesGizmo_LayerOutlineSecondary::highlightedGizmosForMatchingLayersToLayer(navigatorTo(model, "A", "Button"), model->events()).empty());
}

TEST_F(KesGizmo_LayerOutlineTest, SelectionAndOutlineHideWhilePlayingAndInOtherRunLoops)
{
    const KesModelPtr model = partnersModel();
    const KesLayerNavigatorPtr card = navigatorTo(model, "A", "Card");
    // Any navigator will do for the multiple frame here, because hiding depends on the run loop
    // and the settings and not on what is selected.
    const std::vector<KesInterfacePtr> handles = {KesGizmo_LayerOutline::gizmoWithLayerNavigator(card),
                                                  KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(card),
                                                  KesGizmo_LayerSelection_Multiple::gizmoWithParentLayerNavigator(card)};
    const KesModelSettingsPtr editing = KesModelSettings::modelSettings(), playing = editing->replacingIsPlaying(true);
    for (const KesInterfacePtr &h : handles) {
        EXPECT_FALSE(h->isHiddenInRunloop(0, editing.get()));
        EXPECT_TRUE(h->isHiddenInRunloop(0, playing.get()));
        EXPECT_TRUE(h->isHiddenInRunloop(1, editing.get()));
    }
    // The box is the exception and stays visible while playing.
    EXPECT_FALSE(KesGizmo_Box::gizmoWithLayerNavigator(card)->isHiddenInRunloop(0, playing.get()));
}

class KesGizmo_LayerSelectionTest : public HandleClock {};

TEST_F(KesGizmo_LayerSelectionTest, ClickThroughHitsOnlyTheLayerItself)
{
    using kes_test_document::layer;
    // A rectangle whose sublayer lies outside it.
    const KesLayerPtr card = layer(KesLayerKind_Rectangle, "Card", {{"left", 0}, {"top", 0}, {"width", 100}, {"height", 100}},
                                   {rect("Badge", 150, 0, 50, 50)});
    const KesModelPtr model = modelWithEvents({scene("A", {card}, cg::Rect(0, 0, 400, 400))}, {});
    // The Badge spans x 150 to 200 and the Card ends at 100, so (170, 20) can be hit through the
    // sublayer alone.
    const auto handle = KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(navigatorTo(model, "A", "Card"));
    const KesTestTransformer t(1);
    struct Case {
        bool clickThrough;
        KesPoint3D point;
        bool hits;
    };
    for (const Case &c : {Case{false, {50, 50, 0}, true}, Case{false, {170, 20, 0}, true}, Case{true, {50, 50, 0}, true},
                          Case{true, {170, 20, 0}, false}, Case{false, {300, 300, 0}, false}}) {
        SCOPED_TRACE(c.clickThrough);
        SCOPED_TRACE(c.point.x);
        // Click-through is read from the context's settings, so each case needs a context of its
        // own while the gizmo stays the same. With it on, the point on the Badge no longer counts
        // for the Card.
        const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingClickThroughSelection(c.clickThrough));
        EXPECT_EQ(handle->containsPoint(c.point, context.get(), &t), c.hits);
    }
}

TEST_F(KesGizmo_LayerSelectionTest, AMultipleSelectionFramesItsLayersAndThickensTheirOutlinesWhileHovered)
{
    const KesModelPtr model = withSelectionInA(partnersModel(), {"Card", "Button"});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(qs("A"))->navigatorToRootLayer();
    // The gizmo is made from the parent of the selected layers, here the scene's root layer, and
    // finds the layers through its selection.
    const auto multiple = KesGizmo_LayerSelection_Multiple::gizmoWithParentLayerNavigator(root);
    // Hit through any selected layer, not between them.
    EXPECT_TRUE(multiple->containsPoint({210, 40, 0}, context.get(), &t));
    EXPECT_TRUE(multiple->containsPoint({30, 40, 0}, context.get(), &t));
    EXPECT_FALSE(multiple->containsPoint({150, 40, 0}, context.get(), &t));

    const ca::ShapeLayerRef frame = shapeOf(drawnLayer(*multiple, context, t));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->lineWidth(), 1);
    EXPECT_EQ(frame->zPosition(), 400);
    // The frame runs from the Card's left edge at 20 to the Button's right edge at 200 + 40 = 240,
    // hence a width of 220.
    const cg::Rect bounds = frame->path()->pathBoundingBox();
    EXPECT_NEAR(bounds.origin.x, 20, 0.51);
    EXPECT_NEAR(bounds.size.width, 220, 1.01);
    ASSERT_EQ(frame->sublayerCount(), 1u);
    const ca::ShapeLayerRef outline = shapeOf(frame->sublayerAtIndex(0));
    EXPECT_EQ(outline->name(), QStringLiteral("outline"));
    EXPECT_EQ(outline->lineWidth(), 1);
    // Two closed outlines, one per selected layer.
    long moves = 0;
    // Each closed outline starts with one move, so counting the moves counts the outlines.
    for (const cg::PathElement &e : outline->path()->elements()) moves += e.type == cg::PathElementType::MoveToPoint;
    EXPECT_EQ(moves, 2);

    // The highlighted copy has to draw into the layer it is given. The hover thickens the outlines
    // of the layers in the sublayer, while the common frame around them keeps its width of 1.
    ASSERT_EQ(drawnLayer(*multiple->highlightedGizmo(), context, t, frame), frame);
    const std::vector<AnimationFacts> thicker = animationsOf(outline);
    ASSERT_EQ(thicker.size(), 1u);
    EXPECT_EQ(thicker[0].keyPath, QStringLiteral("lineWidth"));
    EXPECT_EQ(thicker[0].from, ca::AnimationValue(1.0));
    EXPECT_EQ(thicker[0].to, ca::AnimationValue(2.0));
    EXPECT_EQ(thicker[0].duration, 0.2);
    EXPECT_EQ(thicker[0].timing, ca::MediaTimingFunction::easeInOut());
    EXPECT_EQ(frame->lineWidth(), 1);
    EXPECT_TRUE(animationsOf(frame).empty());
    // The stored width guards: drawing the same look again adds nothing.
    clock->advance(1);
    drawnLayer(*multiple->highlightedGizmo(), context, t, frame);
    EXPECT_TRUE(animationsOf(outline).empty());

    // A single selection has no outline and thickens its own frame.
    const auto single = KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(navigatorTo(model, "A", "Card"));
    EXPECT_EQ(single->outlinePathInModelSpaceInContext(*context, 1), nullptr);
    // The single frame is drawn on the layer used by the multiple one, so the outline sublayer
    // left there has to be removed.
    const ca::LayerRef own = drawnLayer(*single, context, t, frame);
    EXPECT_EQ(own->sublayerCount(), 0u);
    drawnLayer(*single->highlightedGizmo(), context, t, own);
    ASSERT_EQ(animationsOf(own).size(), 1u);
    EXPECT_EQ(animationsOf(own)[0].to, ca::AnimationValue(2.0));
}

TEST_F(KesGizmo_LayerSelectionTest, HoverTheICursorAndTheOutlinesLayerTakenOver)
{
    const KesModelPtr model = partnersModel();
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const KesLayerNavigatorPtr card = navigatorTo(model, "A", "Card");
    const auto single = KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(card);
    const auto cables = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings());
    // The order differs from that of the plain outline, which lists the partner before the cable.
    const std::vector<KesInterfacePtr> feedback =
        single->hoverFeedbackGizmosWithExistingGizmos(std::vector<KesInterfacePtr>(cables.begin(), cables.end()), {30, 40, 0}, context.get(), &t);
    // The cable from Card, B's Card, then the highlighted frame.
    ASSERT_EQ(feedback.size(), 3u);
    EXPECT_EQ(ofClass<KesGizmo_SceneTransition>({feedback[0]}).size(), 1u);
    EXPECT_EQ(ofClass<KesGizmo_LayerOutlineSecondary>({feedback[1]}).size(), 1u);
    EXPECT_EQ(feedback[2]->substitutedGizmo(), single);

    // The outline of the same layer and the single frame share a layer, either way round.
    const auto outline = KesGizmo_LayerOutline::gizmoWithLayerNavigator(card);
    // Equality for reuse has to hold both ways and come with equal hashes, or a lookup by hash
    // would miss the layer. It does not make the two gizmos substitutes, as the check after the
    // hashes shows.
    EXPECT_TRUE(single->isEqualForLayerRecyclation(outline.get()));
    EXPECT_TRUE(outline->isEqualForLayerRecyclation(single.get()));
    EXPECT_EQ(single->hashForLayerRecyclation(), outline->hashForLayerRecyclation());
    EXPECT_FALSE(single->isEqualForGizmoSubstitution(outline.get()));
    const auto multiple = KesGizmo_LayerSelection_Multiple::gizmoWithParentLayerNavigator(card);
    // The same navigator is not enough for reuse: the multiple frame treats its layer as the
    // parent of the selection, not as the layer it frames. An outline of another layer does not
    // match either.
    EXPECT_FALSE(multiple->isEqualForLayerRecyclation(outline.get()));
    EXPECT_FALSE(KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigatorTo(model, "A", "Button"))->isEqualForLayerRecyclation(single.get()));
    // The outline is drawn first with its name label, then the single frame takes over the layer,
    // as when a hovered layer gets selected.
    const ca::LayerRef hovered = drawnLayer(*outline->highlightedGizmo(), context, t);
    const ca::LayerRef taken = drawnLayer(*single, context, t, hovered);
    EXPECT_EQ(taken, hovered);
    EXPECT_EQ(taken->sublayerCount(), 0u); // the name goes with the outline

    // The I-beam while this Text layer's text is edited (the text is the single selection of the edited scene).
    const KesModelPtr texts = withSelectionInA(modelWithEvents({scene("A", {kes_test_document::layer(KesLayerKind_Text, "Title"), rect("Card")})}, {}), {"Title"});
    const KesLayerNavigatorPtr title = navigatorTo(texts, "A", "Title");
    const KesContextPtr editing =
        contextFor(texts, KesModelSettings::modelSettings()->replacingEditedText(KesEditedTextSettingsEntry::entryWithNavigator(title)));
    // The I-beam needs both conditions, an edited text and a frame on that very layer. The Card
    // while the title is edited, and the title while nothing is edited, both give null, meaning no
    // cursor of their own.
    EXPECT_EQ(KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(title)->cursorInContext(editing.get(), &t), KesCursor::IBeamCursor());
    EXPECT_EQ(KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(navigatorTo(texts, "A", "Card"))->cursorInContext(editing.get(), &t), nullptr);
    EXPECT_EQ(KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(title)->cursorInContext(contextFor(texts).get(), &t), nullptr);
}

// The multiple frame answers exactly as its selected layers do, wherever the
// pointer is: inside a turned layer, on a wide outside stroke, at a layer
// with sublayers of its own, and far from all of them.
TEST_F(KesGizmo_LayerSelectionTest, AMultipleFrameHitsWhereItsSelectedLayersDo)
{
    KesStroke::Parts stroke;
    stroke.paint = KesPaintColor::paintColorWithColor(KesColor::colorWithRed(0, 0, 0, 1), KesAttributeStrokePrefix);
    stroke.width = KesNumber::numberWithValue(16);
    stroke.miterLimit = KesNumber::numberWithValue(10);
    stroke.placement = KesStrokePlacement_Outside;
    stroke.isVisible = true;
    using kes_test_document::layer;
    // The stroke lies wholly outside, so this layer from x 20 to 80 can be hit from 20 − 16 = 4
    // on.
    const KesLayerPtr framed = rect("Framed", 20, 20, 60, 40)->replacingStroke(std::make_shared<const KesStroke>(std::move(stroke)));
    const KesLayerPtr turned = layer(KesLayerKind_Rectangle, "Turned", {{"left", 150}, {"top", 20}, {"width", 80}, {"height", 20}, {"rotationZ", 45}});
    // The Inner sublayer is placed from the holder's corner: 20 + 100 = 120 to 150 across and 150
    // to 180 down, well outside the holder itself, which ends at x 60.
    const KesLayerPtr holder = layer(KesLayerKind_Rectangle, "Holder", {{"left", 20}, {"top", 150}, {"width", 40}, {"height", 40}}, {rect("Inner", 100, 0, 30, 30)});
    for (const bool withHolder : {false, true}) {
        SCOPED_TRACE(withHolder);
        const KesModelPtr base = modelWithEvents({scene("A", {framed, turned, holder}, cg::Rect(0, 0, 400, 400))}, {});
        const KesModelPtr model = withHolder ? withSelectionInA(base, {"Framed", "Turned", "Holder"}) : withSelectionInA(base, {"Framed", "Turned"});
        const KesContextPtr context = contextFor(model);
        const KesTestTransformer t(1);
        const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(qs("A"))->navigatorToRootLayer();
        const auto multiple = KesGizmo_LayerSelection_Multiple::gizmoWithParentLayerNavigator(root);
        long hits = 0;
        // A grid of 46 by 46 points with a step of 7 reaches past the layers on the left and the
        // top, so hits and misses are both compared.
        for (double x = -20; x <= 300; x += 7)
            for (double y = -20; y <= 300; y += 7) {
                const KesPoint3D p{x, y, 0};
                bool expected = false;
                // The expected answer comes from asking each selected layer directly, so the frame
                // is held to the layers' own hit test and not to figures written here.
                for (const KesLayerNavigatorPtr &sublayer : root->navigatorsToSelectedSublayers())
                    expected = expected || sublayer->containsPoint(p, 1, *context, true, false);
                ASSERT_EQ(multiple->containsPoint(p, context.get(), &t), expected) << x << ", " << y;
                hits += expected;
            }
        // Guards the grid against passing for nothing: if the layers were missed altogether, both
        // sides would agree on false at each point.
        EXPECT_GT(hits, 50);
        // The outside stroke reaches 16 points out of the layer's left edge.
        EXPECT_TRUE(multiple->containsPoint({10, 40, 0}, context.get(), &t));
        // This is the centre of Inner, so it is hit through the holder's sublayer, and then only
        // if the holder is selected.
        EXPECT_EQ(multiple->containsPoint({135, 165, 0}, context.get(), &t), withHolder); // the holder's sublayer
    }
}

class KesGizmo_BoxTest : public HandleClock {};

TEST_F(KesGizmo_BoxTest, AFlatGroupDrawsNoBoxAndADeepOneItsEdges)
{
    using kes_test_document::group;
    using kes_test_document::layer;
    // Left, top and size are the same for all these layers, so the depth of a group comes from z
    // alone: 0 for Flat and 60 for Deep.
    const auto sized = [](const char *name, double z) {
        return layer(KesLayerKind_Rectangle, name, {{"left", 10}, {"top", 10}, {"width", 40}, {"height", 40}, {"z", z}});
    };
    const KesModelPtr model = modelWithEvents(
        {scene("A", {group("Flat", {sized("F1", 0), sized("F2", 0)}), group("Deep", {sized("D1", 0), sized("D2", 60)})}, cg::Rect(0, 0, 300, 300))}, {});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const ca::ShapeLayerRef flat = shapeOf(drawnLayer(*KesGizmo_Box::gizmoWithLayerNavigator(navigatorTo(model, "A", "Flat")), context, t));
    ASSERT_TRUE(flat);
    // A group without depth still gets a shape layer, but a line width of 0 keeps it from showing.
    EXPECT_EQ(flat->lineWidth(), 0);
    const auto deepBox = KesGizmo_Box::gizmoWithLayerNavigator(navigatorTo(model, "A", "Deep"));
    const ca::ShapeLayerRef deep = shapeOf(drawnLayer(*deepBox, context, t));
    EXPECT_EQ(deep->lineWidth(), 1);
    // The box lies in front of the outlines and selection frames, which are at 400.
    EXPECT_EQ(deep->zPosition(), 500);
    EXPECT_FALSE(deep->fillColor().has_value());
    double rgba[4];
    ca::ColorGetSRGB(*deep->strokeColor(), rgba);
    EXPECT_EQ(rgba[3], 0.2);
    EXPECT_EQ(rgba[0], 0);
    long edges = 0;
    // Each edge of the box is a separate piece of the path with its own move, so the 12 edges of a
    // cuboid give 12 moves.
    for (const cg::PathElement &e : deep->path()->elements()) edges += e.type == cg::PathElementType::MoveToPoint;
    EXPECT_EQ(edges, 12);
    // The point lies on the group's layers, which reach from 10 to 50, but the box takes no hits
    // and, as checked at the end, gives no hover feedback.
    EXPECT_FALSE(deepBox->containsPoint({20, 20, 0}, context.get(), &t));

    // Content reaching past the scene's eye: the edges with an end behind the viewer go, the face at z 0 stays.
    const KesModelPtr reaching = modelWithEvents({scene("A", {group("Near", {sized("N1", 0), sized("N2", 5000)})}, cg::Rect(0, 0, 300, 300))}, {});
    const ca::ShapeLayerRef near =
        shapeOf(drawnLayer(*KesGizmo_Box::gizmoWithLayerNavigator(navigatorTo(reaching, "A", "Near")), contextFor(reaching), t));
    long front = 0;
    for (const cg::PathElement &e : near->path()->elements()) front += e.type == cg::PathElementType::MoveToPoint;
    // Of the 12 edges, 4 lie in the far face at z 5000 and 4 lead up to it. These 8 have an end
    // behind the viewer and are left out, which leaves the 4 around the face at z 0.
    EXPECT_EQ(front, 4);
    EXPECT_TRUE(deepBox->hoverFeedbackGizmosWithExistingGizmos({}, {20, 20, 0}, context.get(), &t).empty());
}
