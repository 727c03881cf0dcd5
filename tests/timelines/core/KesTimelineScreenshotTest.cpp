// Pictures of the timelines' layers as the overlay paints them, compared
// with the ones in images/: the playhead over a Time ruler.
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "navigators/KesModelNavigator.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"
#include "timelines/core/gizmos/KesHookRulerCALayer.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;

namespace {

class KesTimelineScreenshotTest : public TimelineHandles {};

TEST_F(KesTimelineScreenshotTest, ThePlayheadOverATimeRuler)
{
    const QSize size(400, 110);
    const KesModelPtr model = kes_test_document::model({scene("S", {rect("Knob")})});
    const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingTime(1.24, QStringLiteral("S")));
    KesTimelineTransformer view(0, 100);
    view.setSize({double(size.width()), double(size.height())});
    view.setContentsScale(2);

    std::vector<ca::LayerRef> layers;
    ca::TransactionRun(false, [&] {
        KesHookRulerCALayerRef ruler = KesHookRulerCALayer::layer();
        ruler->setBounds(cg::Rect(0, 0, size.width(), 27));
        ruler->setPosition(cg::Point(0, 0));
        ruler->setContentsScale(2);
        ruler->setRulerBackgroundColor(KesArtSheetEditor::timelineBackgroundColor());
        ruler->setRulerColor(KesArtSheetEditor::rulerLineColor());
        ruler->setAttributeKind(KesAttributeKind_Time);
        ruler->setAllowedInterval({0, 1000000});
        ruler->setVisibleInterval({view.timeFromX(0), view.timeFromX(size.width())});
        layers.push_back(ruler);
        const KesSceneNavigatorPtr sceneNavigator = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("S"));
        layers.push_back(KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneNavigator)->layerInContext(context.get(), &view, nullptr));
        layers.push_back(KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneNavigator)->layerInContext(context.get(), &view, nullptr));
    });
    const QImage drawn = paintLayers(layers, 2, size, QColor::fromRgbF(0.16, 0.16, 0.17));
    EXPECT_TRUE(matchesPicture(drawn, "playhead-over-time-ruler.png"));
}

} // namespace
