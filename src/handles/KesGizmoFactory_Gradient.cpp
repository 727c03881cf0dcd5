/*
 * Makes the gradient handles by converting the gradient navigator to a layer navigator and passing
 * it, with the unchanged attribute prefix, to the matching handle class.
 */
#include "handles/KesGizmoFactory_Gradient.h"

#include "handles/KesGizmo_Gradient.h"
#include "handles/KesGizmo_GradientGuide.h"
#include "handles/KesGizmo_GradientPoint.h"
#include "handles/KesGizmo_GradientRadius.h"

namespace {

// The gradient handles stand on the layer navigator in its gradient role.
KesLayerNavigatorPtr gradientLayerNavigator(const KesGradientHandleNavigatorPtr &navigator)
{
    // The result shares ownership with the argument. It is null when the argument is null or isn't
    // a layer navigator, and the callers hand that null on to the handle class as it is.
    return std::dynamic_pointer_cast<const KesLayerNavigator>(navigator);
}

} // namespace

KesObjectPtr KesGizmoFactory_Gradient::gradientGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const
{
    return KesGizmo_Gradient::gizmoWithLayerNavigator(gradientLayerNavigator(navigator), attributePrefix);
}

KesObjectPtr KesGizmoFactory_Gradient::gradientPointGizmo(const KesGradientHandleNavigatorPtr &navigator, KesGradientPointType pointType,
                                                          const QString &attributePrefix) const
{
    // Only this handle also takes a point type; the other three are told apart by their class
    // alone.
    return KesGizmo_GradientPoint::gizmoWithLayerNavigator(gradientLayerNavigator(navigator), pointType, attributePrefix);
}

KesObjectPtr KesGizmoFactory_Gradient::gradientRadiusGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const
{
    return KesGizmo_GradientRadius::gizmoWithLayerNavigator(gradientLayerNavigator(navigator), attributePrefix);
}

KesObjectPtr KesGizmoFactory_Gradient::gradientGuideGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const
{
    return KesGizmo_GradientGuide::gizmoWithLayerNavigator(gradientLayerNavigator(navigator), attributePrefix);
}
