// The transition timeline's handles: their order, where the rows start, what
// each row maker call is told, and the interval of the whole-transition bar.

#include "KesTransitionFixtures.h"

#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesTransitionTimelineGizmoFactory.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

struct Handle : KesObject {
    explicit Handle(QString t) : text(std::move(t)) {}
    QString text;
};

// The cast is unchecked, so it holds only for objects made by RecordingFactory::handle.
QString textOf(const KesObjectPtr &object) { return static_cast<const Handle &>(*object).text; }

// What one call of the row maker was told, with the layer navigators reduced to their layers'
// names.
struct RowCall {
    long kind;
    bool collapsed, selected;
    KesTimelinePosition position;
    QStringList layers;
};

// Row handles "keyframe <kind>" and "row <kind>" per call, one row per
// layer; the intervals the rows cover are set per kind (null: none).
struct RecordingFactory : KesTransitionTimelineGizmoFactory {
    // The factory's methods are const, so whatever they record has to be mutable.
    mutable std::vector<RowCall> rows;
    std::map<long, KesTimeInterval> intervals;
    mutable KesTimeInterval barInterval{}, edgeInterval{};
    mutable KesTimelinePosition barSpan{}, barPosition{};
    mutable bool barSelected = false;

    static KesObjectPtr handle(const QString &text) { return std::make_shared<Handle>(text); }
    // Build kinds of the groups passed in, in call order. Row calls and the bar call both append
    // here, so the list also shows that the bar is made after the rows.
    mutable std::vector<long> groupsGiven;
    // Returns -1 for a null navigator or one that isn't for a group, which keeps that case apart
    // from the kind 0 of the whole-transition group.
    static long kindOf(const KesNavigatorPtr &navigator)
    {
        const auto group = std::dynamic_pointer_cast<const KesAnimationGroupNavigator>(navigator);
        return group ? static_cast<long>(group->animationGroup()->buildKind()) : -1;
    }
    // Reports back where the next group starts: one timeline further per layer and one divider
    // further per call. The tests rely on this to see whether the caller passes each result on to
    // the following call.
    std::vector<KesObjectPtr> timelineGizmosForLayerNavigators(const KesLayerNavigatorArray &navigators, long kind, bool collapsed, bool selected,
                                                               const KesNavigatorPtr &group, KesTimelinePosition position, KesTimelinePosition *next,
                                                               KesTimeInterval *interval) const override
    {
        groupsGiven.push_back(kindOf(group));
        RowCall call{kind, collapsed, selected, position, {}};
        for (const auto &navigator : navigators) call.layers << navigator->layer()->name();
        rows.push_back(call);
        *next = KesTimelinePosition{position.timelinesAbove + static_cast<std::int64_t>(navigators.size()), position.dividersAbove + 1};
        const auto it = intervals.find(kind);
        *interval = it == intervals.end() ? KesTimeIntervalNull() : it->second;
        // An empty group yields no handles, but its next position and interval have been written
        // by now, so the caller can still read them.
        if (navigators.empty()) return {};
        // The row comes before its keyframe on purpose: the tests expect keyframes in front, so
        // the caller has to do the sorting.
        return {handle(QStringLiteral("row %1").arg(kind)), handle(QStringLiteral("keyframe %1").arg(kind))};
    }
    KesObjectPtr playheadGizmo(const KesSceneNavigatorPtr &) const override { return handle(QStringLiteral("playhead")); }
    KesObjectPtr playheadLineGizmo(const KesSceneNavigatorPtr &) const override { return handle(QStringLiteral("playhead line")); }
    KesObjectPtr rulerGizmo() const override { return handle(QStringLiteral("ruler")); }
    KesObjectPtr animationGroupGizmo(const KesNavigatorPtr &group, KesTimeInterval interval, long, KesTimelinePosition position, KesTimelinePosition span,
                                     long childrenCount, bool selected, bool, const KesObjectPtr &) const override
    {
        groupsGiven.push_back(kindOf(group));
        barInterval = interval;
        barPosition = position;
        barSpan = span;
        barSelected = selected;
        // The children are the three groups, not the layers, and the count stays 3 even when one
        // of them is empty.
        EXPECT_EQ(childrenCount, 3);
        return handle(QStringLiteral("bar"));
    }
    KesObjectPtr animationGroupEdgeGizmo(const KesNavigatorPtr &, KesTimeInterval interval, long, long edge, KesTimelinePosition, KesTimelinePosition,
                                         bool, bool, const KesObjectPtr &) const override
    {
        edgeInterval = interval;
        return handle(edge == 0 ? QStringLiteral("start edge") : QStringLiteral("end edge"));
    }
    // The answer that lets the mixer pull keyframes out of each group's handles and put them ahead
    // of the playhead line and the bar.
    bool isKeyframeGizmo(const KesObjectPtr &gizmo) const override { return textOf(gizmo).startsWith(QStringLiteral("keyframe")); }
};

class TransitionTimelineHandles : public ::testing::Test {
protected:
    // The factory's records are filled while this runs, so a test must set the intervals before
    // calling it and read the records afterwards.
    QStringList handles(const KesModelPtr &mixedModel)
    {
        QStringList texts;
        for (const KesObjectPtr &gizmo : KesTransitionModelMixer::gizmosForTransitionModel(mixedModel)) texts << textOf(gizmo);
        return texts;
    }
    // Must stay declared before installed, since members are initialised in declaration order and
    // the override is given this pointer.
    std::shared_ptr<RecordingFactory> factory = std::make_shared<RecordingFactory>();
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override installed{factory};
};

TEST_F(TransitionTimelineHandles, KeyframesLeadAndRowsGoBuildOutRebuildBuildIn)
{
    factory->intervals = {{1, {0.2, 0.9}}, {2, {0.1, 0.4}}, {3, {0, 0.3}}};
    // Old is in the first scene alone and builds out, New is in the second alone and builds in,
    // and Kept is in both and becomes a rebuild.
    const KesModelPtr m = mixed(transitionModel({rect("Old"), rect("Kept")}, {rect("Kept"), rect("New")}));
    // Within the keyframes and again within the rows the kinds run 2, 3, 1, which is build-out,
    // rebuild, build-in.
    EXPECT_EQ(handles(m), (QStringList{"playhead", "ruler", "keyframe 2", "keyframe 3", "keyframe 1", "playhead line", "bar", "row 2", "row 3",
                                       "row 1", "start edge", "end edge"}));
    ASSERT_EQ(factory->rows.size(), 3u);
    const QString root = m->scenes().front()->rootLayer()->name();
    // Mixed layers carry their role as a suffix to the name, which shows the group each one was
    // sorted into.
    EXPECT_EQ(factory->rows[0].layers, QStringList{"Old###BUILDOUT"});
    EXPECT_EQ(factory->rows[1].layers, (QStringList{root, "Kept###REBUILD"})) << "the root leads the rebuilds";
    EXPECT_EQ(factory->rows[2].layers, QStringList{"New###BUILDIN"});
    // Each group starts below the one before; the bar spans them all.
    EXPECT_EQ(factory->rows[0].position.timelinesAbove, 1);
    EXPECT_EQ(factory->rows[0].position.dividersAbove, 1);
    EXPECT_EQ(factory->rows[1].position.timelinesAbove, 2);
    // Rebuilds start at 2 and hold two layers, the root and Kept, so build-ins start at 4. The
    // single build-in then brings the bar's span to 5.
    EXPECT_EQ(factory->rows[2].position.timelinesAbove, 4);
    EXPECT_EQ(factory->barSpan.timelinesAbove, 5);
    EXPECT_EQ(factory->barPosition.timelinesAbove, 0);
    EXPECT_EQ(factory->barPosition.dividersAbove, 1);
    // The union of {0.2, 0.9}, {0.1, 0.4} and {0, 0.3} is {0, 0.9}. The limits are picked from the
    // inputs and not computed, so exact comparison works.
    EXPECT_EQ(factory->barInterval.min, 0);
    EXPECT_EQ(factory->barInterval.max, 0.9);
    EXPECT_FALSE(factory->barSelected);
    EXPECT_FALSE(factory->rows[0].collapsed);
    // Three row calls come first, then the bar with the whole transition's group, whose kind is 0.
    EXPECT_EQ(factory->groupsGiven, (std::vector<long>{2, 3, 1, 0}));
}

TEST_F(TransitionTimelineHandles, WithoutBuildInsTheBarCoversBuildOutsAndRebuilds)
{
    // The build-in rows cover nothing (a null interval): left out of the union.
    factory->intervals = {{2, {0.1, 0.4}}, {3, {0, 0.3}}};
    handles(mixed(transitionModel({rect("Old"), rect("Kept")}, {rect("Kept")})));
    // The row maker is called for build-ins too, though there are none.
    ASSERT_EQ(factory->rows.size(), 3u);
    EXPECT_TRUE(factory->rows[2].layers.isEmpty());
    EXPECT_EQ(factory->barInterval.min, 0);
    // A null interval taken into the union could have spoiled the limits; from {0.1, 0.4} and {0,
    // 0.3} the end stays 0.4, and the edge handles get the same value.
    EXPECT_EQ(factory->barInterval.max, 0.4);
    EXPECT_EQ(factory->edgeInterval.max, 0.4);
}

TEST_F(TransitionTimelineHandles, ACollapsedSelectedTransitionTellsEveryRow)
{
    auto parts = KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"))->parts();
    // Only this part of the effect is replaced: the middle bit marks the transition as selected
    // and false marks it as collapsed.
    parts.animationGroupTransition = KesAnimationGroup::animationGroupWithSelection(KesTimeIntervalSelection_Middle, false, KesBuildKind_None);
    handles(mixed(transitionModel({rect("Kept")}, {rect("Kept")}, KesEffectTransition_MagicMove::effectWithParts(parts))));
    ASSERT_EQ(factory->rows.size(), 3u);
    EXPECT_EQ(factory->rows[0].position.timelinesAbove, 1);
    // Collapsed, the first group has no divider above it, where the expanded transition has one.
    // The timeline count of 1 is the same in both.
    EXPECT_EQ(factory->rows[0].position.dividersAbove, 0);
    for (const RowCall &row : factory->rows) {
        // Collapsing doesn't skip the row maker. Each of the three calls is made and told about
        // the state, which leaves it to the factory what to show.
        EXPECT_TRUE(row.collapsed);
        EXPECT_TRUE(row.selected);
    }
    EXPECT_TRUE(factory->barSelected);
}

TEST(TransitionTimelineLayers, AMixedLayerWhoseValueIsNoPreviewIsAnInternalError)
{
    // This scene was never mixed, so its layer holds plain values where the sorting into build-in,
    // build-out and rebuild needs previews. The failure text must name the type that was expected.
    const KesModelPtr plain = model({scene("A", {rect("Card")})});
    EXPECT_NE(failureOf([&] {
                  KesLayerNavigatorArray in, out, re;
                  KesTransitionModelMixer::getNavigatorsOfBuildInLayers(&in, &out, &re, KesModelNavigator::navigatorWithModel(plain)->selectAndEditScene(plain->scenes().front(), false));
              }).find("KesValueProvider_Preview"),
              std::string::npos);
}

} // namespace
