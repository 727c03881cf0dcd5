#pragma once
// Stand-ins for the canvas camera and for model objects that magnets come from.

#include "KesTestTransformer.h"
#include "geometry/KesInterface.h"
#include "geometry/KesMagnet.h"
#include "geometry/KesMagnetOrigin.h"

#include <vector>

// A rectangle-shaped origin that can disappear from newer models.
class KesTestMagnetOrigin final : public KesMagnetOrigin {
public:
    KesTestMagnetOrigin(QString key, cg::Rect rect, bool onlyOutline = true, bool survives = true)
        : m_key(std::move(key)), m_rect(rect), m_onlyOutline(onlyOutline), m_survives(survives) {}
    cg::PathRef magnetOriginPathInContext(const KesEvaluationContext *, double) const override { return cg::Path::makeRect(m_rect); }
    cg::Rect magnetOriginBoundsInContext(const KesEvaluationContext *, double) const override { return m_rect; }
    QString magnetOriginEqualityKey() const override { return m_key; }
    bool magnetOriginShouldOnlyHighlightOutline() const override { return m_onlyOutline; }
    bool isValidForModel(const KesModel *) const override { return m_survives; }
    KesMagnetOriginPtr equivalentOriginForModel(const KesModel *) const override
    {
        return m_survives ? std::make_shared<KesTestMagnetOrigin>(m_key, m_rect, m_onlyOutline, true) : nullptr;
    }

private:
    QString m_key;
    cg::Rect m_rect;
    bool m_onlyOutline, m_survives;
};

// The guide lines a layer's frame offers a snapping step, as a canvas full of
// layers gives them: its four edges and two centre lines, infinite guides of
// priority 1, each with the layer as its origin.
inline void KesTestAddFrameGuideLines(std::vector<KesMagnetPtr> &magnets, cg::Rect r, const KesMagnetOriginPtr &origin)
{
    const auto add = [&](KesPoint2D a, KesPoint2D b, KesMagnetLineKind kind) {
        magnets.push_back(KesMagnet_Line::magnetWithLine({a, b}, kind, true, 1, origin, KesMagnetStatus_Guide));
    };
    add({r.minX(), r.minY()}, {r.minX(), r.maxY()}, KesMagnetLineKind_VerticalEdge);
    add({r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, KesMagnetLineKind_VerticalEdge);
    add({r.minX(), r.minY()}, {r.maxX(), r.minY()}, KesMagnetLineKind_HorizontalEdge);
    add({r.minX(), r.maxY()}, {r.maxX(), r.maxY()}, KesMagnetLineKind_HorizontalEdge);
    add({r.midX(), r.minY()}, {r.midX(), r.maxY()}, KesMagnetLineKind_VerticalCenterLine);
    add({r.minX(), r.midY()}, {r.maxX(), r.midY()}, KesMagnetLineKind_HorizontalCenterLine);
}
