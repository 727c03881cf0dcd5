#pragma once
// The gradient paints' handle factory: the paints choose which handles a
// gradient shows, this makes them. The application installs it through
// KesInstalled<KesGradientGizmoFactory> at start-up; tests and benchmarks
// install it through the scoped override.

#include "styles/KesGradientGizmoFactory.h"

class KesGizmoFactory_Gradient final : public KesGradientGizmoFactory {
public:
    KesObjectPtr gradientGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const override;
    KesObjectPtr gradientPointGizmo(const KesGradientHandleNavigatorPtr &navigator, KesGradientPointType pointType,
                                    const QString &attributePrefix) const override;
    KesObjectPtr gradientRadiusGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const override;
    KesObjectPtr gradientGuideGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const override;
};
