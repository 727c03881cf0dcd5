/*
 * Maps points and paths between model and view space by one zoom and one shift, and offers a
 * magnet origin backed by a single rectangle. Both classes answer from values fixed at
 * construction, so results do not depend on call order, and the evaluation context and model
 * passed in are ignored.
 */
#pragma once
// Stand-ins for the canvas camera and for model objects that magnets come from.

#include "geometry/KesInterface.h"
#include "geometry/KesMagnetOrigin.h"

// View = model × zoom + shift.
class KesTestTransformer final : public KesInteractionSpaceTransformer {
public:
    explicit KesTestTransformer(double zoom = 1, KesVector2D shift = {0, 0}, cg::Rect interaction = cg::Rect(-1000, -1000, 2000, 2000))
        : m_zoom(zoom), m_shift(shift), m_interaction(interaction) {}
    KesPoint3D modelPointForViewPoint(KesPoint3D v) const override
    {
        // Undoes the shift before the zoom, the reverse of viewPointForModelPoint: with zoom 2 and
        // shift (10, 0), view x 30 gives model x 10. The zoom must not be 0.
        return {(v.x - m_shift.x) / m_zoom, (v.y - m_shift.y) / m_zoom, v.z};
    }
    KesPoint3D viewPointForModelPoint(KesPoint3D m) const override
    {
        return {m.x * m_zoom + m_shift.x, m.y * m_zoom + m_shift.y, m.z};
    }
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override
    {
        // The path is dereferenced below, so an absent one is answered first.
        if (!path) return nullptr;
        const cg::AffineTransform t(m_zoom, 0, 0, m_zoom, m_shift.x, m_shift.y);
        return path->copyByTransforming(t);
    }
    cg::Rect interactionRect() const override { return m_interaction; }
    double contentsScale() const override { return 2; }
    double flatnessScale() const override { return 1; }

private:
    double m_zoom;
    KesVector2D m_shift;
    cg::Rect m_interaction;
};

// A rectangle-shaped origin that can disappear from newer models.
class KesTestOrigin final : public KesMagnetOrigin {
public:
    KesTestOrigin(QString key, cg::Rect rect, bool onlyOutline = true, bool survives = true)
        : m_key(std::move(key)), m_rect(rect), m_onlyOutline(onlyOutline), m_survives(survives) {}
    cg::PathRef magnetOriginPathInContext(const KesEvaluationContext *, double) const override { return cg::Path::makeRect(m_rect); }
    cg::Rect magnetOriginBoundsInContext(const KesEvaluationContext *, double) const override { return m_rect; }
    QString magnetOriginEqualityKey() const override { return m_key; }
    bool magnetOriginShouldOnlyHighlightOutline() const override { return m_onlyOutline; }
    bool isValidForModel(const KesModel *) const override { return m_survives; }
    KesMagnetOriginPtr equivalentOriginForModel(const KesModel *) const override
    {
        // A surviving origin answers a new object, so equality holds by key and not by pointer.
        return m_survives ? std::make_shared<KesTestOrigin>(m_key, m_rect, m_onlyOutline, true) : nullptr;
    }

private:
    QString m_key;
    cg::Rect m_rect;
    bool m_onlyOutline, m_survives;
};
