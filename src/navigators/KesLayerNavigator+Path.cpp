// The way down from a bezier layer to its path.

#include "navigators/KesLayerNavigator.h"

#include "geometry/KesGeometryTransformable.h"
#include "navigators/KesPathNavigator.h"

// Gives a navigator for a bezier layer's path, made with this layer's navigator, or null when the
// geometry is not bezier or its path is not a KesPath.
KesPathNavigatorPtr KesLayerNavigator::navigatorToPath() const
{
    const auto *bezier = dynamic_cast<const KesGeometryBezier *>(m_layer->geometry().get());
    if (!bezier || !kes_isKind<KesPath>(bezier->path().get())) return nullptr;
    return KesPathNavigator::navigatorWithPath(bezier->path(), meLayer());
}

KesMagnetPathNavigatorPtr KesLayerNavigator::magnetNavigatorToPath() const { return navigatorToPath(); }
