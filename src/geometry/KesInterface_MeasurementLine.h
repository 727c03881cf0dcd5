#pragma once
// A measured gap between a dragged iron and its nearest neighbour, shown as
// a line with its length. The line runs from the iron's edge outward; isMin
// tells that it lies on the minimum side (left or top), which changes
// nothing in the drawing. Like every interface it is equal only to itself.
//
// Its layer, in view space: two arrows from the middle out to the ends, a
// tick across each end and the model length as a label along the line; the
// arrow heads and the label shrink on short lines. The colour is the guide
// colour of the installed palette (KesMagnetGuideColors).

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
    QString description() const override;

    // A new layer every time; none when the ends meet in view space.
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override;

    // The label's text: the length with at most one fraction digit.
    static QString formattedLength(double length);

private:
    KesLine2D m_line;
    bool m_isMin;
};
