// The timeline builders: the animation timeline's list and places, with
// groups open and closed, driven and selected keyframes, which keyframe the
// hit test answers, the transition sections and the transition list through
// the installed factory.
#include "../../editor/KesTransitionMixing.h"
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "navigators/KesTransitionModelMixer.h"
#include "timelines/core/builders/KesAnimationTimelineGizmoBuilder.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_AttributeLabel.h"
#include "timelines/core/gizmos/KesGizmo_Ruler.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TransitionTimingFunction.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// A name for each handle: its role, the layer or scene it belongs to, and its attribute and index or edge.
QString ownerOf(const KesAnimationGroupNavigatorPtr &group)
{
    // The layer case is answered before the general one, so a layer's group reads as the layer's
    // name. Any other owner with sublayers reads as "scene", which includes the sections of a
    // transition.
    const auto *withSublayers = dynamic_cast<const KesNavigatorWithSublayers *>(group->parent().get());
    if (const auto *layer = dynamic_cast<const KesLayerNavigator *>(group->parent().get())) return layer->layer()->name();
    return withSublayers ? QStringLiteral("scene") : QStringLiteral("?");
}

QString nameOf(const KesObjectPtr &gizmo)
{
    // A null handle fails all the casts below, since casting a null pointer gives null, and comes
    // out as "nil".
    const KesObject *g = gizmo.get();
    if (dynamic_cast<const KesGizmo_TimelinePlayhead *>(g)) return QStringLiteral("head");
    if (dynamic_cast<const KesGizmo_TimelinePlayheadLine *>(g)) return QStringLiteral("line");
    if (dynamic_cast<const KesGizmo_Ruler *>(g)) return QStringLiteral("ruler");
    // The cast goes to the type shared by animation and transition keyframes, so both kinds get
    // the same sort of name. Segments below are treated alike.
    if (const auto *k = dynamic_cast<const KesGizmo_Keyframe *>(g)) return QStringLiteral("keyframe %1 %2").arg(k->attribute()->name()).arg(k->index());
    if (const auto *s = dynamic_cast<const KesGizmo_TimingFunction *>(g))
        return QStringLiteral("segment %1 %2").arg(s->fields().attribute->name()).arg(s->fields().index);
    if (const auto *l = dynamic_cast<const KesGizmo_AttributeLabel *>(g)) return QStringLiteral("label %1").arg(l->attribute()->name());
    if (const auto *r = dynamic_cast<const KesGizmo_Timeline *>(g)) return QStringLiteral("row %1").arg(r->attribute()->name());
    if (const auto *e = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(g))
        return QStringLiteral("edge %1 %2").arg(ownerOf(e->animationGroupNavigator())).arg(e->edge());
    if (const auto *b = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(g)) return QStringLiteral("bar %1").arg(ownerOf(b->animationGroupNavigator()));
    return g ? g->className() : QStringLiteral("nil");
}

template <class List>
QStringList namesOf(const List &gizmos)
{
    QStringList names;
    for (const auto &gizmo : gizmos) names << nameOf(gizmo);
    return names;
}

template <class Handle, class List>
std::shared_ptr<const Handle> find(const List &gizmos, const QString &name)
{
    // Returns the first handle of that name, and null if there is none or if it is of another type
    // than the one asked for.
    for (const auto &gizmo : gizmos)
        if (nameOf(gizmo) == name) return std::dynamic_pointer_cast<const Handle>(gizmo);
    return nullptr;
}

KesLayerPtr closed(const KesLayerPtr &layer, std::uint64_t selection = 0)
{
    // Replaces the layer's whole group: the given selection is kept, and the second argument
    // closes it. The attributes and their keyframes stay, so the layer still has times to report.
    return layer->replacingAnimationGroup(KesAnimationGroup::animationGroupWithSelection(selection, false, KesBuildKind_None));
}

KesModelPtr withSceneGroup(const KesModelPtr &model, bool expanded)
{
    // A scene starts out open, so an open one needs no edit. Closing is a toggle: called on a
    // scene that is already closed, this would open it.
    if (expanded) return model;
    return modelOf(kes_timeline::sceneNavigator(model)->navigatorToAnimationGroup()->toggleIsExpanded());
}

// "L" under the root: "left" keyframed at 0 and 1 s, "opacity" at 0.5 s; "Plain" not keyframed.
KesModelPtr timelineModel(bool layerExpanded = true, bool sceneExpanded = true)
{
    // Two keyframes on "left" give one segment, and the single one on "opacity" gives none.
    // "Plain" shows that a layer without keyframes gets neither bar nor row.
    KesLayerPtr l = with(with(rect("L"), "left", keys({0, 1}, {0, 10})), "opacity", keys({0.5}, {1}));
    if (!layerExpanded) l = closed(l);
    return withSceneGroup(kes_test_document::model({scene("S", {l, rect("Plain")})}), sceneExpanded);
}

bool inPosition(KesTimelinePosition a, KesTimelinePosition b) { return a.timelinesAbove == b.timelinesAbove && a.dividersAbove == b.dividersAbove; }
// Compares the two counts and prints the actual ones on failure. The expression is evaluated more
// than once, so it should have no side effects.
#define EXPECT_POSITION(actual, t, d) EXPECT_TRUE(inPosition((actual), KesTimelinePositionMake(t, d))) << (actual).timelinesAbove << ", " << (actual).dividersAbove

class KesTimelineBuildersTest : public TimelineHandles {};

// Checks the order of the list and the places in it. The order runs from front to back, as the hit
// test further down takes the first handle that contains the point. The places count the rows and
// dividers above a handle.
TEST_F(KesTimelineBuildersTest, AnimationTimelineListAndPlaces)
{
    const KesModelPtr model = timelineModel();
    const auto gizmos = animationTimelineGizmos(kes_timeline::sceneNavigator(model));
    // The attributes keep the layer's order: left (a) before opacity (b).
    const std::vector<KesAttributePtr> attributes = layerNamed(model, "L")->attributes();
    // Gives the place of an attribute in the layer, or the number of attributes if it is missing.
    const auto indexOf = [&](const char *name) {
        return std::find_if(attributes.begin(), attributes.end(), [&](const KesAttributePtr &a) { return a->name() == QLatin1String(name); }) -
               attributes.begin();
    };
    // The list below rests on this order, so a change in the fixture stops the test here and does
    // not show up as a puzzling list.
    ASSERT_LT(indexOf("left"), indexOf("opacity"));
    // Keyframes come before edges, edges before labels, segments and rows, and bars last. Among
    // the keyframes the lower row and the later time come first, so "opacity" precedes "left" and
    // "left 1" precedes "left 0".
    EXPECT_EQ(namesOf(gizmos), (QStringList{"head", "ruler", "keyframe opacity 0", "keyframe left 1", "keyframe left 0", "line", "edge L 1", "edge L 0",
                                            "edge scene 1", "edge scene 0", "label opacity", "label left", "segment left 0", "row left",
                                            "row opacity", "bar L", "bar scene"}));

    const auto sceneBar = find<KesGizmo_TimelineAnimationGroup>(gizmos, "bar scene");
    EXPECT_POSITION(sceneBar->position(), 0, 1);
    // Four rows: the scene's bar, the bar of "L" and its two attribute rows. The bar of "L" below
    // covers three of them, its own and the two attributes.
    EXPECT_POSITION(sceneBar->span(), 4, 2);
    EXPECT_EQ(sceneBar->timeInterval().min, 0);
    EXPECT_EQ(sceneBar->timeInterval().max, 1);
    EXPECT_EQ(sceneBar->childrenCount(), 3u);
    const auto layerBar = find<KesGizmo_TimelineAnimationGroup>(gizmos, "bar L");
    EXPECT_POSITION(layerBar->position(), 1, 2);
    EXPECT_POSITION(layerBar->span(), 3, 0);
    // The count takes in all attributes of the layer, not just the two that have keyframes and
    // rows.
    EXPECT_EQ(layerBar->childrenCount(), attributes.size());
    const auto sceneEdge = find<KesGizmo_TimelineAnimationGroupEdge>(gizmos, "edge scene 1");
    EXPECT_POSITION(sceneEdge->span(), 4, 2);
    EXPECT_POSITION(find<KesGizmo_TimelineAnimationGroupEdge>(gizmos, "edge L 0")->position(), 1, 2);
    EXPECT_POSITION(find<KesGizmo_AnimationKeyframe>(gizmos, "keyframe left 1")->position(), 2, 2);
    EXPECT_POSITION(find<KesGizmo_AttributeLabel>(gizmos, "label opacity")->position(), 3, 2);
    for (const char *row : {"row left", "row opacity"}) {
        SCOPED_TRACE(row);
        // Both rows run to the end of the whole scene at 1 s, even "opacity", whose own keyframe
        // lies at 0.5 s.
        EXPECT_EQ(find<KesGizmo_Timeline>(gizmos, row)->duration(), 1);
    }
    // The rows follow the bar of "L" at {1, 2}: "left" at {2, 2} and "opacity" at {3, 2}. The
    // dividers stay at 2, as none lies inside a layer.
    EXPECT_POSITION(find<KesGizmo_Timeline>(gizmos, "row opacity")->position(), 3, 2);
    // Each label stands before its row's first keyframe.
    EXPECT_EQ(find<KesGizmo_AttributeLabel>(gizmos, "label left")->keyframeGizmo()->index(), 0u);

    // Collapsing L leaves its bar and edges; the scene shrinks.
    const auto collapsed = animationTimelineGizmos(kes_timeline::sceneNavigator(timelineModel(false)));
    EXPECT_EQ(namesOf(collapsed), (QStringList{"head", "ruler", "line", "edge L 1", "edge L 0", "edge scene 1", "edge scene 0", "bar L", "bar scene"}));
    EXPECT_POSITION(find<KesGizmo_TimelineAnimationGroup>(collapsed, "bar L")->position(), 1, 2);
    EXPECT_POSITION(find<KesGizmo_TimelineAnimationGroup>(collapsed, "bar L")->span(), 1, 0);
    // Two rows fewer than the 4 of the open scene. The dividers do not change.
    EXPECT_POSITION(find<KesGizmo_TimelineAnimationGroup>(collapsed, "bar scene")->span(), 2, 2);
}

// Both scenes list the same handles and differ in what the bar reports: a collapsed scene hides
// its rows but keeps their interval, while a scene without keyframes has no interval to report.
TEST_F(KesTimelineBuildersTest, ClosedAndEmptyScenes)
{
    const struct {
        const char *name;
        KesModelPtr model;
        KesTimeInterval interval;
        KesTimelinePosition span;
    } cases[] = {
        {"a collapsed scene", timelineModel(true, false), {0, 1}, {1, 0}},
        {"a scene without timeline attributes", kes_test_document::model({scene("S", {rect("Plain")})}), KesTimeIntervalEmptySeed, {1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto gizmos = animationTimelineGizmos(kes_timeline::sceneNavigator(c.model));
        // The scene's own bar and edges stay in both cases.
        EXPECT_EQ(namesOf(gizmos), (QStringList{"head", "ruler", "line", "edge scene 1", "edge scene 0", "bar scene"}));
        const auto bar = find<KesGizmo_TimelineAnimationGroup>(gizmos, "bar scene");
        EXPECT_POSITION(bar->span(), c.span.timelinesAbove, c.span.dividersAbove);
        EXPECT_EQ(bar->timeInterval().min, c.interval.min);
        EXPECT_EQ(bar->timeInterval().max, c.interval.max);
        // The edges carry the interval of the bar, so they have to agree with it even when it is
        // the empty seed.
        EXPECT_EQ(find<KesGizmo_TimelineAnimationGroupEdge>(gizmos, "edge scene 0")->timeInterval().max, c.interval.max);
    }
}

// A driven attribute has no times of its own, so the list must not show it as a row. The selection
// is checked on the same layer, where selected keyframes differ from the ends of a selected
// segment.
TEST_F(KesTimelineBuildersTest, DrivenRowsSelectionsAndWhichKeyframeIsHit)
{
    // "L": opacity at 0, 1, 2 s with segment 0 selected; left driven by "Boss"'s top; "M": opacity at 1 s and 1.02 s.
    const KesModelPtr model = kes_test_document::model(
        {scene("S", {with(with(rect("L"), "opacity", keys({0, 1, 2}, {0, 1, 0}, {2}, {0})), "left", keys({0, 9}, {0, 1}, {}, {}, "Boss", "top")),
                     with(rect("M"), "opacity", keys({1, 1.02}, {0, 1})), rect("Boss")})});
    const auto gizmos = animationTimelineGizmos(kes_timeline::sceneNavigator(model));
    const QStringList names = namesOf(gizmos);
    EXPECT_FALSE(names.contains(QStringLiteral("row left")));
    EXPECT_FALSE(names.contains(QStringLiteral("keyframe left 0")));
    // The driven attribute counts for no interval and no row.
    const auto barL = find<KesGizmo_TimelineAnimationGroup>(gizmos, "bar L");
    // The keys of the driven "left" reach to 9. If they counted as times the bar would end there
    // and not at 2.
    EXPECT_EQ(barL->timeInterval().max, 2);
    // One row for the bar and one for "opacity".
    EXPECT_POSITION(barL->span(), 2, 0);

    // The list has the later keyframes first. Inserting at the front turns them round, so that
    // place i holds keyframe i.
    std::vector<KesGizmo_AnimationKeyframePtr> keyframesOfL;
    for (const auto &gizmo : gizmos)
        if (auto k = std::dynamic_pointer_cast<const KesGizmo_AnimationKeyframe>(gizmo); k && k->layerNavigator()->layer()->name() == QLatin1String("L"))
            keyframesOfL.insert(keyframesOfL.begin(), k);
    ASSERT_EQ(keyframesOfL.size(), 3u);
    // Keyframe 2 is selected itself. Keyframes 0 and 1 are not, but they bound the selected
    // segment 0 and are marked as adjacent to it.
    const struct {
        bool selected, adjacent;
    } expected[] = {{false, true}, {false, true}, {true, false}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keyframesOfL[i]->index(), i);
        EXPECT_EQ(keyframesOfL[i]->isSelected(), expected[i].selected);
        EXPECT_EQ(keyframesOfL[i]->isAdjacentTimingFunctionSelected(), expected[i].adjacent);
    }
    // Segments keep their selection apart from that of the keyframes: this one is selected
    // although neither of its two keyframes is.
    EXPECT_TRUE(find<KesGizmo_AnimationTimingFunction>(gizmos, "segment opacity 0")->isSelected());

}

namespace {

QString placeText(KesTimelinePosition p) { return QStringLiteral("{%1, %2}").arg(p.timelinesAbove).arg(p.dividersAbove); }
QString intervalText(KesTimeInterval i) { return QStringLiteral("[%1, %2]").arg(i.min).arg(i.max); }

// A handle's name with everything a list shows of it: its places, spans,
// intervals, counts, selection, and the layer and key path of its navigator.
QString handleText(const KesInterfacePtr &gizmo)
{
    // The checks below are independent and each adds its part. A handle of none of these types,
    // such as the ruler, is compared by its name alone.
    QString text = nameOf(gizmo);
    // The layer's address goes in besides its key. A handle that still holds the layer of an
    // earlier model reads the same by key and is told apart by the address.
    const auto layerText = [](const KesLayerNavigatorPtr &navigator) {
        return QStringLiteral(" %1@%2").arg(navigator->layerEqualityKey()).arg(quintptr(navigator->layer().get()), 0, 16);
    };
    if (const auto *b = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get()))
        text += placeText(b->position()) + placeText(b->span()) + intervalText(b->timeInterval()) + QStringLiteral(" %1 %2").arg(b->childrenCount()).arg(b->fields().selected);
    if (const auto *e = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(gizmo.get()))
        text += placeText(e->position()) + placeText(e->span()) + intervalText(e->timeInterval());
    // The value provider is given by content and by address as well, so a keyframe that kept the
    // provider of an earlier edit differs even if the values are equal.
    if (const auto *k = dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get()))
        text += placeText(k->position()) + QStringLiteral(" %1 %2 %3").arg(k->time()).arg(k->isSelected()).arg(k->isAdjacentTimingFunctionSelected()) +
                QStringLiteral(" %1@%2").arg(KesDescribe(k->valueProvider())).arg(quintptr(k->valueProvider().get()), 0, 16) + layerText(k->layerNavigator());
    if (const auto *s = dynamic_cast<const KesGizmo_TimingFunction *>(gizmo.get()))
        text += placeText(s->fields().position) + QStringLiteral(" %1").arg(s->isSelected()) + layerText(s->layerNavigator());
    // A label without a keyframe gets -1, which no index can be.
    if (const auto *l = dynamic_cast<const KesGizmo_AttributeLabel *>(gizmo.get()))
        text += placeText(l->position()) + QStringLiteral(" %1").arg(l->keyframeGizmo() ? int(l->keyframeGizmo()->index()) : -1) + layerText(l->layerNavigator());
    if (const auto *r = dynamic_cast<const KesGizmo_Timeline *>(gizmo.get()))
        text += placeText(r->position()) + QStringLiteral(" %1").arg(r->duration()) + layerText(r->layerNavigator());
    return text;
}

// Where two lists differ, handle by handle; a handle of the followed list
// not valid for the model counts too.
QString listDifference(const std::vector<KesInterfacePtr> &followed, const std::vector<KesInterfacePtr> &fresh, const KesModelPtr &model)
{
    // Runs to the end of the longer list, so a handle too many or too few is reported as well.
    for (std::size_t i = 0; i < std::max(followed.size(), fresh.size()); ++i) {
        const QString a = i < followed.size() ? handleText(followed[i]) : QStringLiteral("nothing");
        const QString b = i < fresh.size() ? handleText(fresh[i]) : QStringLiteral("nothing");
        // This comparison has to come before the next line. Past the end of the followed list the
        // text is "nothing", which differs from the fresh handle, so the function returns before
        // the missing element is read. Both texts go in with one call, so a percent sign inside
        // the first is not taken for a placeholder.
        if (a != b) return QStringLiteral("at %1: %2 where a fresh list has %3").arg(i).arg(a, b);
        // Two lists can read alike and still belong to different models, so validity is asked
        // separately.
        if (!followed[i]->isValidForModel(model.get())) return QStringLiteral("at %1: %2 is not valid for the model").arg(i).arg(a);
    }
    return {};
}

} // namespace

// A builder that followed every edit lists what a fresh one lists for the
// result, handle for handle and on the new model's navigators, while it
// reads only the layers the edit made new and tells whether the list draws
// as before: only where no layer with rows, nothing scene-wide, and no
// place changed; and, where nothing scene-wide and no place changed, the
// rows of the layers that alone may draw otherwise.
TEST_F(KesTimelineBuildersTest, ABuilderThatFollowedTheEditsListsWhatAFreshOneLists)
{
    using kes_test_document::group;
    // "L" keyframed on left and opacity, "Plain", and "G" holding "Inner" (keyframed top) and "Deep".
    const KesModelPtr start = kes_test_document::model(
        {scene("S", {with(with(rect("L"), "left", keys({0, 1}, {0, 10})), "opacity", keys({0.5}, {1})), rect("Plain", 60),
                     group("G", {with(rect("Inner"), "top", keys({0, 2}, {0, 5})), rect("Deep", 5)})})});
    // The edits below change this variable in place, and so each case starts from the result of
    // the one before. Moving or removing a case changes what the later ones see.
    KesModelPtr current = start;
    // Replacing a layer also makes new copies of the layers above it up to the root, while all the
    // others are shared with the old model. That is where the counts of layers read come from.
    const auto replaced = [&](const char *name, const std::function<KesLayerPtr(const KesLayerPtr &)> &edit) {
        const KesLayerNavigatorPtr navigator = navigatorTo(current, "S", name);
        current = modelOf(navigator->replaceWith(edit(navigator->layer())));
    };
    // Goes through the replacement above, so the layer whose sublayers change is itself made new.
    const auto sublayersOf = [&](const char *name, const std::function<KesLayerArray(KesLayerArray)> &edit) {
        replaced(name, [&](const KesLayerPtr &layer) { return layer->replacingSublayers(edit(layer->sublayers())); });
    };
    const struct Case {
        const char *name;
        std::function<void()> edit;
        // The layers the builder has to look at again: the edited one and those above it. Moving
        // "Plain" gives 2 (root and "Plain"), moving "Deep" gives 3 (root, "G" and "Deep"), and
        // opening or closing the scene gives 0, as no layer changes.
        std::size_t layersRead;
        // True where the edit touched no layer with rows of its own. Moving "G" counts as such,
        // although it holds the keyframed "Inner".
        bool drawsAsBefore;
        // The layers whose rows alone may draw otherwise, "*" when more may.
        const char *changedRows;
    } cases[] = {
        {"the same model again", [] {}, 0, true, ""},
        {"a plain layer moved", [&] { replaced("Plain", [](const KesLayerPtr &l) { return with(l, "left", KesNumber::numberWithValue(70)); }); }, 2, true, ""},
        {"a plain layer in a group moved", [&] { replaced("Deep", [](const KesLayerPtr &l) { return with(l, "left", KesNumber::numberWithValue(9)); }); },
         3, true, ""},
        {"a keyframed layer moved without a new keyframe time", [&] { replaced("L", [](const KesLayerPtr &l) { return with(l, "top", KesNumber::numberWithValue(4)); }); },
         2, false, "L"},
        {"a keyframe value changed", [&] { replaced("Inner", [](const KesLayerPtr &l) { return with(l, "top", keys({0, 2}, {0, 8})); }); }, 3, false, "Inner"},
        {"a keyframe added later", [&] { replaced("Inner", [](const KesLayerPtr &l) { return with(l, "top", keys({0, 2, 3}, {0, 8, 1})); }); }, 3, false, "*"},
        {"a keyframe and a segment selected", [&] { replaced("L", [](const KesLayerPtr &l) { return with(l, "left", keys({0, 1}, {0, 10}, {1}, {0})); }); },
         2, false, "L"},
        {"a layer's rows collapsed", [&] { replaced("L", [](const KesLayerPtr &l) { return closed(l); }); }, 2, false, "*"},
        {"a plain layer given keyframes", [&] { replaced("Plain", [](const KesLayerPtr &l) { return with(l, "opacity", keys({0, 4}, {1, 0})); }); }, 2,
         false, "*"},
        {"a plain layer added", [&] { sublayersOf("G", [](KesLayerArray l) { l.push_back(rect("New")); return l; }); }, 3, false, "*"},
        {"a keyframed layer added in front", [&] {
             // The root has no name to look up here, so the edit goes through the scene's
             // navigator and replaces the root with a copy.
             const KesLayerNavigatorPtr root = kes_timeline::sceneNavigator(current)->navigatorToRootLayer();
             KesLayerArray layers = root->layer()->sublayers();
             // The new layer lands in front, so all the bars and rows below it move down. Two
             // layers are read, the root and "First".
             layers.insert(layers.begin(), with(rect("First"), "width", keys({1}, {20})));
             current = modelOf(root->replaceWith(root->layer()->replacingSublayers(layers)));
         }, 2, false, "*"},
        // Only the order of rows shows: one keyframed layer among plain ones keeps its place.
        {"the group's layers reordered", [&] { sublayersOf("G", [](KesLayerArray l) { std::reverse(l.begin(), l.end()); return l; }); }, 2, true, ""},
        {"a group holding a keyframed layer moved", [&] { replaced("G", [](const KesLayerPtr &l) { return with(l, "left", KesNumber::numberWithValue(3)); }); },
         2, true, ""},
        {"a keyframed layer deleted", [&] {
             const KesLayerNavigatorPtr root = kes_timeline::sceneNavigator(current)->navigatorToRootLayer();
             KesLayerArray layers = root->layer()->sublayers();
             // By now "First" stands at the front, which puts "L" at index 1. Deleting it leaves
             // the root as the one layer made new.
             layers.erase(layers.begin() + 1);
             current = modelOf(root->replaceWith(root->layer()->replacingSublayers(layers)));
         }, 1, false, "*"},
        {"a plain layer renamed", [&] { replaced("Deep", [](const KesLayerPtr &l) { return l->replacingName(QStringLiteral("Deeper")); }); }, 3, true, ""},
        {"the scene collapsed", [&] { current = withSceneGroup(current, false); }, 0, false, "*"},
        {"the scene expanded", [&] { current = modelOf(kes_timeline::sceneNavigator(current)->navigatorToAnimationGroup()->toggleIsExpanded()); }, 0, false, "*"},
        {"back to the start", [&] { current = start; }, 6, false, "*"},
    };
    // The layers whose attribute rows lie in the spans (each span a layer's
    // bar and its rows below), in the list's order; "*" for none.
    const auto changedRowsText = [](const std::optional<std::vector<KesAnimationTimelineGizmoBuilder::RowSpan>> &spans,
                                    const std::vector<KesInterfacePtr> &list) {
        // No spans at all means that more than single rows may have changed. That differs from an
        // empty set, which gives an empty text and means that no row has.
        if (!spans) return QStringLiteral("*");
        QStringList names;
        for (const auto &span : *spans)
            for (const KesInterfacePtr &gizmo : list)
                if (const auto *label = dynamic_cast<const KesGizmo_AttributeLabel *>(gizmo.get())) {
                    // Labels stand for the attribute rows here, since a row's label has the row's
                    // place.
                    const std::int64_t row = label->position().timelinesAbove;
                    const QString name = label->layerNavigator()->layer()->name();
                    // The first row of a span is the bar and does not count. For a span from row 1
                    // with 3 rows, rows 2 and 3 match. A layer with several attributes has several
                    // labels in the span and is named once.
                    if (row > span.position.timelinesAbove && row < span.position.timelinesAbove + span.rows && !names.contains(name)) names << name;
                }
        return names.join(QLatin1Char(' '));
    };
    // It answers the scene's interval too.
    KesAnimationTimelineGizmoBuilder followed;
    // Ties the answer to the model just built: the scene must be the same object and not merely an
    // equal one, and its interval must match what the scene itself works out.
    const auto sceneIntervalKept = [&] {
        const KesScenePtr scene = kes_timeline::sceneNavigator(current)->scene();
        EXPECT_EQ(followed.lastScene(), scene.get());
        return intervalText(followed.lastSceneAnimationTimeInterval()) == intervalText(scene->animationTimeInterval());
    };
    // The first build has nothing to compare with. It reads all six layers (the root, "L",
    // "Plain", "G", "Inner" and "Deep") and can promise nothing about what is already drawn.
    const auto firstList = followed.gizmosForScene(kes_timeline::sceneNavigator(current));
    EXPECT_EQ(listDifference(firstList, animationTimelineGizmos(kes_timeline::sceneNavigator(current)), current), QString());
    EXPECT_EQ(followed.layersReadInLastBuild(), 6u);
    EXPECT_FALSE(followed.drawsAsBefore());
    EXPECT_FALSE(followed.changedRowSpans().has_value());
    EXPECT_TRUE(sceneIntervalKept());
    // One builder goes through all the cases, so what it remembers is tested over a chain of
    // edits. The last case returns to the first model, yet all six layers are read again: none of
    // them is left in the model before it, which is the one the builder compares with.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        // The questions below refer to the latest build, so this call has to come before them in
        // every round.
        const auto list = followed.gizmosForScene(kes_timeline::sceneNavigator(current));
        // A fresh builder on the same model sets the standard, so anything wrongly kept from an
        // earlier round shows up as a difference.
        EXPECT_EQ(listDifference(list, animationTimelineGizmos(kes_timeline::sceneNavigator(current)), current), QString());
        EXPECT_EQ(followed.layersReadInLastBuild(), c.layersRead);
        EXPECT_EQ(followed.drawsAsBefore(), c.drawsAsBefore);
        // The spans hold places in the new list and are therefore resolved against it, not against
        // the one before.
        EXPECT_EQ(changedRowsText(followed.changedRowSpans(), list), QString::fromUtf8(c.changedRows));
        EXPECT_TRUE(sceneIntervalKept());
    }
}

TEST_F(KesTimelineBuildersTest, OverlappingKeyframesAnswerTheLowerRowOrTheLaterOne)
{
    // Marks 23 high overlap the neighbouring 19-point row; 1 s and 1.02 s lie 2 points apart.
    const KesModelPtr model =
        kes_test_document::model({scene("S", {with(with(rect("L"), "left", keys({1, 1.02}, {0, 1})), "opacity", keys({1}, {1}))})});
    const auto gizmos = animationTimelineGizmos(kes_timeline::sceneNavigator(model));
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    // Walks the list from its start and stops at the first handle that contains the point, so the
    // order of the list decides between overlapping marks. An empty name means that nothing was
    // hit.
    const auto hit = [&](KesPoint3D point) -> QString {
        for (const auto &interface : gizmos)
            if (const auto *gizmo = dynamic_cast<const KesGizmo *>(interface.get()); gizmo && gizmo->containsPoint(point, context.get(), &view))
                return nameOf(interface);
        return QString();
    };
    // Left's row is centred at 67.5, opacity's at 86.5.
    EXPECT_EQ(hit({1.01, 60, 0}), QStringLiteral("keyframe left 1"));
    // At 77 the marks overlap: those of "left" reach down to 67.5 + 11.5 = 79 and that of
    // "opacity" starts at 75. The lower row comes first in the list and wins.
    EXPECT_EQ(hit({1.01, 77, 0}), QStringLiteral("keyframe opacity 0"));
    EXPECT_EQ(hit({0.99, 77, 0}), QStringLiteral("keyframe opacity 0"));
}

TEST_F(KesTimelineBuildersTest, TransitionSections)
{
    // A build-out layer whose own group is collapsed, and a rebuilt one.
    const KesModelPtr model = kes_timeline::transitionModel(
        {closed(with(rect("Out"), "opacity", kes_timeline::buildOut({0.5, 1.5}))), with(rect("Re"), "opacity", kes_timeline::rebuild({0.2, 0.8})),
         rect("Plain")});
    // The cast gives access to the navigators of the three sections, which the calls below need.
    const auto navigator = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(kes_timeline::sceneNavigator(model, "#TRANSITION"));
    ASSERT_TRUE(navigator);
    const KesLayerNavigatorArray buildOut = {navigatorTo(model, "#TRANSITION", "Out")}, rebuild = {navigatorTo(model, "#TRANSITION", "Re")};
    // The root and a layer without builds have no rows in a section.
    const KesLayerNavigatorArray buildIn = {navigator->navigatorToRootLayer(), navigatorTo(model, "#TRANSITION", "Plain")};
    // The layer must have been found, so that the empty section below comes from its lack of
    // builds and not from a missing navigator.
    ASSERT_TRUE(buildIn[1]);

    // Serves as the start of a section and receives the place after it, so the sections stack by
    // passing it from call to call.
    KesTimelinePosition position = KesTimelinePositionMake(1, 1);
    KesTimeInterval interval{};
    const auto out = timelineGizmosForLayerNavigators(buildOut, KesBuildKind_BuildOut, false, false, navigator->navigatorToAnimationGroupBuildOut(),
                                                      position, &position, &interval);
    // A section lists its bars first and its edges last, and the keyframes of a layer in rising
    // order, unlike the animation timeline. The collapsed group of "Out" leaves its bar and edges
    // without rows.
    EXPECT_EQ(namesOf(out), (QStringList{"bar scene", "bar Out", "edge Out 1", "edge Out 0", "edge scene 0", "edge scene 1"}));
    const auto sectionBar = std::dynamic_pointer_cast<const KesGizmo_TimelineAnimationGroup>(out[0]);
    EXPECT_EQ(sectionBar->kind(), KesBuildKind_BuildOut);
    EXPECT_EQ(sectionBar->childrenCount(), 1u);
    // The section begins one divider below the place it was given, {1, 1}.
    EXPECT_POSITION(sectionBar->position(), 1, 2);
    EXPECT_POSITION(sectionBar->span(), 2, 2);
    const auto layerBar = std::dynamic_pointer_cast<const KesGizmo_TimelineAnimationGroup>(out[1]);
    EXPECT_POSITION(layerBar->position(), 2, 3);
    EXPECT_POSITION(layerBar->span(), 1, 0);
    // The start of the bar plus its span: {1, 2} and {2, 2} make {3, 4}, where the next section
    // begins.
    EXPECT_POSITION(position, 3, 4);
    // The layer is collapsed, but the times of its build still count for the section.
    EXPECT_EQ(interval.min, 0.5);
    EXPECT_EQ(interval.max, 1.5);

    const auto re = timelineGizmosForLayerNavigators(rebuild, KesBuildKind_Rebuild, false, false, navigator->navigatorToAnimationGroupRebuild(), position,
                                                     &position, &interval);
    EXPECT_EQ(namesOf(re), (QStringList{"bar scene", "bar Re", "keyframe opacity 0", "keyframe opacity 1", "segment opacity 0", "label opacity",
                                        "row opacity", "edge Re 1", "edge Re 0", "edge scene 0", "edge scene 1"}));
    // One divider below the {3, 4} that the first section left behind.
    EXPECT_POSITION(std::dynamic_pointer_cast<const KesGizmo_TimelineAnimationGroup>(re[0])->position(), 3, 5);
    const auto row = std::dynamic_pointer_cast<const KesGizmo_Timeline>(re[6]);
    // The row ends with its own section at 0.8. The 1.5 of the build-out section, still in the
    // variable before this call, has no part in it.
    EXPECT_DOUBLE_EQ(row->duration(), 0.8);
    EXPECT_EQ(row->kind(), KesBuildKind_Rebuild);
    EXPECT_POSITION(row->position(), 5, 6);
    // The section has three rows, its bar, the layer's bar and one attribute, and two dividers:
    // {3, 5} and {3, 2} make {6, 7}.
    EXPECT_POSITION(position, 6, 7);

    // A section without layers returns nothing, leaves the position and reports the empty seed.
    const auto none = timelineGizmosForLayerNavigators(buildIn, KesBuildKind_BuildIn, false, false, navigator->navigatorToAnimationGroupBuildIn(), position,
                                                       &position, &interval);
    EXPECT_TRUE(none.empty());
    EXPECT_POSITION(position, 6, 7);
    // The interval is written even if the section is empty. Otherwise the times of the rebuild
    // section would remain and look like those of this one.
    EXPECT_EQ(interval.min, KesTimeIntervalEmptySeed.min);
}

// The handle's role alone: keyframes, bars by kind and the whole transition's edges.
QString roleOf(const KesObjectPtr &gizmo)
{
    if (dynamic_cast<const KesGizmo_TransitionKeyframe *>(gizmo.get())) return QStringLiteral("keyframe");
    // The number is the kind of the bar: 0 for the whole transition, 2 for build-out, 3 for
    // rebuild and 1 for build-in. The plain name would say "scene" for all of them.
    if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get()))
        return bar->isLayerGroup() ? QStringLiteral("layer bar") : QStringLiteral("bar %1").arg(bar->kind());
    if (const auto *edge = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(gizmo.get()))
        return edge->isLayerAnimationGroup() ? QStringLiteral("layer edge") : QStringLiteral("edge %1 %2").arg(edge->kind()).arg(edge->edge());
    // What is left needs no kind, so the first word of the name is enough.
    const QString name = nameOf(gizmo);
    return name.section(QLatin1Char(' '), 0, 0);
}

TEST_F(KesTimelineBuildersTest, TransitionListThroughTheInstalledFactory)
{
    // Puts the real factory in place for this test; the call through the mixer below gets its
    // handles from it. The local has to live until the last list is built.
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override installed{std::make_shared<KesTimelineTransitionGizmoFactory>()};
    // "Old" disappears, "Kept" moves, "New" appears: the real mixer's transition model.
    const KesModelPtr document = threeSectionTransitionDocument();
    const KesModelPtr model = kes_navigators::mixed(document);
    const auto gizmos = KesTransitionModelMixer::gizmosForTransitionModel(model);
    QStringList roles;
    for (const KesObjectPtr &gizmo : gizmos) roles << roleOf(gizmo);
    // Keeps the first of each role, so the comparison does not depend on how many layers or
    // attributes a section has. A role met in an earlier section, such as "layer bar", is not
    // repeated for the later ones.
    roles.removeDuplicates();
    // Each role in the order of its first appearance: the sections follow one another, build-out, rebuild, build-in.
    EXPECT_EQ(roles, (QStringList{"head", "ruler", "keyframe", "line", "bar 0", "bar 2", "layer bar", "segment", "label", "row", "layer edge", "edge 2 0",
                                  "edge 2 1", "bar 3", "edge 3 0", "edge 3 1", "bar 1", "edge 1 0", "edge 1 1", "edge 0 0", "edge 0 1"}));
    // Every keyframe leads: none after the line.
    const auto line = std::find_if(gizmos.begin(), gizmos.end(), [](const KesObjectPtr &g) { return roleOf(g) == QLatin1String("line"); });
    // Keyframes of all the sections are gathered at the front, before the bars and rows of any of
    // them, so they are found first in a search from the start.
    EXPECT_TRUE(std::none_of(line, gizmos.end(), [](const KesObjectPtr &g) { return roleOf(g) == QLatin1String("keyframe"); }));
    // The edges of the whole transition close the list, after those of the last section.
    EXPECT_EQ(roleOf(gizmos.back()), QStringLiteral("edge 0 1"));
    // The bar of the whole transition comes directly after the playhead's line.
    const auto whole = std::dynamic_pointer_cast<const KesGizmo_TimelineAnimationGroup>(*(line + 1));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->isTransitionGroup());
    EXPECT_EQ(whole->attributedTitleString().string(), QStringLiteral("TRANSITION from A to B"));

    // Collapsed: the sections give nothing, and the whole bar spans one row over their intervals.
    const auto transition = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithIndex(0));
    // In a transition model the transition takes the place of a scene and is found at index 0.
    ASSERT_TRUE(transition);
    const KesModelPtr collapsedModel = modelOf(transition->navigatorToAnimationGroup()->toggleIsExpanded());
    const auto collapsed = KesTransitionModelMixer::gizmosForTransitionModel(collapsedModel);
    QStringList collapsedRoles;
    for (const KesObjectPtr &gizmo : collapsed) collapsedRoles << roleOf(gizmo);
    EXPECT_EQ(collapsedRoles, (QStringList{"head", "ruler", "line", "bar 0", "edge 0 0", "edge 0 1"}));
    // Index 3 follows from the list just checked: head, ruler and line come before the bar.
    const auto bar = std::dynamic_pointer_cast<const KesGizmo_TimelineAnimationGroup>(collapsed[3]);
    EXPECT_POSITION(bar->span(), 1, 0);
    // The sections show no handles when collapsed, but their times must still be collected, so the
    // bar keeps the length it had when open.
    EXPECT_EQ(bar->timeInterval().min, whole->timeInterval().min);
    EXPECT_EQ(bar->timeInterval().max, whole->timeInterval().max);
    // Without this, two intervals without any length would pass the two comparisons above.
    EXPECT_LT(bar->timeInterval().min, bar->timeInterval().max);
}

} // namespace
