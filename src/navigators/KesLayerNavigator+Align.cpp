// Arranging the selected sublayers against one another: aligning edges or
// centres to a reference rectangle (the selection's bounds, or for a single
// layer the bounds of the nearest layer it does not lie flat in, the scene
// at the top), spreading them with equal gaps, and mirroring them about the
// centre of their bounds. Boxes are the bounds of the layers' outlines, so a
// rotated layer aligns by what it shows.

#include "navigators/KesLayerNavigator.h"

#include "foundation/CGRect+KestorAdditions.h"
#include "foundation/KesLinePath.h"
#include "foundation/KesMath.h"
#include "foundation/KesSpan.h"
#include "model/KesScene.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The layer's outline drawn with the transform, boxed; the null rectangle
// when the outline falls behind the viewer.
cg::Rect boxOf(const KesLayer &layer, const ca::Transform3D &transform, double flatnessScale, const KesNavigatorContext &context)
{
    const KesLinePathPtr outline = layer.outlinePathWithTransform(transform, flatnessScale, context);
    return outline ? outline->boundingBox() : cg::Rect::null();
}

// The value of the table of alignment kinds, for the reference or the layer.
std::optional<double> alignedValue(long alignment, cg::Rect rect)
{
    switch (alignment) {
    case 1: return rect.minX();
    case 2: return rect.maxX();
    case 3: return rect.minY();
    case 4: return rect.maxY();
    case 5: return rect.midX();
    case 6: return rect.midY();
    default: return std::nullopt;
    }
}

bool alignsOnX(long alignment) { return alignment == 1 || alignment == 2 || alignment == 5; }

bool isIdentityLinear(const cg::AffineTransform &t)
{
    return KesEqual(t.a, 1) && KesEqual(t.b, 0) && KesEqual(t.c, 0) && KesEqual(t.d, 1);
}

} // namespace

KesLayerNavigatorPtr KesLayerNavigator::navigatorToTopmostBoundingBoxLayerInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    const auto isFlatGroup = [&](const KesLayerNavigator &navigator) {
        return navigator.layer()->kind() == KesLayerKind_Group && navigator.layer()->isCoplanarWithParentInContext(context, false);
    };
    if (!isFlatGroup(*this)) return meLayer();
    KesLayerNavigatorPtr current = navigatorToParentLayer();
    while (current && isFlatGroup(*current)) {
        const KesLayerNavigatorPtr parent = current->navigatorToParentLayer();
        if (!parent) break;
        current = parent;
    }
    return current ? current : meLayer();
}

bool KesLayerNavigator::shouldAlignToSceneInContext(const KesNavigatorContext &context) const
{
    return m_layer->selectedSublayers().size() == 1 && navigatorToTopmostBoundingBoxLayerInContext(context)->layer()->kind() == KesLayerKind_Root;
}

KesObjectPtr KesLayerNavigator::alignSublayersTo(long alignment, const KesNavigatorContext &context, double flatnessScale) const
{
    KES_ASSERT_TEXT(!KesEqual(flatnessScale, 0), "!KesEqual(flatnessScale, 0)", "");
    assertContext(context);

    // The reference rectangle R, and the chain N whose root's space R is in.
    cg::Rect reference = cg::Rect::null();
    KesLayerNavigatorPtr reach;
    const bool single = m_layer->selectedSublayers().size() == 1;
    if (single) {
        const KesLayerNavigatorPtr top = navigatorToTopmostBoundingBoxLayerInContext(context);
        // This layer again, below a detached navigator on the top layer, by
        // the path that leads here (the editing path leads the same way when
        // this layer is the one being edited).
        std::vector<KesLayerPtr> path;
        for (KesLayerNavigatorPtr step = meLayer(); step.get() != top.get(); step = step->navigatorToParentLayer()) {
            KES_ASSERT(step != nullptr, "The topmost bounding-box layer is an ancestor");
            path.push_back(step->layer());
        }
        reach = KesLayerNavigator::navigatorWithLayer(top->layer(), nullptr);
        for (auto step = path.rbegin(); step != path.rend(); ++step) reach = reach->navigatorToSublayer(*step);
        if (top->layer()->kind() == KesLayerKind_Root) {
            const KesSceneNavigatorPtr scene = navigatorToParentScene();
            KES_ASSERT(scene != nullptr, "A root layer lies in a scene");
            const cg::Rect bounds = scene->scene()->boundsInContext(context);
            reference = cg::Rect(0, 0, bounds.size.width, bounds.size.height);
        } else {
            const cg::PathRef bounds = top->layer()->boundsPathInContext(context, flatnessScale);
            reference = bounds ? bounds->boundingBox() : cg::Rect::null();
        }
    } else {
        reach = KesLayerNavigator::navigatorWithLayer(m_layer, nullptr);
        for (const KesLayerPtr &sublayer : m_layer->selectedSublayers())
            reference = reference.unionWith(boxOf(*sublayer, sublayer->transformInContext(context), flatnessScale, context));
    }

    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &original) {
        const KesLayerNavigatorPtr navigator = reach->navigatorToSublayer(original);
        const ca::Transform3D toReference = navigator->transformToRootParentInContext(context);
        const cg::Rect box = boxOf(*layer, toReference, flatnessScale, context);
        const std::optional<double> target = alignedValue(alignment, reference);
        const std::optional<double> current = alignedValue(alignment, box);
        const KesPoint3D position = layer->positionInContext(context);
        if (!target || !current || reference.isNull() || box.isNull()) return layer->adjustingPosition(position, context);
        double dx = alignsOnX(alignment) ? *target - *current : 0;
        double dy = alignsOnX(alignment) ? 0 : *target - *current;
        if (single) {
            // The offset is measured in the reference space; the position
            // lives in the parent's. Through a chain that turns or scales,
            // the offset goes back through its linear part.
            const ca::Transform3D step = navigator->transformFromLayerToParentInContext(context);
            const ca::Transform3D parentToReference = step.inverted().concatenating(toReference);
            const cg::AffineTransform linear = parentToReference.affineTransform();
            if (!isIdentityLinear(linear)) {
                const double determinant = linear.a * linear.d - linear.b * linear.c;
                if (!std::isfinite(determinant) || KesEqual(determinant, 0)) return layer->adjustingPosition(position, context);
                const double x = (dx * linear.d - dy * linear.c) / determinant;
                const double y = (-dx * linear.b + dy * linear.a) / determinant;
                dx = x;
                dy = y;
            }
        }
        return layer->adjustingPosition({position.x + dx, position.y + dy, position.z}, context);
    });
}

KesObjectPtr KesLayerNavigator::distributeSublayersAlong(KesAxis axis, const KesNavigatorContext &context, double flatnessScale) const
{
    assertContext(context);
    struct Placement {
        KesLayerPtr layer;
        double center;
        double length;
        float newMinimum = 0;
    };
    std::vector<Placement> placements;
    KesSpan overall = KesSpanNull;
    double total = 0;
    const bool alongAnAxis = axis == KesAxis_X || axis == KesAxis_Y;
    if (alongAnAxis) {
        for (const KesLayerPtr &sublayer : m_layer->selectedSublayers()) {
            const cg::Rect box = boxOf(*sublayer, sublayer->transformInContext(context), flatnessScale, context);
            if (box.isNull()) continue;
            const KesSpan span = KesCGRectGetSpan(box, axis);
            overall = KesSpanUnion(overall, span);
            total += KesSpanLength(span);
            placements.push_back({sublayer, KesSpanCenter(span), KesSpanLength(span)});
        }
    }
    // The centres compare in single precision, as they are placed.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const Placement &a, const Placement &b) { return static_cast<float>(a.center) < static_cast<float>(b.center); });
    std::unordered_map<const KesLayer *, float> minimums;
    if (!placements.empty()) {
        const double gap = (KesSpanLength(overall) - total) / (static_cast<double>(placements.size()) - 1);
        float cursor = static_cast<float>(overall.min);
        for (Placement &placement : placements) {
            minimums[placement.layer.get()] = cursor;
            cursor = static_cast<float>(cursor + static_cast<float>(placement.length) + gap);
        }
    }
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &original) {
        KES_ASSERT(alongAnAxis, "Can only distribute along X or Y axis");
        const auto found = minimums.find(original.get());
        if (found == minimums.end()) return layer;
        const cg::Rect box = boxOf(*layer, layer->transformInContext(context), flatnessScale, context);
        const double offset = static_cast<double>(found->second) - KesCGRectGetSpan(box, axis).min;
        const KesPoint3D position = layer->positionInContext(context);
        return layer->adjustingPosition(
            {position.x + (axis == KesAxis_X ? offset : 0), position.y + (axis == KesAxis_Y ? offset : 0), position.z}, context);
    });
}

KesObjectPtr KesLayerNavigator::flipSublayersAbout(KesAxis axisOfSymmetry, const KesNavigatorContext &context, double flatnessScale) const
{
    assertContext(context);
    KES_ASSERT_TEXT(axisOfSymmetry == KesAxis_X || axisOfSymmetry == KesAxis_Y, "axisOfSymmetry == KesAxis_X || axisOfSymmetry == KesAxis_Y", "");
    if (m_layer->selectedSublayers().empty()) return replaceWith(m_layer);
    const KesAxis spanAxis = axisOfSymmetry == KesAxis_X ? KesAxis_Y : KesAxis_X;

    // Into the space of the nearest layer that flattens 3D content.
    ca::Transform3D flattening = ca::Transform3D::identity();
    const KesNavigator *current = this;
    while (true) {
        const auto *navigator = dynamic_cast<const KesLayerNavigator *>(current);
        KES_ASSERT(navigator != nullptr, "A 3D group lies inside a layer that flattens its content");
        const KesLayer &layer = *navigator->layer();
        if (layer.flattens3DContent()) break;
        flattening = flattening.concatenating(layer.subgeometryTransformInContext(context.layoutContext())).concatenating(layer.transformInContext(context));
        current = navigator->parent().get();
    }

    KesSpan overall = KesSpanNull;
    for (const KesLayerPtr &sublayer : m_layer->selectedSublayers()) {
        const cg::Rect box = boxOf(*sublayer, sublayer->transformInContext(context).concatenating(flattening), flatnessScale, context);
        if (!box.isNull()) overall = KesSpanUnion(overall, KesCGRectGetSpan(box, spanAxis));
    }
    if (KesSpanIsNull(overall)) return replaceWith(m_layer);
    const double c = KesSpanCenter(overall);
    const KesVector3D normal = axisOfSymmetry == KesAxis_X ? KesVector3D{0, 1, 0} : KesVector3D{1, 0, 0};
    const KesPlane3D plane = KesPlane3DApplyTransform(KesPlane3D{{c, c, 0}, normal}, flattening.inverted());
    return replaceWith(m_layer->flippingOnlySelected(true, axisOfSymmetry, plane, context, flatnessScale));
}
