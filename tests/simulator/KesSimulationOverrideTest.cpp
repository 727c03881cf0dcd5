/*
 * Tests the record of what running a scene has changed in its layers: scroll positions, dragged
 * positions and video clocks. An update leaves the override it is called on as it was and answers
 * another one, or the same pointer if nothing changed, so calls can be chained and compared by
 * identity. Values are filed by layer and attribute name, which is how a context asks for them. On
 * a change of scene, convertingToScene matches the layers of both scenes and takes over what the
 * new ones can still use.
 */
#include "KesSimulatorTestSupport.h"

#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryScrollRect.h"
#include "simulator/KesSimulationOverride.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"
#include "values/KesNumber.h"

namespace {

using namespace kes_simulator_test;

KesNumberPtr n(double value) { return KesNumber::numberWithValue(value); }

// A 300 × 200 scroll area at the origin scrolling horizontally by pages or by
// points, and vertically by points unless told otherwise.
KesLayerPtr scrollArea(const char *name, bool pagedX, bool scrollsY = true)
{
    using SAL = KesAxisSizableLayout_AnchoredLeading;
    // The area is 300 wide, so three pages cover the same 900 points as the content of the variant
    // without paging.
    const KesAxisScrollPtr x = pagedX ? KesAxisScrollWithPaging::scrollWithHorizontalPageCount(3, n(1)) : KesAxisScrollWithDimension::scrollWithWidth(n(900), n(0));
    // A null scroll means that the area does not scroll on that axis at all, which the assertion
    // test relies on.
    const KesAxisScrollPtr y = scrollsY ? KesAxisScrollWithDimension::scrollWithHeight(n(600), n(0)) : nullptr;
    const auto geometry = std::make_shared<KesGeometryScrollRect>(SAL::layoutForX(n(0), n(300)), SAL::layoutForY(n(0), n(200)), n(0), n(0), n(0), n(0),
                                                                  n(1), x, y);
    return KesLayer::layerForKind(KesLayerKind_Scroll, QString::fromUtf8(name))->replacingGeometry(geometry);
}

// The layer starts at left 10 and top 20, so the 70 and 80 expected later can only come from a
// drag.
KesLayerPtr draggable(const char *name, KesLayerBehavior behavior = KesLayerBehavior_DraggableXY) { return rect(name, 10, 20)->replacingBehavior(behavior); }

KesLayerPtr videoFill(const KesLayerPtr &layer, double delay, double speed)
{
    // Only delay and speed vary, the two settings that the clock tests look at. The clock of such
    // a fill is filed under KesSimulationOverrideFillVideoTime.
    const auto paint = KesPaintVideoAutomatic::paintVideoWithVideo(KesImage::zero(), 0, {.volume = n(1), .speed = speed, .delay = delay}, KesAttributeFillPrefix);
    return layer->replacingFill(KesFill::fillWithPaint(paint, true, KesAttributeFillPrefix));
}

double stored(const KesSimulationOverridePtr &override, const char *layer, const QString &attribute)
{
    // Looking up a missing layer or attribute gives a default value and no error at that point.
    // Tests for absence therefore ask with contains instead of calling this.
    return kes_test_document::numberOf(override->valuesForLayers().value(QString::fromUtf8(layer)).value(attribute));
}

struct OverrideScene {
    KesScenePtr scene;
    KesContextPtr context;
    KesSimulationOverridePtr override;
    // Members are initialised in the order they are declared, and each needs the one before: the
    // context is built from the scene and the override from the context. The scene is taken from
    // the context's model so that the override refers to the object that the context knows. The
    // scene function is qualified because the member of that name hides it here.
    explicit OverrideScene(KesLayerArray layers)
        : scene(kes_navigators::scene("A", std::move(layers))), context(contextOf(modelWithEvents({scene}, {}))),
          override(KesSimulationOverride::overrideWithScene(context->model()->scenes().front()))
    {
    }
};

TEST(KesSimulationOverride, ScrollsAndDragsStoreWhatTheContextReads)
{
    OverrideScene s({scrollArea("Paged", true), scrollArea("Plain", false), draggable("Card")});
    const KesSimulationOverridePtr paged = s.override->updatingScrollOffsetOfLayer(qs("Paged"), KesAxis_X, 600, *s.context);
    EXPECT_NE(paged, s.override);
    // An offset of 600 is two pages of 300 along, and pages count from 1, so page 3 is stored. On
    // a paged axis the page takes the place of the offset in points, as the next check shows.
    EXPECT_DOUBLE_EQ(stored(paged, "Paged", KesSimulationOverrideScrollPageX), 3);
    EXPECT_FALSE(paged->valuesForLayers().value(qs("Paged")).contains(KesSimulationOverrideScrollOffsetX));
    const KesSimulationOverridePtr plain = paged->updatingScrollOffsetOfLayer(qs("Plain"), KesAxis_X, 125, *s.context);
    EXPECT_DOUBLE_EQ(stored(plain, "Plain", KesSimulationOverrideScrollOffsetX), 125);
    // The earlier value stays; the earlier override is untouched.
    EXPECT_DOUBLE_EQ(stored(plain, "Paged", KesSimulationOverrideScrollPageX), 3);
    EXPECT_FALSE(paged->valuesForLayers().contains(qs("Plain")));

    const KesSimulationOverridePtr dragged = plain->updatingPositionOfLayer(qs("Card"), KesAxis_X, 70, *s.context);
    // One drag is recorded twice: as a leading position per axis, and as the layout attribute that
    // the context reads. Both have to agree, and the axis that was not dragged gets no entry.
    EXPECT_DOUBLE_EQ(dragged->positionsX().value(qs("Card")), 70);
    EXPECT_FALSE(dragged->positionsY().contains(qs("Card")));
    // The leading position of a left-anchored layer is its "left".
    EXPECT_DOUBLE_EQ(stored(dragged, "Card", "left"), 70);
    // The context asks by scene, layer and attribute name.
    EXPECT_DOUBLE_EQ(kes_test_document::numberOf(dragged->valueForAttribute(qs("left"), qs("Card"), qs("A"))), 70);
    // The override holds values for scene A alone. The same layer and attribute asked for in B
    // answer null, and so does a null value provider.
    EXPECT_EQ(dragged->valueForAttribute(qs("left"), qs("Card"), qs("B")), nullptr);
    EXPECT_EQ(dragged->valueForValueProvider(nullptr), nullptr);
    EXPECT_EQ(dragged->affectedSceneNames(), QSet<QString>{qs("A")});
}

TEST(KesSimulationOverride, UpdatesThatChangeNothingAnswerTheSameOverride)
{
    OverrideScene s({rect("Plain"), draggable("Card")});
    // Nothing is stored for Card yet and the scene has no video, so both calls answer the very
    // same pointer. Code that compares overrides to detect a change can rely on this.
    EXPECT_EQ(s.override->resetLayer(qs("Card")), s.override);
    EXPECT_EQ(s.override->updatingVideoTimesForScene(s.scene, 1000), s.override);
    const KesSimulationOverridePtr dragged = s.override->updatingPositionOfLayer(qs("Card"), KesAxis_Y, 5, *s.context);
    const KesSimulationOverridePtr reset = dragged->resetLayer(qs("Card"));
    EXPECT_NE(reset, dragged);
    EXPECT_FALSE(reset->positionsY().contains(qs("Card")));
    // A reset removes the layer's whole entry and does not leave an empty one behind.
    EXPECT_FALSE(reset->valuesForLayers().contains(qs("Card")));
}

TEST(KesSimulationOverride, ScrollsAndDragsTheLayerCannotDoFailTheirAssertions)
{
    OverrideScene s({scrollArea("Plain", false, false), draggable("Card", KesLayerBehavior_DraggableX)});
    // Plain scrolls and Card drags along X only, so both calls ask for the axis that is missing.
    EXPECT_KES_ASSERTION(s.override->updatingScrollOffsetOfLayer(qs("Plain"), KesAxis_Y, 1, *s.context), "[scrollLayer isScrollableInAxis: axis]");
    EXPECT_KES_ASSERTION(s.override->updatingPositionOfLayer(qs("Card"), KesAxis_Y, 1, *s.context), "[layer isDraggableInAxis: axis]");
    // A name that no layer has fails the same assertion as a layer that cannot be dragged; it is
    // not quietly ignored.
    EXPECT_KES_ASSERTION(s.override->updatingPositionOfLayer(qs("Nobody"), KesAxis_X, 1, *s.context), "[layer isDraggableInAxis: axis]");
}

TEST(KesSimulationOverride, VideoClocksStartDelayedAndFreezeAndResumeFromTheShownTime)
{
    struct Case {
        const char *what;
        double speed;
        bool playing;
    };
    for (const Case c : {Case{"speed 1", 1, true}, Case{"speed 0", 0, false}}) {
        OverrideScene s({videoFill(rect("Movie"), 0.5, c.speed)});
        const KesSimulationOverridePtr first = s.override->updatingVideoTimesForScene(s.scene, 100);
        ASSERT_NE(first, s.override) << c.what;
        // Seen for the first time: the clock starts at the delay before the movie.
        const KesVideoPlaybackData clock = first->playbackDataForAttributesForLayers().value(qs("Movie")).value(KesSimulationOverrideFillVideoTime);
        // With a delay of 0.5 the movie's time starts at -0.5 and has to reach 0 before the movie
        // begins. Speed 0 gives the same start, only with the clock stopped.
        EXPECT_DOUBLE_EQ(clock.currentEffectiveTime(), -0.5) << c.what;
        EXPECT_EQ(clock.isPlaying(), c.playing) << c.what;
        EXPECT_DOUBLE_EQ(clock.currentAbsoluteTime(), 100) << c.what;
    }

    // Playing for 2 s, stopped for 3 s, then playing again: the picture holds and then continues.
    const auto paintOfSpeed = [](double speed) {
        return KesPaintVideoAutomatic::paintVideoWithVideo(KesImage::zero(), 0, {.volume = KesNumber::numberWithValue(1), .speed = speed, .delay = 0}, KesAttributeFillPrefix);
    };
    // The clock begins at absolute time 100 with nothing played, so at 102 and speed 1 the movie
    // has reached 2.
    const KesVideoPlaybackData start = KesVideoPlaybackData::playbackDataWithStartTime(100, 100, 0, true);
    const KesVideoPlaybackData playing = start.updatingForNewCurrentAbsoluteTime(102, *paintOfSpeed(1));
    EXPECT_NEAR(playing.currentEffectiveTime(), 2, 1e-9);
    // The second from 102 to 103 does not count, because the speed passed with the update is
    // already 0. The movie's time stays at 2 through 105.
    const KesVideoPlaybackData frozen = playing.updatingForNewCurrentAbsoluteTime(103, *paintOfSpeed(0));
    const KesVideoPlaybackData stillFrozen = frozen.updatingForNewCurrentAbsoluteTime(105, *paintOfSpeed(0));
    EXPECT_NEAR(stillFrozen.currentEffectiveTime(), 2, 1e-9);
    EXPECT_FALSE(stillFrozen.isPlaying());
    // Resuming at the same moment, 105, changes only whether the clock plays. One second later the
    // movie is at 3 and not at 6, the time since the start, so the pause is left out for good.
    const KesVideoPlaybackData resumed = stillFrozen.updatingForNewCurrentAbsoluteTime(105, *paintOfSpeed(1));
    EXPECT_TRUE(resumed.isPlaying());
    EXPECT_NEAR(resumed.currentEffectiveTime(), 2, 1e-9);
    EXPECT_NEAR(resumed.updatingForNewCurrentAbsoluteTime(106, *paintOfSpeed(1)).currentEffectiveTime(), 3, 1e-9);
}

TEST(KesSimulationOverride, ASceneChangeCarriesWhatMatchingLayersStillCanDo)
{
    OverrideScene s({scrollArea("Scroll", false), scrollArea("Pages", true), draggable("Card"), videoFill(rect("Movie"), 0, 1), rect("Gone")});
    // Scroll, Card and Movie get values that B can take over in full or in part. Pages ends on
    // page 2, as 300 / 300 + 1.
    KesSimulationOverridePtr override = s.override->updatingScrollOffsetOfLayer(qs("Scroll"), KesAxis_X, 40, *s.context)
                                            ->updatingScrollOffsetOfLayer(qs("Scroll"), KesAxis_Y, 30, *s.context)
                                            ->updatingScrollOffsetOfLayer(qs("Pages"), KesAxis_X, 300, *s.context)
                                            ->updatingPositionOfLayer(qs("Card"), KesAxis_X, 70, *s.context)
                                            ->updatingPositionOfLayer(qs("Card"), KesAxis_Y, 80, *s.context)
                                            ->updatingVideoTimesForScene(s.scene, 100);
    const KesVideoPlaybackData clock = override->playbackDataForAttributesForLayers().value(qs("Movie")).value(KesSimulationOverrideFillVideoTime);

    // In B the scroll area no longer scrolls vertically, the card no longer
    // moves horizontally, and "Gone" is a group, another kind.
    const KesScenePtr b = scene("B", {scrollArea("Scroll", false, false), scrollArea("Pages", true), draggable("Card", KesLayerBehavior_DraggableY),
                                      videoFill(rect("Movie"), 0, 1), group("Gone", {})});
    const KesContextPtr bContext = contextOf(modelWithEvents({b}, {}));
    // The conversion gets B's own context, because the values carried over are the ones that B's
    // layers will read.
    const KesSimulationOverridePtr carried = override->convertingToScene(bContext->model()->scenes().front(), *bContext);
    EXPECT_EQ(carried->scene(), bContext->model()->scenes().front());
    EXPECT_DOUBLE_EQ(stored(carried, "Scroll", KesSimulationOverrideScrollOffsetX), 40);
    EXPECT_FALSE(carried->valuesForLayers().value(qs("Scroll")).contains(KesSimulationOverrideScrollOffsetY));
    // Pages can still page in B, yet its page is not taken over, unlike the offset in points of
    // Scroll.
    EXPECT_FALSE(carried->valuesForLayers().value(qs("Pages")).contains(KesSimulationOverrideScrollPageX));
    EXPECT_FALSE(carried->positionsX().contains(qs("Card")));
    EXPECT_DOUBLE_EQ(carried->positionsY().value(qs("Card")), 80);
    // Both records of the drag follow the same rule: Y is kept as a position and as "top", while X
    // disappears from the positions and "left" from the attributes.
    EXPECT_DOUBLE_EQ(stored(carried, "Card", "top"), 80);
    EXPECT_FALSE(carried->valuesForLayers().value(qs("Card")).contains(qs("left")));
    const KesVideoPlaybackData carriedClock = carried->playbackDataForAttributesForLayers().value(qs("Movie")).value(KesSimulationOverrideFillVideoTime);
    // Keeping the start time lets the movie run on across the scene change instead of beginning
    // again.
    EXPECT_DOUBLE_EQ(carriedClock.startTime(), clock.startTime());
    EXPECT_FALSE(carried->valuesForLayers().contains(qs("Gone")));
}

TEST(KesSimulationOverride, MatchingWalksTheTreeByNameAndKindAndAnOverrideWithoutSceneMatchesNothing)
{
    // The siblings stand in a different order in the two scenes, so pairing them by index would
    // not give the expected result.
    const KesScenePtr a = scene("A", {group("Card", {rect("Title")}), rect("Title")});
    const KesScenePtr b = scene("B", {rect("Title"), group("Card", {rect("Title")}), rect("Other")});
    QStringList pairs;
    KesSimulationOverride::overrideWithScene(a)->enumerateMatchingLayersWithScene(b, [&](const KesLayerPtr &oldLayer, const KesLayerPtr &newLayer) {
        pairs << oldLayer->name() + QStringLiteral("→") + newLayer->name();
    });
    // Sorting keeps the order of the walk out of the test, which only fixes which pairs are found.
    pairs.sort();
    // Title pairs twice, since each scene has one at the top level and one in Card. The roots pair
    // as well, under the name "Scene Background", and Other has no partner in A and is left out.
    EXPECT_EQ(pairs, (QStringList{qs("Card→Card"), qs("Scene Background→Scene Background"), qs("Title→Title"), qs("Title→Title")}));
    int calls = 0;
    // Without an old scene there is nothing to pair with, so the callback is not called, not even
    // for the root.
    KesSimulationOverride::overrideWithScene(nullptr)->enumerateMatchingLayersWithScene(b, [&](const KesLayerPtr &, const KesLayerPtr &) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
