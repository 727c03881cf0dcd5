#pragma once
// What a scene reads of one of its parameters: the parameter's own name and
// the layer and attribute it exposes. The parameter class of the symbol
// machinery adopts it; the scene holds its parameters through it, so scenes
// can be built, stored and validated before that machinery exists.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class KesSceneParameterSource;
using KesSceneParameterSourcePtr = std::shared_ptr<const KesSceneParameterSource>;
using KesSceneParameterArray = std::vector<KesSceneParameterSourcePtr>;

class KesSceneParameterSource : public KesObject, public KesCodable, public KesDuplicable {
public:
    virtual QString name() const = 0;
    virtual QString layerName() const = 0;
    virtual QString attributeName() const = 0;
    // The receiver when the text equals the current one.
    virtual KesSceneParameterSourcePtr replacingParameterName(const QString &name) const = 0;
    virtual KesSceneParameterSourcePtr replacingLayerName(const QString &layerName) const = 0;
};

// Equal element by element (parameters have value equality).
bool KesSceneParameterArraysEqual(const KesSceneParameterArray &a, const KesSceneParameterArray &b);
