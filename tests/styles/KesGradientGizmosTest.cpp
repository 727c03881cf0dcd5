/*
 * Checks which editing handles each kind of paint asks for and in what order, without drawing any.
 * A recording factory, installed for the length of a test, answers each request with an object
 * that keeps the kind of handle, the prefix and the navigator it was given. The tests call
 * gizmosForLayerNavigator on default paints and read these records back as labels. Gradients fail
 * an assertion when no factory is installed, while a plain colour gets by without one.
 */
#include "KesTestSupport.h"

#include "styles/KesGradientGizmoFactory.h"
#include "styles/KesGradientHandleSpaces.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"

#include "values/KesColor.h"

#include <gtest/gtest.h>

namespace {

// What the factory was asked for, kept on the handle it answered.
struct Handle : KesObject {
    QString what;
    long pointType = 0;
    QString prefix;
    KesGradientHandleNavigatorPtr navigator;
    // A point type of 0 stands for a handle that is not a point, so the label is "stops" or
    // "guide" alone, but "point 3" for a point.
    QString label() const { return pointType ? QStringLiteral("%1 %2").arg(what).arg(pointType) : what; }
};

struct RecordingFactory : KesGradientGizmoFactory {
    // All four overrides end here, so each handle carries the arguments exactly as the paint
    // passed them.
    static KesObjectPtr make(const QString &what, long pointType, const KesGradientHandleNavigatorPtr &navigator, const QString &prefix)
    {
        auto handle = std::make_shared<Handle>();
        handle->what = what;
        handle->pointType = pointType;
        handle->prefix = prefix;
        handle->navigator = navigator;
        return handle;
    }
    KesObjectPtr gradientGizmo(const KesGradientHandleNavigatorPtr &n, const QString &p) const override { return make("stops", 0, n, p); }
    KesObjectPtr gradientPointGizmo(const KesGradientHandleNavigatorPtr &n, KesGradientPointType t, const QString &p) const override
    {
        return make("point", t, n, p);
    }
    KesObjectPtr gradientRadiusGizmo(const KesGradientHandleNavigatorPtr &n, const QString &p) const override { return make("radius", 0, n, p); }
    KesObjectPtr gradientGuideGizmo(const KesGradientHandleNavigatorPtr &n, const QString &p) const override { return make("guide", 0, n, p); }
};

// Maps points to themselves within fixed bounds. That is enough, since the recording factory
// stores the navigator and calls nothing on it.
struct Navigator : KesGradientHandleNavigator {
    std::optional<cg::Rect> contentBoundsInContext(const KesEvaluationContext *) const override { return cg::Rect(0, 0, 10, 10); }
    KesPoint2D rootParentPointForLayerPoint(KesPoint2D p, const KesEvaluationContext *) const override { return p; }
    KesPoint2D layerPointForRootParentPoint(KesPoint2D p, const KesEvaluationContext *) const override { return p; }
};

// A test declares one as a local before asking for handles, so the override lasts until the test
// ends.
struct InstalledFactory {
    const KesInstalled<KesGradientGizmoFactory>::Override installed{std::make_shared<RecordingFactory>()};
};

// Keeps the order of the handles, which the comparison with the expected list depends on. The cast
// relies on RecordingFactory having made them.
QStringList labels(const std::vector<KesObjectPtr> &handles)
{
    QStringList out;
    for (const KesObjectPtr &h : handles) out << kes_cast<Handle>(h)->label();
    return out;
}

} // namespace

TEST(KesGradientGizmos, EachKindShowsItsHandlesInOrder)
{
    const InstalledFactory installed;
    const auto navigator = std::make_shared<Navigator>();
    // Differs from the "stroke_" passed in below, so a handle given the paint's own prefix would
    // fail the check.
    const QString prefix = QStringLiteral("fill_");
    // The axial gradient has two points, 1 and 2. The radial and angular ones share point 3, and
    // the radial one adds a radius before the guide. The other paints expect an empty list.
    const struct {
        KesPaintPtr paint;
        QStringList handles;
    } cases[] = {
        {KesPaintGradientAxial::defaultPaintWithAttributePrefix(prefix), {"stops", "point 1", "point 2", "guide"}},
        {KesPaintGradientRadial::defaultPaintWithAttributePrefix(prefix), {"stops", "point 3", "radius", "guide"}},
        {KesPaintGradientAngular::defaultPaintWithAttributePrefix(prefix), {"stops", "point 3", "guide"}},
        {KesPaintColor::defaultPaintWithAttributePrefix(prefix), {}},
        {KesPaintImage::defaultPaintWithAttributePrefix(prefix), {}},
        {KesPaintVideo::defaultPaintWithAttributePrefix(prefix), {}},
    };
    for (const auto &c : cases) {
        // The prefix handed in is the fill's or stroke's, whatever the paint's own.
        const auto handles = c.paint->gizmosForLayerNavigator(navigator, QStringLiteral("stroke_"));
        EXPECT_EQ(labels(handles), c.handles) << c.paint->className().toStdString();
        for (const KesObjectPtr &h : handles) {
            EXPECT_EQ(kes_cast<Handle>(h)->prefix, QStringLiteral("stroke_"));
            // Compares addresses: the handle has to carry the very navigator handed in.
            EXPECT_EQ(kes_cast<Handle>(h)->navigator.get(), navigator.get());
        }
    }
}

TEST(KesGradientGizmos, GradientsNeedTheInstalledFactory)
{
    // Overriding with null leaves no factory for this test, whatever was installed before.
    const KesInstalled<KesGradientGizmoFactory>::Override none(nullptr);
    const auto navigator = std::make_shared<Navigator>();
    EXPECT_KES_ASSERTION(KesPaintGradientAxial::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))->gizmosForLayerNavigator(navigator, "fill_"),
                         "No gradient handle factory is installed.");
    // A paint without handles never asks for the factory.
    EXPECT_TRUE(KesPaintColor::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))->gizmosForLayerNavigator(navigator, "fill_").empty());
}
