#pragma once
// How the editor settings hold the text layer being edited on the canvas:
// the settings keep navigators of their own kind, which a layer navigator (a
// navigator of the model's chain) cannot be itself. The entry answers the
// layer, its parent layer's entry and its scene, and follows the layer into
// newer models by its logical identity. Two entries of one navigator are equal.

#include "model/KesModelSettings+Model.h"
#include "navigators/KesLayerNavigator.h"

class KesEditedTextSettingsEntry final : public KesSettingsLayerNavigator {
public:
    // The navigator must exist ("The edited text needs its layer navigator").
    static KesSettingsLayerNavigatorPtr entryWithNavigator(const KesLayerNavigatorPtr &navigator);
    explicit KesEditedTextSettingsEntry(KesLayerNavigatorPtr navigator) : m_navigator(std::move(navigator)) {}
    // The navigator of an entry; nullptr for any other object.
    static KesLayerNavigatorPtr navigatorOfEntry(const KesObject *entry);

    const KesLayerNavigatorPtr &navigator() const { return m_navigator; }
    // The object at the root of the navigator's chain (the model).
    KesObjectPtr rootObject() const override;
    // The entry of the layer of the same identity in the model; nullptr when it is gone.
    KesSettingsNavigatorPtr equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const override;
    KesLayerPtr layer() const override { return m_navigator->layer(); }
    KesSettingsLayerNavigatorPtr parentLayerNavigator() const override;
    const KesObject *parentScene() const override;

    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString className() const override { return QStringLiteral("KesEditedTextSettingsEntry"); }

private:
    KesLayerNavigatorPtr m_navigator;
};
