#pragma once
// What the expression language reads of the document model: the scenes of a
// model, the layers of a scene, their names and layer attribute values. The
// model's classes adopt these protocols; the language links nothing above
// the foundation.

#include "language/KesLanguageEvaluationContext.h"

#include <QtCore/QString>
#include <vector>

class KesLanguageLayer;
class KesLanguageScene;
class KesLanguageModel;
using KesLanguageLayerPtr = std::shared_ptr<const KesLanguageLayer>;
using KesLanguageScenePtr = std::shared_ptr<const KesLanguageScene>;
using KesLanguageModelPtr = std::shared_ptr<const KesLanguageModel>;

class KesLanguageLayer : public KesObject {
public:
    virtual QString name() const = 0;
    // The direct sublayers, in order (named apart from the model's typed sublayers).
    virtual std::vector<KesLanguageLayerPtr> languageSublayers() const = 0;

    // The layer's value for the attribute, resolved in the context; nothing
    // when the layer has no such attribute. The context must be valid for
    // the layer ("Sending wrong context to this layer.").
    KesObjectPtr valueForAttribute(const QString &attribute, const KesLanguageEvaluationContext *context) const;
    // The same value as an expression reads it: a number of the layer's own
    // kind becomes the platform's number holding its double value, which is
    // what the language computes with; other values are answered unchanged.
    KesObjectPtr languageValueForAttribute(const QString &attribute, const KesLanguageEvaluationContext *context) const;
    // The same value when the layer holds it as it is, so that it is the
    // same in every evaluation context for as long as the layer lives;
    // nothing when it is resolved anew in each context (keyframes, drivers)
    // or the layer tells no such values apart.
    virtual KesObjectPtr languageConstantValueForAttribute(const QString &attribute, const KesLanguageEvaluationContext *context) const
    {
        (void)attribute;
        (void)context;
        return nullptr;
    }

    // The receiver, then every layer below it, depth first, the children of
    // each layer from the last to the first.
    std::vector<KesLanguageLayerPtr> allTransitiveLayers() const;

protected:
    virtual KesObjectPtr attributeValue(const QString &attribute, const KesLanguageEvaluationContext &context) const = 0;
    // An attribute's value in the language's forms; the value itself unless
    // the layer's values have forms of their own.
    virtual KesObjectPtr languageValue(const KesObjectPtr &value) const { return value; }
};

class KesLanguageScene : public KesObject {
public:
    virtual QString name() const = 0;
    // The root of the scene's layer tree (named apart from the model's typed root layer).
    virtual KesLanguageLayerPtr languageRootLayer() const = 0;
};

class KesLanguageModel : public KesObject {
public:
    // In model order (named apart from the model's typed scenes).
    virtual std::vector<KesLanguageScenePtr> languageScenes() const = 0;
};
