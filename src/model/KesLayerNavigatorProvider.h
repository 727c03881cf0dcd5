#pragma once
// The role through which a layer answers its navigator: the navigators'
// library makes layer navigators, and installs its provider as
// KesInstalled<KesLayerNavigatorProvider> when it registers its classes;
// tests install doubles through KesInstalled<KesLayerNavigatorProvider>::Override.

#include "platform/core/KesObject.h"

class KesLayer;
using KesLayerPtr = std::shared_ptr<const KesLayer>;

class KesLayerNavigatorProvider {
public:
    virtual ~KesLayerNavigatorProvider() = default;
    // A navigator on the layer (never nullptr) without a parent.
    virtual KesObjectPtr navigatorWithLayer(const KesLayerPtr &layer) const = 0;
};
