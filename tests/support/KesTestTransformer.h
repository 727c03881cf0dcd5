/*
 * Converts points and paths between model and view space with one uniform zoom and one shift fixed
 * at construction, so results depend on the arguments alone. The other answers are constants or
 * constructor values that do not follow the zoom.
 */
#pragma once
// A stand-in for the canvas camera: view = model × zoom + shift.

#include "foundation/KesInteractionSpaceTransformer.h"

class KesTestTransformer final : public KesInteractionSpaceTransformer {
public:
    explicit KesTestTransformer(double zoom = 1, KesVector2D shift = {0, 0}, cg::Rect interaction = cg::Rect(-1000, -1000, 2000, 2000),
                                double flatness = 1)
        : m_zoom(zoom), m_shift(shift), m_interaction(interaction), m_flatness(flatness) {}
    // Exact inverse of viewPointForModelPoint, so the zoom must not be zero; z passes through
    // unscaled both ways. With zoom 2 and shift 10, model x 5 gives view 20, and (20 - 10) / 2
    // gives 5 again.
    KesPoint3D modelPointForViewPoint(KesPoint3D v) const override { return {(v.x - m_shift.x) / m_zoom, (v.y - m_shift.y) / m_zoom, v.z}; }
    KesPoint3D viewPointForModelPoint(KesPoint3D m) const override { return {m.x * m_zoom + m_shift.x, m.y * m_zoom + m_shift.y, m.z}; }
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override
    {
        return path ? path->copyByTransforming(cg::AffineTransform(m_zoom, 0, 0, m_zoom, m_shift.x, m_shift.y)) : nullptr;
    }
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override
    {
        // The shift is divided too, since (v - shift) / zoom equals v / zoom - shift / zoom.
        return path ? path->copyByTransforming(cg::AffineTransform(1 / m_zoom, 0, 0, 1 / m_zoom, -m_shift.x / m_zoom, -m_shift.y / m_zoom))
                    : nullptr;
    }
    cg::Rect interactionRect() const override { return m_interaction; }
    double contentsScale() const override { return 2; }
    double flatnessScale() const override { return m_flatness; }
    ca::Transform3D viewFromModelTransform() const override
    {
        return ca::Transform3D::makeScale(m_zoom, m_zoom, 1).concatenating(ca::Transform3D::makeTranslation(m_shift.x, m_shift.y, 0));
    }

private:
    double m_zoom;
    KesVector2D m_shift;
    cg::Rect m_interaction;
    double m_flatness;
};
