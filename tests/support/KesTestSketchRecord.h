#pragma once
// A layer record class of the tests' own, for the layer builder and the
// resizing constraints before the record classes of shapes exist: it reads
// the common layer keys under "_class" "rectangle", normalises like a shape
// (63 becomes 9) and converts into one rectangle layer whose geometry passes
// through the resizing constraints, with the fills of its effective style.
// The "_class" it accepts can be changed, for walks over layers of every kind.

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "sketch/SketchLayer.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchStyle.h"
#include "values/KesNumber.h"

class KesTestSketchRecord final : public SketchLayer {
public:
    QString className() const override { return QStringLiteral("SketchTestRecord"); }
    QString jsonClassName() const override { return acceptedClass; }
    QString acceptedClass = QStringLiteral("rectangle");
    void tirratizeResizingConstraints() override { normalizeOwnResizingConstraint(); }

    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *) const override
    {
        const cg::Rect f = frame ? frame->CGRect() : cg::Rect::zero();
        const auto n = [](double v) { return KesNumber::numberWithValue(v); };
        const KesGeometryPtr geometry = KesGeometryFactories::geometryRoundRect(n(f.origin.x + offset.x), n(f.origin.y + offset.y), n(f.size.width),
                                                                                n(f.size.height), n(0), 15, 1);
        KesLayer::Parts parts;
        parts.geometry = geometryForGeometry(geometry, parentSize, resizingConstraint, rotation);
        const SketchStylePtr effective = effectiveStyleForOverrides(overrides, importer);
        const auto fills = effective ? effective->KesFillsWithImporter(importer) : std::vector<KesFillPtr>{};
        parts.fill = fills.empty() ? KesFill::emptyFill() : fills.front();
        parts.stroke = KesStroke::emptyStroke();
        parts.outerShadow = KesShadowContainer::defaultOuterShadow();
        parts.innerShadow = KesShadowContainer::defaultInnerShadow();
        return {KesLayerWithKind(std::move(parts), sceneName, overrides, importer)};
    }
};
