#pragma once
// The on-canvas handles of a gradient paint: the paints only choose which
// handles they show; the handle objects, their drawing and hit testing are the
// scene editor's. The scene-editor handles implement this factory and install
// it through KesInstalled<KesGradientGizmoFactory> when the application
// starts; asking for handles before one is installed is a programming error.

#include "platform/core/KesInstalled.h"
#include "platform/core/KesObject.h"

#include <QtCore/QString>

#include <memory>

class KesGradientHandleNavigator;
using KesGradientHandleNavigatorPtr = std::shared_ptr<const KesGradientHandleNavigator>;

// Which point of a gradient a point handle moves.
enum KesGradientPointType : long {
    KesGradientPointType_Start = 1,
    KesGradientPointType_End = 2,
    KesGradientPointType_Center = 3,
};

class KesGradientGizmoFactory {
public:
    virtual ~KesGradientGizmoFactory() = default;
    // The handle of the gradient's colour stops.
    virtual KesObjectPtr gradientGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const = 0;
    // The handle of one gradient point.
    virtual KesObjectPtr gradientPointGizmo(const KesGradientHandleNavigatorPtr &navigator, KesGradientPointType pointType,
                                            const QString &attributePrefix) const = 0;
    // The radius handle of a radial gradient.
    virtual KesObjectPtr gradientRadiusGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const = 0;
    // The guide line or circle.
    virtual KesObjectPtr gradientGuideGizmo(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const = 0;
};
