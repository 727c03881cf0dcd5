#pragma once
// Stand-ins for the navigators the settings keep into a document model (the
// edited text, empty driver hooks), over real models: each is found again in
// a newer model by the logical identity of its layer.

#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings+Model.h"

// A layer of a model, found again in a newer model by its identity.
class KesTestModelLayerNavigator final : public KesSettingsLayerNavigator {
public:
    KesTestModelLayerNavigator(KesModelPtr model, KesLayerPtr layer, KesSettingsLayerNavigatorPtr parent, const KesObject *scene)
        : m_model(std::move(model)), m_layer(std::move(layer)), m_parent(std::move(parent)), m_scene(scene) {}

    // The navigator to the layer of that identity, nil when the model lacks it.
    static KesSettingsLayerNavigatorPtr to(const KesModelPtr &model, const KesRedovovID &layerID)
    {
        for (const KesScenePtr &scene : model->scenes())
            if (KesSettingsLayerNavigatorPtr found = find(model, scene.get(), scene->rootLayer(), nullptr, layerID)) return found;
        return nullptr;
    }
    KesObjectPtr rootObject() const override { return m_model; }
    KesSettingsNavigatorPtr equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const override
    {
        const auto *typed = dynamic_cast<const KesModel *>(&model);
        return typed ? to(std::static_pointer_cast<const KesModel>(typed->self()), *m_layer->redovovID()) : nullptr;
    }
    KesLayerPtr layer() const override { return m_layer; }
    KesSettingsLayerNavigatorPtr parentLayerNavigator() const override { return m_parent; }
    const KesObject *parentScene() const override { return m_scene; }

private:
    static KesSettingsLayerNavigatorPtr find(const KesModelPtr &model, const KesObject *scene, const KesLayerPtr &layer,
                                             const KesSettingsLayerNavigatorPtr &parent, const KesRedovovID &layerID)
    {
        const auto navigator = std::make_shared<const KesTestModelLayerNavigator>(model, layer, parent, scene);
        if (layer->redovovID()->isEqual(&layerID)) return navigator;
        for (const KesLayerPtr &sublayer : layer->sublayers())
            if (KesSettingsLayerNavigatorPtr found = find(model, scene, sublayer, navigator, layerID)) return found;
        return nullptr;
    }

    KesModelPtr m_model;
    KesLayerPtr m_layer;
    KesSettingsLayerNavigatorPtr m_parent;
    const KesObject *m_scene;
};

// An attribute of a layer; rooted in the given object (a model or not).
class KesTestModelAttributeNavigator final : public KesSettingsNavigator {
public:
    KesTestModelAttributeNavigator(KesObjectPtr root, KesRedovovIDPtr layerID, QString attribute)
        : m_root(std::move(root)), m_layerID(std::move(layerID)), m_attribute(std::move(attribute)) {}
    KesObjectPtr rootObject() const override { return m_root; }
    KesSettingsNavigatorPtr equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const override
    {
        const auto *typed = dynamic_cast<const KesModel *>(&model);
        if (!typed) return nullptr;
        const auto root = std::static_pointer_cast<const KesModel>(typed->self());
        if (!KesTestModelLayerNavigator::to(root, *m_layerID)) return nullptr;
        return std::make_shared<const KesTestModelAttributeNavigator>(root, m_layerID, m_attribute);
    }
    const QString &attribute() const { return m_attribute; }

private:
    KesObjectPtr m_root;
    KesRedovovIDPtr m_layerID;
    QString m_attribute;
};

// A pending event connection that lasts while its scene exists.
class KesTestModelEventAddingInfo final : public KesSettingsEventAddingInfo {
public:
    explicit KesTestModelEventAddingInfo(QString sceneName) : m_sceneName(std::move(sceneName)) {}
    KesSettingsEventAddingInfoPtr updatingForModel(const KesSettingsModel &model) const override
    {
        for (const QString &name : model.sceneNames())
            if (name == m_sceneName) return std::static_pointer_cast<const KesSettingsEventAddingInfo>(shared_from_this());
        return nullptr;
    }

private:
    QString m_sceneName;
};
