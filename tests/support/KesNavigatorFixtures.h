#pragma once
// Small documents for the navigator tests: layers by kind, name, numbers and
// sublayers; scenes by name, frame and layers; a model of scenes; the scene
// context valid for every scene; layer names; and the message of a failed
// internal assertion.

#include "KesTestDocument.h"
#include "KesTestSceneContext.h"
#include "KesTestSupport.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace kes_navigators {

using kes_test_document::group;
using kes_test_document::layer;
using kes_test_document::model;
using kes_test_document::Numbers;
using kes_test_document::scene;

// A rectangle by its top-left corner and size.
inline KesLayerPtr rect(const char *name, double left = 0, double top = 0, double width = 50, double height = 50)
{
    return layer(KesLayerKind_Rectangle, name, {{"left", left}, {"top", top}, {"width", width}, {"height", height}});
}

inline KesModelPtr modelOf(const KesObjectPtr &object)
{
    auto model = kes_cast<KesModel>(object);
    EXPECT_TRUE(model != nullptr) << "not a model: " << KesDescribe(object).toStdString();
    return model;
}

// The first layer of the name anywhere in the model.
inline KesLayerPtr layerNamed(const KesModelPtr &model, const char *name)
{
    for (const KesScenePtr &scene : model->scenes())
        if (KesLayerPtr found = scene->layerWithName(QString::fromUtf8(name))) return found;
    return nullptr;
}

inline KesLayerNavigatorPtr navigatorTo(const KesModelPtr &model, const char *sceneName, const char *layerName)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QString::fromUtf8(sceneName))->navigatorToLayerWithName(
        QString::fromUtf8(layerName));
}

// The layers' names, in order.
inline QStringList namesOf(const KesLayerArray &layers)
{
    QStringList names;
    for (const KesLayerPtr &layer : layers) names << layer->name();
    return names;
}

} // namespace kes_navigators
