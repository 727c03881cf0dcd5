#pragma once
// Stand-ins for the canvas camera and for model objects that magnets come from.

#include "KesTestTransformer.h"
#include "geometry/KesInterface.h"
#include "geometry/KesMagnetOrigin.h"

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
