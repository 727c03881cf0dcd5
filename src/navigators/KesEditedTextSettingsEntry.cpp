/*
 * Answers the settings' questions by moving along the wrapped layer navigator and wrapping any
 * layer it arrives at in a new entry, with a missing layer passed on as nullptr.
 */
#include "navigators/KesEditedTextSettingsEntry.h"

#include "model/KesModel.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

#include <cstdint>

KesSettingsLayerNavigatorPtr KesEditedTextSettingsEntry::entryWithNavigator(const KesLayerNavigatorPtr &navigator)
{
    KES_ASSERT(navigator != nullptr, "The edited text needs its layer navigator");
    return std::make_shared<const KesEditedTextSettingsEntry>(navigator);
}

KesLayerNavigatorPtr KesEditedTextSettingsEntry::navigatorOfEntry(const KesObject *entry)
{
    // The cast also covers a null entry, which gives nullptr like an object of another class.
    const auto *typed = dynamic_cast<const KesEditedTextSettingsEntry *>(entry);
    return typed ? typed->m_navigator : nullptr;
}

KesObjectPtr KesEditedTextSettingsEntry::rootObject() const
{
    // Climbs until a navigator has no parent; a layer navigator without one answers its own layer.
    KesNavigatorPtr root = m_navigator;
    while (root->parent()) root = root->parent();
    return root->navigatedObject();
}

KesSettingsNavigatorPtr KesEditedTextSettingsEntry::equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const
{
    const auto *typed = dynamic_cast<const KesModel *>(&model);
    if (!typed) return nullptr;
    // By identity, so a text moved into another group is still found.
    const KesLayerNavigatorPtr found = m_navigator->navigatorToLayerWithTheSameRedovovIDInNewRootObject(typed->self());
    return found ? entryWithNavigator(found) : nullptr;
}

KesSettingsLayerNavigatorPtr KesEditedTextSettingsEntry::parentLayerNavigator() const
{
    const KesLayerNavigatorPtr parent = m_navigator->navigatorToParentLayer();
    return parent ? entryWithNavigator(parent) : nullptr;
}

const KesObject *KesEditedTextSettingsEntry::parentScene() const
{
    const KesSceneNavigatorPtr scene = m_navigator->navigatorToParentScene();
    return scene ? scene->scene().get() : nullptr;
}

bool KesEditedTextSettingsEntry::isEqual(const KesObject *other) const
{
    const auto *typed = dynamic_cast<const KesEditedTextSettingsEntry *>(other);
    // Compares the navigator pointers, not the layers: two navigators on the same layer make
    // unequal entries.
    return typed && typed->m_navigator == m_navigator;
}

// Built from the same pointer that isEqual compares, so equal entries have equal hashes. Change
// the two together.
KesHashValue KesEditedTextSettingsEntry::hash() const { return static_cast<KesHashValue>(reinterpret_cast<std::uintptr_t>(m_navigator.get())); }
