/*
 * Searches a layer tree by name and walks it through navigator objects. The scene is a plain
 * value; a scene navigator keeps its own copy and hands out layer navigators, each holding a
 * shared pointer back to it. A layer navigator therefore keeps the scene alive, and there is no
 * cycle because the scene navigator stores none of them. Scene navigators have to be owned by a
 * shared pointer before they are asked for a layer.
 */
#pragma once
// A stand-in for a scene as parameters and symbols see it: a root layer whose
// tree is searched by name and the scene's parameters; and navigators over
// such a scene as the parameter menus walk them (sublayers depth first, each
// before its own sublayers).

#include "model/KesLayer.h"
#include "model/KesParameter.h"
#include "model/KesParameterNavigators.h"

#include <map>

class KesTestParameterScene final : public KesParameterScene {
public:
    // May be null: a search by name then finds nothing.
    KesLayerPtr rootLayer;
    std::vector<KesParameterPtr> sceneParameters;

    KesTestParameterScene() = default;
    explicit KesTestParameterScene(KesLayerPtr root, std::vector<KesParameterPtr> parameters = {})
        : rootLayer(std::move(root)), sceneParameters(std::move(parameters))
    {
    }

    KesLayerPtr layerWithName(const QString &name) const override { return rootLayer ? find(rootLayer, name) : nullptr; }
    std::vector<KesParameterPtr> parameters() const override { return sceneParameters; }

private:
    // Tests the layer itself before its sublayers, so the root can match too. Of several layers
    // with one name, the first in depth-first order wins: if A contains a B and a sibling B
    // follows A, the inner one is returned.
    static KesLayerPtr find(const KesLayerPtr &layer, const QString &name)
    {
        if (layer->name() == name) return layer;
        for (const KesLayerPtr &sublayer : layer->sublayers())
            if (KesLayerPtr found = find(sublayer, name)) return found;
        return nullptr;
    }
};

// Declared ahead because the two navigator classes refer to each other.
class KesTestParameterSceneNavigator;

class KesTestParameterLayerNavigator final : public KesObject, public KesParameterLayerNavigator {
public:
    // The layer must not be null, since its display name and the walk over its sublayers
    // dereference it.
    KesTestParameterLayerNavigator(KesLayerPtr layer, std::shared_ptr<const KesTestParameterSceneNavigator> scene)
        : m_layer(std::move(layer)), m_scene(std::move(scene))
    {
    }
    KesLayerPtr layer() const override { return m_layer; }
    QString layerDisplayName() const override { return m_layer->name(); }
    KesParameterSceneNavigatorPtr navigatorToParentScene() const override;
    // Leaves out the layer itself. A root holding A (with A1 and A2) and then B gives A, A1, A2,
    // B: each sublayer is added first, then the list its own navigator returns.
    std::vector<KesParameterLayerNavigatorPtr> navigatorsToAllTransitiveSublayers() const override
    {
        std::vector<KesParameterLayerNavigatorPtr> all;
        for (const KesLayerPtr &sublayer : m_layer->sublayers()) {
            auto navigator = std::make_shared<const KesTestParameterLayerNavigator>(sublayer, m_scene);
            all.push_back(navigator);
            for (auto &below : navigator->navigatorsToAllTransitiveSublayers()) all.push_back(std::move(below));
        }
        return all;
    }
    KesObjectPtr navigatorObject() const override { return self(); }
    QString className() const override { return QStringLiteral("KesTestParameterLayerNavigator"); }

private:
    KesLayerPtr m_layer;
    std::shared_ptr<const KesTestParameterSceneNavigator> m_scene;
};

class KesTestParameterSceneNavigator final : public KesParameterSceneNavigator, public std::enable_shared_from_this<KesTestParameterSceneNavigator> {
public:
    // Takes the scene by value, so replacing the caller's root or parameter list later doesn't
    // reach the navigator.
    explicit KesTestParameterSceneNavigator(KesTestParameterScene scene) : m_scene(std::move(scene)) {}
    static std::shared_ptr<const KesTestParameterSceneNavigator> navigatorWithScene(KesTestParameterScene scene)
    {
        return std::make_shared<const KesTestParameterSceneNavigator>(std::move(scene));
    }
    const KesParameterScene &parameterScene() const override { return m_scene; }
    KesParameterLayerNavigatorPtr navigatorToRootLayer() const override { return navigatorToLayer(m_scene.rootLayer); }
    // Makes a new navigator on each call and doesn't check that the layer belongs to the scene.
    // shared_from_this throws std::bad_weak_ptr if this object isn't held by a shared pointer, so
    // create it with navigatorWithScene.
    std::shared_ptr<const KesTestParameterLayerNavigator> navigatorToLayer(const KesLayerPtr &layer) const
    {
        return std::make_shared<const KesTestParameterLayerNavigator>(layer, shared_from_this());
    }

private:
    KesTestParameterScene m_scene;
};

// Defined down here because converting to the base class pointer needs the complete scene
// navigator class.
inline KesParameterSceneNavigatorPtr KesTestParameterLayerNavigator::navigatorToParentScene() const { return m_scene; }
