// The driver editor's add row (its texts, rectangles, hit areas, hover,
// one layer for every add row, equivalents) and the builder of one
// driver's list (order, positions, durations, deletable masters, when the
// add row stands).
#include "KesTestSupport.h"
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "model/KesLayer.h"
#include "platform/text/CTFont.h"
#include "timelines/core/builders/KesDriverGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_HookKeyframeToggle.h"
#include "timelines/core/gizmos/KesGizmo_HookMasterTitle.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveAdd.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveTitle.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"

#include <gtest/gtest.h>

#include <map>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// The model with the scene's root layer selecting the named sublayers.
KesModelPtr selecting(const KesModelPtr &model, std::vector<const char *> names)
{
    KesLayerArray selected;
    for (const char *name : names) selected.push_back(layerNamed(model, name));
    const KesLayerNavigatorPtr root = kes_timeline::sceneNavigator(model)->navigatorToRootLayer();
    return modelOf(root->replaceWith(root->layer()->replacingSelectedSublayers(selected, nullptr)));
}

// "Boss" drives "Dial"'s opacity (keyed at 0 and 50, segment 0 selected)
// and "Gauge"'s left (keyed at 20, 60 and 100, keyframe 1 selected);
// "buttonShape" is a plain layer.
KesModelPtr twoSlaveModel()
{
    return kes_test_document::model({scene("S", {rect("Boss", 30), with(rect("Dial"), "opacity", keys({0, 50}, {0, 1}, {}, {0}, "Boss", "left")),
                                                 with(rect("Gauge"), "left", keys({20, 60, 100}, {0, 5, 10}, {1}, {}, "Boss", "left")),
                                                 rect("buttonShape")})});
}

std::pair<std::int64_t, std::int64_t> rowOf(KesTimelinePosition p) { return {p.timelinesAbove, p.dividersAbove}; }

KesTimelineTransformer driverView() { return KesTimelineTransformer(0, 1, 0, KesTimelineTransformer::kDriverVerticalOffset); }

std::vector<KesSceneNavigator::KesHook> hooksOf(const KesModelPtr &model, const std::vector<KesLayerAttributeNavigatorPtr> &empty = {})
{
    return kes_timeline::sceneNavigator(model)->hooksIncludingEmptyMasterHooks(empty);
}

// One word per handle: its class without the prefix, and for keyframes, segments and rows the layer and index.
std::vector<std::string> describe(const std::vector<KesInterfacePtr> &gizmos)
{
    std::vector<std::string> out;
    for (const KesInterfacePtr &g : gizmos) {
        std::string name = g->className().mid(QStringLiteral("KesGizmo_").size()).toStdString();
        if (const auto *k = dynamic_cast<const KesGizmo_Keyframe *>(g.get()))
            name += " " + k->layerNavigator()->layer()->name().toStdString() + " " + std::to_string(k->index());
        if (const auto *s = dynamic_cast<const KesGizmo_AnimationTimingFunction *>(g.get()))
            name += " " + s->layerNavigator()->layer()->name().toStdString() + " " + std::to_string(s->index());
        if (const auto *t = dynamic_cast<const KesGizmo_HookTitle *>(g.get())) name += " " + t->hookNavigator()->layerName().toStdString();
        out.push_back(name);
    }
    return out;
}

template <class T>
std::vector<std::shared_ptr<const T>> ofClass(const std::vector<KesInterfacePtr> &gizmos)
{
    std::vector<std::shared_ptr<const T>> out;
    for (const KesInterfacePtr &g : gizmos)
        if (auto t = std::dynamic_pointer_cast<const T>(g)) out.push_back(t);
    return out;
}

class KesDriverAddRowTest : public TimelineHandles {};

TEST_F(KesDriverAddRowTest, TextsRectanglesAndHitAreas)
{
    const KesModelPtr model = twoSlaveModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view = driverView();
    const auto row = KesGizmo_HookSlaveAdd::gizmoWithMasterHookNavigator(attributeOf(model, "Boss", "left"), navigatorTo(model, "S", "buttonShape"), {3, 1},
                                                                         false);
    EXPECT_EQ(row->layerTitle().string(), QStringLiteral("BUTTON SHAPE \u25BE"));
    ASSERT_EQ(row->layerTitle().runs().size(), 2u);
    EXPECT_EQ(row->layerTitle().runs()[0].font->postScriptName(), ct::BoldSystemFontOfSize(9)->postScriptName());
    EXPECT_EQ(row->layerTitle().runs()[1].font->postScriptName(), ct::BoldSystemFontOfSize(11)->postScriptName());
    EXPECT_EQ(row->layerTitle().runs()[1].font->size(), 11);
    EXPECT_EQ(row->attributeTitle().string(), QStringLiteral("ADD NEW ATTRIBUTE..."));
    EXPECT_TRUE(row->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));
    EXPECT_TRUE(dynamic_cast<const KesGizmoWithContextualMenu *>(row.get()));

    // Row {3, 1}: model y 67, view y 72 to 91, inset by 3; no left padding.
    const double width = row->layerTitleWidth() + row->attributeTitleWidth() + 25;
    const cg::Rect r = row->viewRectangleWithTransformer(&view);
    EXPECT_EQ(r, cg::Rect(30, 75, width, 13));
    EXPECT_EQ(row->titleViewRectangleWithTransformer(&view), cg::Rect(30, 75, row->layerTitleWidth() + 12, 13));
    EXPECT_EQ(row->viewRectForContextualMenuWithContext(context.get(), &view), r);
    const struct {
        double x, y;
        bool hit;
    } points[] = {{30, 75, true}, {30 + width - 0.1, 87.9, true}, {30 + width + 0.5, 80, false}, {29.9, 80, false}, {40, 74.9, false}, {40, 88.1, false}};
    for (const auto &p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(row->containsPoint(view.modelPointForViewPoint({p.x, p.y, 0}), context.get(), &view), p.hit);
    }

    // Hovered: the same row highlighted, standing in for the plain one; the plates turn opaque.
    const auto hovered = std::dynamic_pointer_cast<const KesGizmo_HookSlaveAdd>(row->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view).at(0));
    ASSERT_TRUE(hovered);
    EXPECT_TRUE(hovered->isHighlighted());
    EXPECT_EQ(hovered->substitutedGizmo().get(), row.get());
    EXPECT_EQ(rowOf(hovered->position()), rowOf(row->position()));
    EXPECT_EQ(row->primaryBackgroundColor()->alpha(), 0.5);
    EXPECT_EQ(row->secondaryBackgroundColor()->rgba(), KesArtSheetEditor::brightNeutralColor()->withAlpha(0.5)->rgba());
    EXPECT_EQ(hovered->primaryBackgroundColor()->alpha(), 1);
    EXPECT_EQ(hovered->secondaryBackgroundColor()->rgba(), KesArtSheetEditor::brightNeutralColor()->rgba());

    // Any two add rows are one for recycling and substitution.
    const auto other = KesGizmo_HookSlaveAdd::gizmoWithMasterHookNavigator(attributeOf(model, "Boss", "left"), navigatorTo(model, "S", "Dial"), {1, 1}, false);
    EXPECT_TRUE(row->isEqualForLayerRecyclation(other.get()));
    EXPECT_TRUE(row->isEqualForGizmoSubstitution(other.get()));
    EXPECT_EQ(row->hashForLayerRecyclation(), 0u);
    EXPECT_EQ(other->hashForGizmoSubstitution(), 0u);
    EXPECT_FALSE(row->isEqualForLayerRecyclation(KesGizmo_HookMasterTitle::gizmoWithHookNavigator(attributeOf(model, "Boss", "left"), {0, 0}, true).get()));
}

TEST_F(KesDriverAddRowTest, LayerTreeFadesAndOneLayerForEveryRow)
{
    const KesModelPtr model = twoSlaveModel();
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view = driverView();
    view.setContentsScale(2);
    const auto master = attributeOf(model, "Boss", "left");
    const auto row = KesGizmo_HookSlaveAdd::gizmoWithMasterHookNavigator(master, navigatorTo(model, "S", "buttonShape"), {3, 1}, false);
    const cg::Rect r = row->viewRectangleWithTransformer(&view);
    const double nameWidth = row->layerTitleWidth();
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = row->layerInContext(context.get(), &view, nullptr); });
    EXPECT_TRUE(layer->isTransformLayer());
    EXPECT_EQ(layer->zPosition(), 590);
    EXPECT_EQ(layer->position(), r.origin);
    ASSERT_EQ(layer->sublayerCount(), 7u);
    const ca::LayerRef back = layer->sublayerAtIndex(1), front = layer->sublayerAtIndex(2);
    EXPECT_EQ(layer->sublayerAtIndex(0)->frame(), cg::Rect(-30, -3, 30 + r.size.width + 50, 13 + 29));
    EXPECT_EQ(back->frame(), cg::Rect(0, 0, r.size.width, 13));
    EXPECT_EQ(front->frame(), cg::Rect(0, 0, nameWidth + 12, 13));
    EXPECT_EQ(front->cornerRadius(), 6.5);
    EXPECT_EQ(front->shadowOpacity(), 0.8f);
    EXPECT_EQ(layer->sublayerAtIndex(3)->frame(), cg::Rect(5, -1, nameWidth + 12, 12));
    EXPECT_EQ(layer->sublayerAtIndex(4)->frame(), cg::Rect(std::round(nameWidth + 18), 1, row->attributeTitleWidth(), 12));
    const auto connector = std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayerAtIndex(5));
    const auto arrow = std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayerAtIndex(6));
    ASSERT_TRUE(connector && arrow);
    EXPECT_EQ(connector->opacity(), 0.5f);
    EXPECT_EQ(arrow->opacity(), 0.5f);
    EXPECT_EQ(connector->zPosition(), 587);
    EXPECT_EQ(connector->position(), cg::Point(-30, -3));
    EXPECT_EQ(connector->contentsScale(), 2);

    // Hovering fades the plates to full opacity over 0.4 s; the frames stay.
    clock->advance(1);
    const auto hovered = row->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view).at(0);
    EXPECT_EQ(hovered->layerInContext(context.get(), &view, layer), layer);
    const ca::Animation *fade = front->animationForKey(QStringLiteral("backgroundColor"));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->duration, 0.4);
    ASSERT_TRUE(back->animationForKey(QStringLiteral("backgroundColor")));
    EXPECT_EQ(front->frame(), cg::Rect(0, 0, nameWidth + 12, 13));
    EXPECT_FALSE(connector->animationForKey(QStringLiteral("strokeColor")) && connector->animationForKey(QStringLiteral("strokeColor"))->beginTime >= clock->now());

    // The row of another selected layer takes over the layer; its texts and widths change in place.
    const auto next = KesGizmo_HookSlaveAdd::gizmoWithMasterHookNavigator(master, navigatorTo(model, "S", "Dial"), {3, 1}, false);
    EXPECT_EQ(next->layerInContext(context.get(), &view, layer), layer);
    const auto text = std::dynamic_pointer_cast<ca::TextLayer>(layer->sublayerAtIndex(3));
    ASSERT_TRUE(text && text->attributedString());
    EXPECT_EQ(text->attributedString()->string(), next->layerTitle().string());
    EXPECT_TRUE(next->layerTitle().string().contains(QStringLiteral("DIAL \u25BE")));
    EXPECT_EQ(front->frame().size.width, next->layerTitleWidth() + 12);
    EXPECT_EQ(layer->sublayerAtIndex(5), connector);
}

TEST_F(KesDriverAddRowTest, EquivalentUntilALayerIsGone)
{
    const KesModelPtr model = twoSlaveModel();
    const auto row = KesGizmo_HookSlaveAdd::gizmoWithMasterHookNavigator(attributeOf(model, "Boss", "left"), navigatorTo(model, "S", "buttonShape"), {3, 1},
                                                                         true);
    EXPECT_TRUE(row->isValidForModel(model.get()));
    const KesModelPtr moved = modelOf(navigatorTo(model, "S", "buttonShape")->replaceWith(with(layerNamed(model, "buttonShape"), "left", KesNumber::numberWithValue(7))));
    EXPECT_FALSE(row->isValidForModel(moved.get()));
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_HookSlaveAdd>(row->equivalentInterfaceForModel(moved.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(moved.get()));
    EXPECT_TRUE(carried->isHighlighted());
    EXPECT_EQ(rowOf(carried->position()), rowOf(row->position()));
    EXPECT_EQ(carried->slaveLayerNavigator()->layer(), layerNamed(moved, "buttonShape"));
    const KesModelPtr without = kes_test_document::model({scene("S", {rect("Boss", 30)})});
    EXPECT_EQ(row->equivalentInterfaceForModel(without.get()), nullptr);
}

class KesDriverBuilderTest : public TimelineHandles {};

TEST_F(KesDriverBuilderTest, OrderPositionsAndDurations)
{
    const KesModelPtr model = selecting(twoSlaveModel(), {"buttonShape"});
    const auto hooks = hooksOf(model);
    ASSERT_EQ(hooks.size(), 1u);
    ASSERT_EQ(hooks[0].size(), 3u);
    const std::vector<KesInterfacePtr> list = gizmosForHook(kes_timeline::sceneNavigator(model), hooks[0], {});
    // The keyframes of every slave lead in the driver's order, then each slave's row handles.
    const std::map<QString, std::size_t> counts = {{QStringLiteral("Dial"), 2}, {QStringLiteral("Gauge"), 3}};
    std::vector<std::string> expected = {"HookPlayhead", "HookRuler"};
    for (std::size_t s = 1; s < 3; ++s)
        for (std::size_t k = 0; k < counts.at(hooks[0][s]->layerName()); ++k)
            expected.push_back("AnimationKeyframe " + hooks[0][s]->layerName().toStdString() + " " + std::to_string(k));
    expected.insert(expected.end(), {"HookPlayheadLine", "HookMasterTitle Boss"});
    for (std::size_t s = 1; s < 3; ++s) {
        const std::string name = hooks[0][s]->layerName().toStdString();
        expected.insert(expected.end(), {"HookSlaveTitle " + name, "HookKeyframeToggle"});
        for (std::size_t k = 1; k < counts.at(hooks[0][s]->layerName()); ++k) expected.push_back("AnimationTimingFunction " + name + " " + std::to_string(k - 1));
        expected.push_back("Timeline");
    }
    expected.push_back("HookSlaveAdd");
    EXPECT_EQ(describe(list), expected);

    // The master at {0, 0}, slave i at {1 + i, 1}, the add row after the last; every row lasts to 100.
    EXPECT_EQ(rowOf(ofClass<KesGizmo_HookMasterTitle>(list).at(0)->timelinePosition()), rowOf(KesTimelinePositionMake(0, 0)));
    const auto titles = ofClass<KesGizmo_HookSlaveTitle>(list);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(rowOf(titles[0]->timelinePosition()), rowOf(KesTimelinePositionMake(1, 1)));
    EXPECT_EQ(rowOf(titles[1]->timelinePosition()), rowOf(KesTimelinePositionMake(2, 1)));
    EXPECT_EQ(titles[1]->slaveCount(), 2);
    EXPECT_EQ(titles[1]->masterHookNavigator(), hooks[0][0]);
    const auto rows = ofClass<KesGizmo_Timeline>(list);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto &r : rows) EXPECT_EQ(r->duration(), 100);
    const auto add = ofClass<KesGizmo_HookSlaveAdd>(list).at(0);
    EXPECT_EQ(rowOf(add->position()), rowOf(KesTimelinePositionMake(3, 1)));
    EXPECT_FALSE(add->isHighlighted());
    EXPECT_EQ(add->slaveLayerNavigator()->layer(), layerNamed(model, "buttonShape"));
    EXPECT_EQ(ofClass<KesGizmo_HookKeyframeToggle>(list).at(1)->titleGizmo(), titles[1]);

    // Selection marks: Dial's segment 0 makes both its keyframes adjacent; Gauge's keyframe 1 is selected.
    const auto keyframes = ofClass<KesGizmo_Keyframe>(list);
    ASSERT_EQ(keyframes.size(), 5u);
    const bool dialFirst = hooks[0][1]->layerName() == QStringLiteral("Dial");
    const auto &dial = dialFirst ? std::vector{keyframes[0], keyframes[1]} : std::vector{keyframes[3], keyframes[4]};
    for (const auto &k : dial) EXPECT_TRUE(k->isAdjacentTimingFunctionSelected());
    const std::size_t gauge = dialFirst ? 2 : 0;
    EXPECT_FALSE(keyframes[gauge]->isSelected());
    EXPECT_TRUE(keyframes[gauge + 1]->isSelected());
    EXPECT_FALSE(keyframes[gauge + 2]->isAdjacentTimingFunctionSelected());

    // The hit test: where a keyframe and the playhead line meet, the keyframe wins.
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view = driverView();
    const KesGizmo_KeyframePtr &first = keyframes[0];
    const KesPoint3D at{first->time(), KesTimelinePositionGetY(first->position()) + 9.5, 0};
    const auto hit = std::find_if(list.begin(), list.end(), [&](const KesInterfacePtr &g) {
        const auto *target = dynamic_cast<const KesPointerTarget *>(g.get());
        return target && target->containsPoint(at, context.get(), &view);
    });
    ASSERT_NE(hit, list.end());
    EXPECT_EQ(hit->get(), first.get());
}

TEST_F(KesDriverBuilderTest, AddRowAndDeletableMasters)
{
    const KesModelPtr plain = kes_test_document::model({scene("S", {rect("Boss", 30), rect("Card"), rect("Other"), rect("Knob")->replacingBehavior(KesLayerBehavior_DraggableX)})});
    const KesLayerAttributeNavigatorPtr empty = attributeOf(plain, "Boss", "left");
    const struct {
        const char *name;
        std::vector<const char *> selected;
        bool addRow;
    } selections[] = {{"none selected", {}, false}, {"one selected", {"Card"}, true}, {"two selected", {"Card", "Other"}, false}};
    for (const auto &c : selections) {
        SCOPED_TRACE(c.name);
        const KesModelPtr model = selecting(plain, c.selected);
        const KesLayerAttributeNavigatorPtr master = attributeOf(model, "Boss", "left");
        const auto list = gizmosForHook(kes_timeline::sceneNavigator(model), {master}, {attributeOf(model, "Boss", "left")});
        std::vector<std::string> expected = {"HookPlayhead", "HookRuler", "HookPlayheadLine", "HookMasterTitle Boss"};
        if (c.addRow) expected.push_back("HookSlaveAdd");
        EXPECT_EQ(describe(list), expected);
        if (c.addRow) {
            EXPECT_EQ(rowOf(ofClass<KesGizmo_HookSlaveAdd>(list).at(0)->position()), rowOf(KesTimelinePositionMake(1, 1)));
        }
        // An empty master hook, found by equivalence, can be deleted.
        EXPECT_TRUE(ofClass<KesGizmo_HookMasterTitle>(list).at(0)->canBeDeleted());
    }

    // The driver a draggable layer offers by itself cannot be deleted until it drives something.
    const struct {
        const char *name;
        KesModelPtr model;
        bool deletable;
    } offered[] = {{"alone", plain, false},
                   {"driving", kes_test_document::model({scene("S", {rect("Knob")->replacingBehavior(KesLayerBehavior_DraggableX),
                                                                     with(rect("Dial"), "opacity", keys({0, 1}, {0, 1}, {}, {}, "Knob", "left"))})}),
                    true}};
    for (const auto &c : offered) {
        SCOPED_TRACE(c.name);
        bool found = false;
        for (const auto &hook : hooksOf(c.model)) {
            if (hook.front()->layerName() != QStringLiteral("Knob") || hook.front()->attributeName() != QStringLiteral("left")) continue;
            found = true;
            const auto list = gizmosForHook(kes_timeline::sceneNavigator(c.model), hook, {});
            EXPECT_EQ(ofClass<KesGizmo_HookMasterTitle>(list).at(0)->canBeDeleted(), c.deletable);
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(gizmosForHookMaster(empty, 0, false).size(), 1u);
}

TEST_F(KesDriverBuilderTest, EmptyHookStops)
{
    const KesModelPtr model = twoSlaveModel();
    EXPECT_KES_ASSERTION(gizmosForHook(kes_timeline::sceneNavigator(model), {}, {}), "hook.count > 0");
    EXPECT_KES_ASSERTION(gizmosForHookSlave(attributeOf(model, "Boss", "left"), {1, 1}, attributeOf(model, "Boss", "left"), {0, 1}, 1),
                 "this is not a KesValueProvider_Keyframed");
}

} // namespace
