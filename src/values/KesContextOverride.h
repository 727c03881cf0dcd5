#pragma once
// What an evaluation asks while a context's cache is built: a value to use in
// place of an attribute's stored provider (by scene, layer and attribute
// name) or in place of an overridable provider. Symbol instances, simulation
// states and transition mixes answer it; the cache only asks. It lives with
// the values so that the model's overrides and the editor's context share it.

#include "platform/core/KesObject.h"

#include <QtCore/QSet>

class KesValue;
class KesValueProvider;
using KesValuePtr = std::shared_ptr<const KesValue>;

class KesContextOverride : public KesObject {
public:
    // A plain value for the attribute of the named layer in the named scene,
    // or nil for no replacement. A null scene name stands for no name.
    virtual KesValuePtr valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const = 0;
    // A plain value for an overridable provider (a symbol parameter's), or nil.
    virtual KesValuePtr valueForValueProvider(const KesValueProvider *provider) const = 0;
    // The scenes whose values the override may change.
    virtual QSet<QString> affectedSceneNames() const = 0;
};
using KesContextOverridePtr = std::shared_ptr<const KesContextOverride>;
