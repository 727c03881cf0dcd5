// The way down from a bezier layer to its path, and the removal of
// sublayers the path navigator uses when an edit leaves a path without points.

#include "navigators/KesLayerNavigator.h"

#include "geometry/KesGeometryTransformable.h"
#include "navigators/KesPathNavigator.h"

#include <algorithm>

KesPathNavigatorPtr KesLayerNavigator::navigatorToPath() const
{
    const auto *bezier = dynamic_cast<const KesGeometryBezier *>(m_layer->geometry().get());
    if (!bezier || !kes_isKind<KesPath>(bezier->path().get())) return nullptr;
    return KesPathNavigator::navigatorWithPath(bezier->path(), meLayer());
}

KesMagnetPathNavigatorPtr KesLayerNavigator::magnetNavigatorToPath() const { return navigatorToPath(); }

KesObjectPtr KesLayerNavigator::removeSublayers(const KesLayerArray &sublayers) const
{
    KesLayerArray kept;
    for (const KesLayerPtr &sublayer : m_layer->sublayers())
        if (std::find(sublayers.begin(), sublayers.end(), sublayer) == sublayers.end()) kept.push_back(sublayer);
    return replaceWith(m_layer->replacingSublayers(kept));
}
