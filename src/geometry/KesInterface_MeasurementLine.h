#pragma once
// A measured gap between a dragged iron and its nearest neighbour, shown as
// a line with its length. The line runs from the iron's edge outward; isMin
// tells that it lies on the minimum side (left or top).

#include "foundation/KesLine2D.h"
#include "geometry/KesInterface.h"

class KesInterface_MeasurementLine final : public KesInterface, public KesInterfaceInSceneEditor {
public:
    static std::shared_ptr<const KesInterface_MeasurementLine> line(KesLine2D line, bool isMin);
    KesInterface_MeasurementLine(KesLine2D line, bool isMin) : m_line(line), m_isMin(isMin) {}

    KesLine2D lineValue() const { return m_line; }
    bool isMin() const { return m_isMin; }
    KesDouble length() const { return KesLine2DLength(m_line); }

    QString className() const override { return QStringLiteral("KesInterface_MeasurementLine"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override;

    // The measurement's drawing (line and length label) belongs to the
    // canvas's handle artwork; this object only describes it.
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *,
                                const ca::LayerRef &) const override { return nullptr; }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override;

private:
    KesLine2D m_line;
    bool m_isMin;
};
