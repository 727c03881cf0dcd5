// The layer browser's drags: which rows travel together, where they may
// land, and the rearrangement commands a drop sends.

#include "panels/core/KesBrowserController.h"

#include "editor/KesSystemEvent.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesNavigatorChains.h"
#include "navigators/KesSceneNavigator.h"
#include "panels/core/KesBrowserOutline.h"
#include "storage/KesPastePack.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

// Keeps the rows that share one parent, in the order given. Without a priority item the first
// selected row takes that part; if no row is selected either, the top-level rows are kept. With A
// and its children A1 and A2 given and A1 selected, the parent is A, so A1 and A2 stay and A
// itself falls out.
std::vector<KesBrowserItem *> KesBrowserController::simultaneouslySelectableItems(const std::vector<KesBrowserItem *> &items,
                                                                                  const KesBrowserItem *priorityItem)
{
    if (!priorityItem)
        for (KesBrowserItem *item : items)
            if (item->isSelected()) {
                priorityItem = item;
                break;
            }
    const KesBrowserItem *parent = priorityItem ? priorityItem->parent() : nullptr;
    std::vector<KesBrowserItem *> kept;
    for (KesBrowserItem *item : items) {
        // Top-level rows have the invisible root as their parent.
        const KesBrowserItem *itemParent = item->parent();
        // The root item has no parent at all and passes this test too.
        const bool topLevel = !itemParent || !itemParent->parent();
        if (priorityItem ? itemParent == parent : topLevel) kept.push_back(item);
    }
    return kept;
}

// Describes the dragged rows as a selection: the result's navigator leads into a model object in
// which those scenes or sublayers are selected, and validateDrop later reads them back from there.
// The first kept row decides whether this is a drag of scenes or of layers. Nothing is returned
// while editing is off or when no row is kept.
std::optional<KesBrowserDrag> KesBrowserController::writeItems(const std::vector<KesBrowserItem *> &items)
{
    if (!m_allowsEditing) return std::nullopt;
    hoverItem(nullptr);
    const std::vector<KesBrowserItem *> kept = simultaneouslySelectableItems(items, nullptr);
    if (kept.empty()) return std::nullopt;
    KesBrowserItem *const first = kept.front();
    // A parent that is the invisible root becomes null, which navigatorToItem answers with the
    // model's navigator.
    KesBrowserItem *const parentItem = first->parent() && first->parent()->parent() ? first->parent() : nullptr;

    if (kes_cast<KesScene>(first->object())) {
        KesSceneArray scenes;
        for (KesBrowserItem *item : kept)
            if (auto scene = kes_cast<KesScene>(item->object())) scenes.push_back(std::move(scene));
        const auto models = std::dynamic_pointer_cast<const KesModelNavigator>(navigatorToItem(nullptr));
        if (!models) return std::nullopt;
        const KesModelPtr selected = models->selectScenes(scenes);
        return KesBrowserDrag{KesModelNavigator::navigatorWithModel(selected), true, selected};
    }
    if (!kes_cast<KesLayer>(first->object())) return std::nullopt;
    KesNavigatorPtr parent = navigatorToItem(parentItem);
    // A model navigator here means the layer has no scene or layer row above it, so there is no
    // layer to select it in.
    if (!parent || std::dynamic_pointer_cast<const KesModelNavigator>(parent)) return std::nullopt;
    // A scene's rows are the sublayers of its root layer, so that layer is the real parent.
    // Without this step the cast below would fail for layers directly under a scene.
    if (const auto scene = std::dynamic_pointer_cast<const KesSceneNavigator>(parent)) parent = scene->navigatorToRootLayer();
    const auto parentLayerNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(parent);
    KES_ASSERT(parentLayerNavigator != nullptr, "[parentLayerNavigator isKindOfClass: [KesLayerNavigator class]]");
    KesLayerArray layers;
    for (KesBrowserItem *item : kept)
        if (auto layer = kes_cast<KesLayer>(item->object())) layers.push_back(std::move(layer));
    const KesObjectPtr model = parentLayerNavigator->selectSublayers(layers);
    // The navigator is carried over to the object with the new selection. If that object is not a
    // model, the drag's model is null and writeItemsToPasteboard refuses it.
    return KesBrowserDrag{parentLayerNavigator->equivalentNavigatorWithNewRootObject(model), false, kes_cast<KesModel>(model)};
}

// Nothing is written unless the drag, its model, a context and a navigator that can copy and paste
// are all there.
bool KesBrowserController::writeItemsToPasteboard(const std::vector<KesBrowserItem *> &items, KesPasteboard &pasteboard)
{
    const std::optional<KesBrowserDrag> drag = writeItems(items);
    if (!drag || !drag->model || !m_context) return false;
    const auto navigator = std::dynamic_pointer_cast<const KesNavigatorWithCopyPaste>(drag->sourceNavigator);
    if (!navigator) return false;
    // The pack is made against the drag's own model, because the drag's navigator starts from that
    // one and not from the context's current model.
    const KesContextPtr context = m_context->replacingModel(drag->model);
    const KesPastePackPtr pack = drag->isScenes ? KesPastePackPtr(KesPastePack_Scenes::packWithNavigator(navigator, *context))
                                                : KesPastePackPtr(KesPastePack_Layers::packWithNavigator(navigator, *context));
    if (!pack) return false;
    pack->writeToPasteboard(pasteboard);
    return true;
}

// Layers are tried before scenes. The drag read back has no model, since a drop needs only the
// navigator.
std::optional<KesBrowserDrag> KesBrowserController::dragOnPasteboard(const KesPasteboard &pasteboard)
{
    const auto dragOf = [](const KesPastePackPtr &pack, bool isScenes) -> std::optional<KesBrowserDrag> {
        if (!pack || !pack->navigator()) return std::nullopt;
        const auto navigator = std::dynamic_pointer_cast<const KesNavigator>(pack->navigator());
        if (!navigator) return std::nullopt;
        return KesBrowserDrag{navigator, isScenes, nullptr};
    };
    if (std::optional<KesBrowserDrag> layers = dragOf(KesPastePack_Layers::readFromPasteboard(pasteboard), false)) return layers;
    return dragOf(KesPastePack_Scenes::readFromPasteboard(pasteboard), true);
}

// A child index of -1 means on the row itself, others a place among its children. A null target
// stands for the top level, where scenes may land and layers may not.
KesBrowserDragOperation KesBrowserController::validateDrop(const KesBrowserDrag &drag, bool fromThisView, bool optionPressed,
                                                           KesBrowserItem *target, long childIndex) const
{
    using Op = KesBrowserDragOperation;
    if (!m_allowsEditing || !drag.sourceNavigator) return Op::None;
    // A first child of a collapsed layer cannot be shown, so cannot be dropped to.
    if (childIndex == 0 && target && m_outline && !m_outline->isItemExpanded(target)) return Op::None;
    // Only a layer takes a drop on the row itself: a scene row or the empty area needs a place
    // between rows.
    if (childIndex == -1 && (!target || kes_cast<KesScene>(target->object()))) return Op::None;
    if (!drag.isScenes) {
        if (!target) return Op::None;
        // Null for a target that has no row in the outline, and the drop is then refused.
        const KesNavigatorPtr targetNavigator = navigatorToItem(target);
        const auto source = std::dynamic_pointer_cast<const KesLayerNavigator>(drag.sourceNavigator);
        if (!targetNavigator || !source) return Op::None;
        // Layers never go into themselves or their own descendants.
        for (const KesLayerPtr &layer : source->layer()->selectedSublayers())
            if (KesNavigatorIsInsideObject(targetNavigator, layer.get())) return Op::None;
    } else if (target) {
        return Op::None;
    }
    // Only a plain drag within this view moves; the option key or a foreign source makes it a
    // copy.
    return optionPressed || !fromThisView ? Op::Copy : Op::Move;
}

bool KesBrowserController::acceptDrop(const KesBrowserDrag &drag, bool fromThisView, bool optionPressed, KesBrowserItem *target, long childIndex)
{
    if (validateDrop(drag, fromThisView, optionPressed, target, childIndex) == KesBrowserDragOperation::None) return false;
    // The same condition under which validateDrop answers Move.
    const bool shouldDeleteSource = !optionPressed && fromThisView;
    // A drop on the layer itself goes to its first row, which is its top-most place.
    if (childIndex == -1) childIndex = 0;
    ns::MutableDictionaryPtr data = ns::MutableDictionary::dictionary();
    data->setObject(drag.sourceNavigator, QStringLiteral("sourceNavigator"));
    data->setObject(ns::num(shouldDeleteSource), QStringLiteral("shouldDeleteSource"));
    if (!drag.isScenes) {
        KesNavigatorPtr destination = navigatorToItem(target);
        if (!destination || std::dynamic_pointer_cast<const KesModelNavigator>(destination)) return false;
        if (const auto scene = std::dynamic_pointer_cast<const KesSceneNavigator>(destination)) destination = scene->navigatorToRootLayer();
        const auto targetNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(destination);
        KES_ASSERT(targetNavigator != nullptr, "[targetNavigator isKindOfClass: [KesLayerNavigator class]]");
        data->setObject(targetNavigator, QStringLiteral("destinationNavigator"));
        // Rows count from the top and the model from the bottom, so the place is turned round:
        // with 5 sublayers, row place 1 gives index 4, between the two top-most, and place 0 gives
        // 5, above them all. The count is taken before anything moves, so dragged layers already
        // in this parent are included.
        data->setObject(ns::num(static_cast<long>(targetNavigator->sublayerCount() - childIndex)), QStringLiteral("index"));
        send(KesCommand_RearrangeLayers, data);
        return true;
    }
    if (target) return false;
    const auto models = std::dynamic_pointer_cast<const KesModelNavigator>(navigatorToItem(nullptr));
    if (!models) return false;
    data->setObject(models, QStringLiteral("destinationNavigator"));
    // Turned round in the same way: with 3 scenes, place 1 gives index 2.
    data->setObject(ns::num(static_cast<long>(models->model()->scenes().size()) - childIndex), QStringLiteral("index"));
    send(KesCommand_RearrangeScenes, data);
    return true;
}
