#pragma once
// The path navigator's handle factory: the navigator chooses which handles a
// path shows and in which order, this makes them. The application installs
// it through KesInstalled<KesBezierGizmoFactory> at start-up; tests and
// benchmarks install it through the scoped override.

#include "navigators/KesBezierGizmoFactory.h"

class KesGizmoFactory_Bezier final : public KesBezierGizmoFactory {
public:
    KesObjectPtr controlPointGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex,
                                   KesPathPointType pointType) const override;
    KesObjectPtr segmentGizmo(const KesPathNavigatorPtr &navigator, const KesCurve &curve, std::size_t contourIndex,
                              std::size_t pointIndex) const override;
    KesObjectPtr startExtendingGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex) const override;
    KesObjectPtr finishExtendingGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex) const override;
};
