#pragma once
// What parameters and symbols read of the document around them: a scene's
// layers by name and its parameters, and the scenes of a model by name. The
// scene and the model implement these; parameters and symbols only read them.

#include <QtCore/QString>

#include <memory>
#include <vector>

class KesLayer;
class KesParameter;
using KesLayerPtr = std::shared_ptr<const KesLayer>;
using KesParameterPtr = std::shared_ptr<const KesParameter>;

// The scene implements this.
class KesParameterScene {
public:
    virtual ~KesParameterScene() = default;
    // The layer of that name, the root layer included; nullptr when no layer has it.
    virtual KesLayerPtr layerWithName(const QString &name) const = 0;
    // In the scene's order.
    virtual std::vector<KesParameterPtr> parameters() const = 0;
};

// The model implements this (a context answers with its model). Named apart
// from the model's own typed scene lookup, which answers a shared scene.
class KesParameterSceneLookup {
public:
    virtual ~KesParameterSceneLookup() = default;
    // The scene of that name; nullptr when the model has none.
    virtual const KesParameterScene *parameterSceneWithName(const QString &name) const = 0;
};
