/*
 * Plays the editor's document in memory, so that code reading a KesSettingsModel can be tested on
 * scenes and layers a test sets up by hand. A test calls make, then addScene, which stores the
 * scene and walks its layer tree to fill `navigators` under the layers' identities; most other
 * public fields are values the overrides hand back. Navigators hold the model weakly and are found
 * again in another model by identity, so a test can build a second model and ask for equivalents.
 * The static casts require models and scenes of the types declared here.
 */
#pragma once
// A stand-in for the document model as the editor's settings and context read
// it: scenes by name and identity, a selection, the chain of edited layers,
// and navigators that are found again in a newer stand-in by layer identity.

#include "model/KesLayer.h"
#include "model/KesModelSettings+Model.h"

#include <map>
#include <vector>

class KesTestSettingsModel;

// A scene of the stand-in: the object the edited text's navigator points at.
class KesTestScene final : public KesObject {
public:
    explicit KesTestScene(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

class KesTestLayerNavigator final : public KesSettingsLayerNavigator {
public:
    KesTestLayerNavigator(std::weak_ptr<const KesSettingsModel> root, KesLayerPtr layer, KesSettingsLayerNavigatorPtr parent, const KesObject *scene)
        : m_root(std::move(root)), m_layer(std::move(layer)), m_parent(std::move(parent)), m_scene(scene) {}
    KesObjectPtr rootObject() const override { return m_root.lock(); }
    // Defined below the model class, since the body casts to that class and needs its complete
    // type.
    KesSettingsNavigatorPtr equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const override;
    KesLayerPtr layer() const override { return m_layer; }
    KesSettingsLayerNavigatorPtr parentLayerNavigator() const override { return m_parent; }
    const KesObject *parentScene() const override { return m_scene; }

private:
    // Weak because the model's `navigators` map owns the navigators: a strong pointer back would
    // keep both alive for good. Once the model is gone, rootObject gives null.
    std::weak_ptr<const KesSettingsModel> m_root;
    KesLayerPtr m_layer;
    KesSettingsLayerNavigatorPtr m_parent;
    // Not owned: the model's `scenes` entry keeps the scene alive. Growth of that vector does not
    // move the scene, which has its own heap allocation.
    const KesObject *m_scene;
};

// An attribute of a layer; rooted in the given object (a model or not).
class KesTestAttributeNavigator final : public KesSettingsNavigator {
public:
    KesTestAttributeNavigator(std::weak_ptr<const KesObject> root, KesRedovovIDPtr layerID, QString attribute)
        : m_root(std::move(root)), m_layerID(std::move(layerID)), m_attribute(std::move(attribute)) {}
    KesObjectPtr rootObject() const override { return m_root.lock(); }
    KesSettingsNavigatorPtr equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const override;
    const QString &attribute() const { return m_attribute; }

private:
    std::weak_ptr<const KesObject> m_root;
    KesRedovovIDPtr m_layerID;
    QString m_attribute;
};

class KesTestSettingsModel final : public KesSettingsModel {
public:
    struct Scene {
        std::shared_ptr<const KesTestScene> scene;
        KesRedovovIDPtr sceneID;
        KesLayerPtr rootLayer;
        bool canBeUsedAsSymbol = true;
        KesSize2D size{100, 50};
        std::size_t transitionGroup = 0;
    };
    std::vector<Scene> scenes;
    std::vector<KesRedovovIDPtr> selected;
    // Layers by identity with their navigators, filled by `navigate`.
    std::map<QString, KesSettingsLayerNavigatorPtr> navigators;
    KesSettingsLayerNavigatorPtr deepestEdited;
    bool selectedTransition = false;
    KesTimeInterval animationInterval{0, 1};

    // A model has to be owned by a shared_ptr before addScene runs, because navigate calls
    // shared_from_this.
    static std::shared_ptr<KesTestSettingsModel> make() { return std::make_shared<KesTestSettingsModel>(); }

    // Adds a scene with a root layer and makes navigators for its whole tree.
    const Scene &addScene(const QString &name, const KesLayerPtr &rootLayer, const KesRedovovIDPtr &sceneID = KesRedovovID::random())
    {
        // The size is read before push_back runs, so the first scene gets transition group 0, the
        // second 1, and so on.
        scenes.push_back({std::make_shared<const KesTestScene>(name), sceneID, rootLayer, true, {100, 50}, scenes.size()});
        navigate(rootLayer, nullptr, scenes.back().scene.get());
        // The reference lasts until the next addScene, which may reallocate `scenes`.
        return scenes.back();
    }
    KesSettingsLayerNavigatorPtr navigatorTo(const KesLayerPtr &layer) const
    {
        // Looks up by identity text, not by pointer, so an edited copy of a layer finds the
        // navigator of this model's own layer. `layer` must not be null; a layer that was not
        // navigated gives null.
        const auto it = navigators.find(layer->redovovID()->description());
        return it == navigators.end() ? nullptr : it->second;
    }

    const KesModel *asModel() const override { return nullptr; }
    std::vector<KesSettingsScene> settingsScenes() const override
    {
        std::vector<KesSettingsScene> entries;
        for (const Scene &s : scenes) entries.push_back({s.scene, s.scene->name(), s.sceneID, s.rootLayer, s.canBeUsedAsSymbol, s.size, s.transitionGroup});
        return entries;
    }
    std::vector<KesRedovovIDPtr> selectedSceneIDs() const override { return selected; }
    KesSettingsLayerNavigatorPtr navigatorToDeepestEditedLayer() const override { return deepestEdited; }
    std::vector<KesRedovovIDPtr> allLayerIDs() const override
    {
        std::vector<KesRedovovIDPtr> ids;
        // The order is that of the map's sorted identity text, not that of the layer tree.
        for (const auto &entry : navigators) ids.push_back(entry.second->layer()->redovovID());
        return ids;
    }
    bool hasSelectedTransition() const override { return selectedTransition; }
    KesTimeInterval animationTimeIntervalOfScene(const KesObject &) const override { return animationInterval; }
    // The end time of each scene by name, asked in the recorded context.
    std::map<QString, double> animationEndTimes;
    // Mutable because the query that sets it is const. It keeps just the address, so read through
    // it only while the caller's context is alive.
    mutable const KesLayerEvaluationContext *askedContext = nullptr;
    double transitiveAnimationEndTimeOfScene(const KesObject &scene, const KesLayerEvaluationContext &context) const override
    {
        askedContext = &context;
        const auto it = animationEndTimes.find(static_cast<const KesTestScene &>(scene).name());
        // A scene without an entry ends at 0.
        return it == animationEndTimes.end() ? 0 : it->second;
    }

private:
    // Visits a layer before its sublayers, so that each child can be given its parent's finished
    // navigator; the root's parent is null. A repeated identity replaces the earlier entry.
    void navigate(const KesLayerPtr &layer, const KesSettingsLayerNavigatorPtr &parent, const KesObject *scene)
    {
        const auto self = std::static_pointer_cast<const KesSettingsModel>(shared_from_this());
        const auto navigator = std::make_shared<const KesTestLayerNavigator>(self, layer, parent, scene);
        navigators[layer->redovovID()->description()] = navigator;
        for (const KesLayerPtr &sublayer : layer->sublayers()) navigate(sublayer, navigator, scene);
    }
};

inline KesSettingsNavigatorPtr KesTestLayerNavigator::equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const
{
    // The result carries the new model's layer, whose content may differ from m_layer, or is null
    // when that identity is gone.
    return static_cast<const KesTestSettingsModel &>(model).navigatorTo(m_layer);
}

inline KesSettingsNavigatorPtr KesTestAttributeNavigator::equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const
{
    const auto &test = static_cast<const KesTestSettingsModel &>(model);
    // Only the layer's presence is checked; the attribute name is carried over as it stands. The
    // result is rooted in the new model even if this navigator was rooted in another object.
    for (const auto &entry : test.navigators)
        if (entry.second->layer()->redovovID()->isEqual(m_layerID.get()))
            return std::make_shared<const KesTestAttributeNavigator>(test.shared_from_this(), m_layerID, m_attribute);
    return nullptr;
}

// A pending event connection that lasts while its scene exists.
class KesTestEventAddingInfo final : public KesSettingsEventAddingInfo {
public:
    explicit KesTestEventAddingInfo(QString sceneName) : m_sceneName(std::move(sceneName)) {}
    // Answers with the same object, since it stores a name and nothing of a model. A renamed scene
    // counts as gone and gives null.
    KesSettingsEventAddingInfoPtr updatingForModel(const KesSettingsModel &model) const override
    {
        for (const QString &name : model.sceneNames())
            if (name == m_sceneName) return std::static_pointer_cast<const KesSettingsEventAddingInfo>(shared_from_this());
        return nullptr;
    }

private:
    QString m_sceneName;
};
