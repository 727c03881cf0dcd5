/*
 * Keeps a tree of browser items in step with the current context's model and turns the user's
 * actions on rows into commands for the context bridge. A new context enters through setContext:
 * beginItemChanges empties the change sets, a walk of the model reuses or makes items by ID,
 * selection, pictures and hover are settled, and endItemChanges hands the result to the outline.
 * Meanwhile the items report their changes back into those sets. Row actions leave the items as
 * they are; the tree follows when the next context comes in.
 */
#include "panels/core/KesBrowserController.h"

#include "commands/KesRenamer.h"
#include "editor/KesSystemEvent.h"
#include "foundation/WDMNotificationCenter.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerSelection.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "panels/core/KesBrowserOutline.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesBeepSink.h"

#include <algorithm>

namespace {

// The key of an item in the maps. A null object, or one without an identity, gives a null key.
KesRedovovIDPtr kesBrowserID(const KesObjectPtr &object)
{
    const auto identity = dynamic_cast<const KesRedovovIdentity *>(object.get());
    return identity ? identity->redovovID() : nullptr;
}

// Sublayers top-most first: the model keeps them bottom-most first.
std::vector<KesObjectPtr> kesTopMostFirst(const KesLayerArray &sublayers)
{
    return {sublayers.rbegin(), sublayers.rend()};
}

bool kesIsLayer(const KesObjectPtr &object) { return dynamic_cast<const KesLayer *>(object.get()) != nullptr; }
bool kesIsScene(const KesObjectPtr &object) { return dynamic_cast<const KesScene *>(object.get()) != nullptr; }

} // namespace

KesBrowserController::KesBrowserController() = default;

// The observation's callback holds a bare pointer to this controller, so it must be gone before
// the controller is.
KesBrowserController::~KesBrowserController() { WDMNotificationCenter::removeObserver(this); }

// The bridge is held weakly, so the previous one may already be gone and is then passed on as
// null. Taking the bridge away ends the observation but leaves the last tree in place.
void KesBrowserController::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    const std::shared_ptr<KesContextBridge> previous = m_contextBridge.lock();
    if (previous == bridge) return;
    m_contextBridge = bridge;
    // Without a bridge (the window going away) the browser follows nothing.
    if (!bridge) {
        WDMNotificationCenter::removeObserver(this);
        return;
    }
    KesContextBridgeChangeObservation(this, previous.get(), bridge.get(), [this](const KesNotification *) { contextDidChange(); });
}

void KesBrowserController::contextDidChange()
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    // A bridge that is gone or has no context of this kind leaves the present tree untouched,
    // rather than emptying it.
    if (const auto context = bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr) setContext(context);
}

// Rebuilds the tree for the context in one of two ways. When the last rebuild ran to its end, the
// present tree is built upon and unchanged branches are not walked; otherwise the whole tree is
// walked, still reusing items by ID. A context without a model leaves no root, and the former
// tree's items leave.
void KesBrowserController::setContext(const KesContextPtr &context)
{
    m_context = context;
    // Only the transition mode turns editing off; without a context or settings it stays on.
    m_allowsEditing = !context || !context->settings() || context->settings()->uiMode() != KesUIMode_Transition;
    // Read before beginItemChanges, which clears the flag.
    const bool buildsUpon = m_treeIsWhole;
    beginItemChanges();
    // Pictures of layers whose look changed are drawn again when asked for.
    m_thumbnailCache.setContext(context);

    m_isWholeRebuild = !buildsUpon;
    if (m_isWholeRebuild) {
        // Every item is taken again, or made, from the previous tree's.
        m_oldItemsForRedovovIDs = std::make_unique<ItemMap>(std::move(m_items));
        // A map that was moved from has no promised content, so a fresh one takes its place.
        m_items = ItemMap();
        m_items.reserve(m_oldItemsForRedovovIDs->size() + 16);
    } else {
        // Built upon, this map starts empty and receives just the items that leave.
        m_oldItemsForRedovovIDs = std::make_unique<ItemMap>();
    }
    const KesBrowserItemPtr previousRoot = m_rootItem;
    m_rootItem = context && context->model() ? getOrCreateBrowserItemForModelObject(context->model()) : nullptr;
    // Must wait for the end of the walk, since only then is it known which items were taken into
    // another list.
    if (!m_isWholeRebuild) dropItemsThatLeft(previousRoot);
    m_hasCurrentItems = true;
    reloadSelectionAndPictures();

    // The hover follows the canvas's outlines; an unchanged set marks nothing.
    reloadInterfaces();
    endItemChanges();
    m_treeIsWhole = true;
}

void KesBrowserController::setThumbnailScale(double scale)
{
    // A scale of zero or less is ignored, and an unchanged one does not cost a rebuild.
    if (scale <= 0 || scale == m_thumbnailCache.scale()) return;
    m_thumbnailCache.setScale(scale);
    // The same context again: every item takes its new picture, and only those rows change.
    if (const KesContextPtr context = m_context) setContext(context);
}

// Opens a round of changes that endItemChanges closes. The new context must be set already,
// because the selection is read from it here.
void KesBrowserController::beginItemChanges()
{
    ++m_itemChangeDepth;
    // A rebuild begun here and not ended by setContext leaves the tree to be built whole.
    m_treeIsWhole = false;
    // Lets go of the items that left in the round before. By now the sets of bare item pointers no
    // longer name them, as that round refreshed each set.
    m_oldItemsForRedovovIDs.reset();
    m_hasCurrentItems = false;
    m_createdItems.clear();
    m_placedItems.clear();
    m_itemsLeavingLists.clear();
    m_itemsWithDirtyName.clear();
    m_itemsWithDirtyThumbnail.clear();
    m_itemsWithDirtyIsHovered.clear();
    m_itemsWithDirtyIsSelected.clear();
    m_itemsWithDirtyIsVisible.clear();
    m_itemsWithDirtyIsLocked.clear();
    m_dirtySelectedOrder.clear();
    m_itemsNeedStructuralReload = false;
    // While this is set, expandItem and collapseItem do nothing, so rows the rebuild itself opens
    // or closes send no command.
    m_isMakingChanges = true;
    m_selectedObjectIDs.clear();
    m_selectedObjectOrder.clear();
    for (const KesObjectPtr &object : selectedModelObjects()) {
        const KesRedovovIDPtr key = kesBrowserID(object);
        // The set answers membership and the vector keeps the order, with a repeated ID entered
        // once.
        if (m_selectedObjectIDs.insert(key).second) m_selectedObjectOrder.push_back(key);
    }
}

// Finds the item for the object's ID, or makes one, and brings it and all below it up to date
// through its setters, which report what changed. An edit gives an object anew under the same ID,
// so the item, and with it the row, survives the edit. It may only run between beginItemChanges
// and endItemChanges, as the assertion on the old map demands.
KesBrowserItemPtr KesBrowserController::getOrCreateBrowserItemForModelObject(const KesObjectPtr &object)
{
    KES_ASSERT(m_oldItemsForRedovovIDs != nullptr, "self.oldItemsForRedovovIDs != nil");
    // Nearly every object is a layer: one kind test, then its own answers.
    const auto *layer = dynamic_cast<const KesLayer *>(object.get());
    const KesRedovovIDPtr key = layer ? layer->redovovID() : kesBrowserID(object);
    KesBrowserItemPtr item;
    if (m_isWholeRebuild) {
        // The previous tree's item is taken again if the ID was there before, so a whole rebuild
        // also keeps items.
        const auto old = m_oldItemsForRedovovIDs->find(key);
        item = old == m_oldItemsForRedovovIDs->end() ? nullptr : old->second;
        if (!item) item = KesBrowserItem::itemWithDelegate(this);
        m_items.insert_or_assign(key, item);
    } else if (const auto found = m_items.find(key); found != m_items.end()) {
        item = found->second;
        // The very object the item was built from: it and every item below
        // it show what they showed (the selection and pictures are settled apart).
        if (item->object() == object) return item;
    } else {
        item = KesBrowserItem::itemWithDelegate(this);
        // Remembered so that oldItemForID does not take this item for one of the previous tree.
        m_createdItems.insert(item.get());
        m_items.emplace(key, item);
    }

    if (m_isWholeRebuild) {
        std::vector<KesBrowserItemPtr> children;
        const auto addChild = [&](const KesObjectPtr &childObject) {
            KesBrowserItemPtr child = getOrCreateBrowserItemForModelObject(childObject);
            KES_ASSERT(child != item, "child != item");
            // The parent owns its children through their list; the link back is a bare pointer and
            // is set again whenever a list is built.
            child->setParent(item.get());
            children.push_back(std::move(child));
        };
        if (layer) {
            // Top-most first: the model keeps them bottom-most first.
            children.reserve(layer->sublayers().size());
            for (auto sublayer = layer->sublayers().rbegin(); sublayer != layer->sublayers().rend(); ++sublayer) addChild(*sublayer);
        } else {
            for (const KesObjectPtr &childObject : childrenOfModelObject(object)) addChild(childObject);
        }
        item->setChildren(std::move(children));
    } else {
        // Must come before setObject below: it compares the new sublayers with those of the object
        // the item still holds. With the new object already set, every sublayer would look
        // unchanged.
        takeChildrenKeepingTheSame(item, object, layer);
    }

    item->setName(layer ? layer->displayName() : nameOfModelObject(object));
    // Only a row drawn before has a picture to keep up to date; the others get theirs when drawn.
    if (item->thumbnail())
        item->setThumbnail(layer ? thumbnailOfLayer(std::static_pointer_cast<const KesLayer>(object)) : thumbnailOfModelObject(object));
    item->setObject(object);
    // Built upon, this would miss the items the walk returns early, so reloadSelectionAndPictures
    // settles the selection for all of them instead.
    if (m_isWholeRebuild) item->setIsSelected(m_selectedObjectIDs.count(key) != 0);
    // A scene or the model has no such states of its own here and counts as visible and locked.
    item->setIsVisible(layer ? layer->isVisible() : true);
    item->setIsLocked(layer ? layer->isLocked() : true);
    return item;
}

// Updates the child items and replaces the list only if it differs from the previous one. Nothing
// is copied up to the first difference. From A, B, C to A, D, B, C the lists part at place 1: A is
// copied, then D, B and C are added. If B's object is merely a new one under the same ID, its item
// is updated but the list stays.
void KesBrowserController::takeChildrenKeepingTheSame(const KesBrowserItemPtr &item, const KesObjectPtr &object, const KesLayer *layer)
{
    // Read by index: the walk below changes other items' lists, never this one's.
    const std::vector<KesBrowserItemPtr> &previous = item->children();
    std::vector<KesBrowserItemPtr> children;
    bool same = true; // the children so far are the previous list's, place by place
    std::size_t index = 0;
    const auto take = [&](const KesObjectPtr &childObject, std::size_t count) {
        // Counts every child, kept or new, so that it is both the place in the previous list and,
        // at the end, the new length.
        const std::size_t at = index++;
        // At its place and built from this very object: nothing below it changed.
        if (same && at < previous.size() && previous[at]->object() == childObject) return;
        KesBrowserItemPtr child = getOrCreateBrowserItemForModelObject(childObject);
        KES_ASSERT(child != item, "child != item");
        // The object is new but its item sits where it did, so the item has been updated and the
        // list still matches.
        if (same && at < previous.size() && previous[at] == child) return;
        if (same) {
            same = false;
            children.reserve(count);
            // The place is at most the previous length, because all earlier ones matched. When a
            // child is added at the end it equals that length and the whole list is copied.
            children.assign(previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(at));
        }
        child->setParent(item.get());
        children.push_back(std::move(child));
    };
    // A layer's or a scene's rows are its (root's) sublayers, top-most first.
    const auto sublayersShown = [](const KesObject *shown) -> const KesLayerArray * {
        if (const auto *asLayer = dynamic_cast<const KesLayer *>(shown)) return &asLayer->sublayers();
        if (const auto *asScene = dynamic_cast<const KesScene *>(shown)) return asScene->rootLayer() ? &asScene->rootLayer()->sublayers() : nullptr;
        return nullptr;
    };
    if (const KesLayerArray *shown = sublayersShown(layer ? layer : object.get())) {
        const KesLayerArray &sublayers = *shown;
        // The items' list was built from the layer or scene the item still
        // holds: a sublayer that is the one at its place there has its item at
        // its place, built from it. Comparing the two lists of layers place by
        // place leaves the thousands of items an edit kept unread (a drag step
        // replaces one of a scene's cards).
        const KesLayerArray *built = sublayersShown(item->object().get());
        // The three lengths must agree for one index to mean the same place in all of them. With 4
        // sublayers, index 3 is place 0 in the items' list; after a removal that would no longer
        // hold, and each sublayer goes through take instead.
        if (built && (built->size() != sublayers.size() || previous.size() != sublayers.size())) built = nullptr;
        // Runs from the last index down to 0, which gives top-most first; testing before the
        // decrement keeps the unsigned index from wrapping, also for an empty list.
        for (std::size_t i = sublayers.size(); i-- > 0;) {
            // Once the lists have parted the shortcut is closed, since every further child must be
            // added to the new list.
            if (same && built && (*built)[i] == sublayers[i]) {
                // Without this step the places of the following sublayers, and the length test
                // below, would be off.
                ++index;
                continue;
            }
            take(sublayers[i], sublayers.size());
        }
    } else {
        const std::vector<KesObjectPtr> objects = childrenOfModelObject(object);
        for (const KesObjectPtr &childObject : objects) take(childObject, objects.size());
    }
    // Same items and same length: setChildren is not called, so this list causes no reload of the
    // outline.
    if (same && index == previous.size()) return;
    // The tail is gone.
    if (same) children.assign(previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(std::min(index, previous.size())));
    for (const KesBrowserItemPtr &child : children) m_placedItems.insert(child.get());
    // These are only candidates. A layer moved to another parent may be placed there later in the
    // walk, and dropItemAndDescendants checks that again.
    for (const KesBrowserItemPtr &child : previous)
        if (!m_placedItems.count(child.get())) m_itemsLeavingLists.push_back(child);
    // Has to be last, because the previous list was read by reference from this very item.
    item->setChildren(std::move(children));
}

void KesBrowserController::dropItemsThatLeft(const KesBrowserItemPtr &previousRoot)
{
    // A model with another ID, or none at all, has a different root item, and the former one
    // leaves with what is below it.
    if (previousRoot && previousRoot != m_rootItem) m_itemsLeavingLists.push_back(previousRoot);
    // Each is held here until its turn, and by the old map after it.
    const std::vector<KesBrowserItemPtr> leaving = std::move(m_itemsLeavingLists);
    m_itemsLeavingLists.clear();
    for (const KesBrowserItemPtr &item : leaving) dropItemAndDescendants(*item);
}

// Moves an item and its branch from the current map to the old one. A child that was taken into
// another list stops the descent there, so a layer pulled out of a deleted group stays.
void KesBrowserController::dropItemAndDescendants(KesBrowserItem &item)
{
    // Taken into another list this time: it stays, with all it holds.
    if (m_placedItems.count(&item) || &item == m_rootItem.get()) return;
    const KesRedovovIDPtr key = kesBrowserID(item.object());
    const auto found = m_items.find(key);
    // The ID may be unknown or belong to a different item by now, and that one must not be
    // removed.
    if (found == m_items.end() || found->second.get() != &item) return;
    // Keeps the item alive for the rest of the round, as the sets of selected, pictured, hovered
    // and collapsed items may still hold its bare pointer and are read after this.
    m_oldItemsForRedovovIDs->insert_or_assign(key, found->second);
    m_items.erase(found);
    for (const KesBrowserItemPtr &child : item.children()) dropItemAndDescendants(*child);
}

// Both the ID and the pointer must match, so an item whose ID has passed to another one is not in
// the tree. The item is read here, so it must still be alive.
bool KesBrowserController::isInTree(const KesBrowserItem *item) const
{
    if (!item) return false;
    const auto found = m_items.find(kesBrowserID(item->object()));
    return found != m_items.end() && found->second.get() == item;
}

// The item that stood for the ID before this round, or null if there was none.
KesBrowserItem *KesBrowserController::oldItemForID(const KesRedovovIDPtr &key) const
{
    if (const auto old = m_oldItemsForRedovovIDs->find(key); old != m_oldItemsForRedovovIDs->end()) return old->second.get();
    // Built upon, the previous tree's items are those still in it that this rebuild did not make.
    if (m_isWholeRebuild) return nullptr;
    const auto found = m_items.find(key);
    return found != m_items.end() && !m_createdItems.count(found->second.get()) ? found->second.get() : nullptr;
}

// Settles what the walk may have skipped. It needs the finished map, so it follows the walk and
// the dropping of items.
void KesBrowserController::reloadSelectionAndPictures()
{
    ItemSet selected;
    // A selected object without an item, such as one in a scene that is not shown, is passed over.
    for (const KesRedovovIDPtr &key : m_selectedObjectOrder)
        if (const auto found = m_items.find(key); found != m_items.end()) {
            found->second->setIsSelected(true);
            selected.insert(found->second.get());
        }
    // Items that left the tree keep what they showed, as rows no longer shown.
    for (KesBrowserItem *item : m_selectedItems)
        if (!selected.count(item) && isInTree(item)) item->setIsSelected(false);
    m_selectedItems = std::move(selected);

    // Built whole, the walk has already given every item with a picture its new one.
    const std::vector<KesBrowserItem *> pictured(m_picturedItems.begin(), m_picturedItems.end());
    // Walks a copy, because setThumbnail reports back to browserItemDidChangeThumbnail, which
    // changes the set itself.
    for (KesBrowserItem *item : pictured) {
        if (!isInTree(item)) m_picturedItems.erase(item);
        else if (!m_isWholeRebuild) item->setThumbnail(thumbnailOfModelObject(item->object()));
    }
}

std::vector<KesObjectPtr> KesBrowserController::childrenOfModelObject(const KesObjectPtr &object) const
{
    if (const auto model = kes_cast<KesModel>(object)) {
        // The tree shows a scene only when exactly one is selected; with none or several the root
        // has no children.
        if (model->selectedScenes().size() != 1) return {};
        return {model->selectedScenes().front()};
    }
    // The root layer gets no row of its own: its sublayers hang directly under the scene. Code
    // that goes from rows to navigators therefore has to step through the root layer.
    if (const auto scene = kes_cast<KesScene>(object)) return scene->rootLayer() ? kesTopMostFirst(scene->rootLayer()->sublayers()) : std::vector<KesObjectPtr>{};
    if (const auto layer = kes_cast<KesLayer>(object)) return kesTopMostFirst(layer->sublayers());
    return {};
}

QString KesBrowserController::nameOfModelObject(const KesObjectPtr &object) const
{
    if (const auto layer = kes_cast<KesLayer>(object)) return layer->displayName();
    if (kes_cast<KesSceneTransition>(object)) return KesSceneTransition::visibleName();
    if (const auto scene = kes_cast<KesScene>(object)) return scene->name();
    if (kes_cast<KesModel>(object)) return QStringLiteral("MODEL");
    return {};
}

// Draws the picture on first request. From then on the item counts as pictured and each rebuild
// renews it, so rows never drawn cost nothing. A group has none, and its answer stays null.
ns::ImagePtr KesBrowserController::thumbnailForItem(KesBrowserItem *item)
{
    if (!item || !item->object()) return nullptr;
    if (!item->thumbnail()) item->setThumbnail(thumbnailOfModelObject(item->object()));
    return item->thumbnail();
}

ns::ImagePtr KesBrowserController::thumbnailOfLayer(const KesLayerPtr &layer)
{
    return layer->kind() == KesLayerKind_Group ? nullptr : m_thumbnailCache.thumbnailForLayer(layer);
}

ns::ImagePtr KesBrowserController::thumbnailOfModelObject(const KesObjectPtr &object)
{
    if (const auto layer = kes_cast<KesLayer>(object)) return thumbnailOfLayer(layer);
    // A scene is pictured by its root layer.
    if (const auto scene = kes_cast<KesScene>(object)) return m_thumbnailCache.thumbnailForLayer(scene->rootLayer());
    return nullptr;
}

// What counts as selected depends on the deepest edited layer. Without one it is the selected
// scenes; a layer whose content is edited stands for itself; otherwise its selected sublayers
// count. A root layer with no selected sublayer falls back to the scenes, while for another layer
// the result is then empty.
std::vector<KesObjectPtr> KesBrowserController::selectedModelObjects() const
{
    const KesModelPtr model = m_context ? m_context->model() : nullptr;
    if (!model) return {};
    std::vector<KesObjectPtr> scenes(model->selectedScenes().begin(), model->selectedScenes().end());
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(model)->navigatorToDeepestEditedLayer();
    if (!edited) return scenes;
    const KesLayerPtr &layer = edited->layer();
    if (layer->isContentEdited()) return {layer};
    if (layer->selectedSublayers().empty() && layer->kind() == KesLayerKind_Root) return scenes;
    return {layer->selectedSublayers().begin(), layer->selectedSublayers().end()};
}

// Closes the round: works out which rows changed their collapsed state, updates the outline, and
// sets the selected rows last, when the row numbers are those of the updated outline.
void KesBrowserController::endItemChanges()
{
    KES_ASSERT(m_itemChangeDepth == 1, "self.itemChangeDepth == 1");
    KES_ASSERT(m_itemChangeDepth > 0, "self.itemChangeDepth > 0");
    if (--m_itemChangeDepth > 0) return;

    // The collapsed rows: the tree's layers whose IDs the settings hold, found from those IDs.
    ItemSet collapsed;
    const ns::SetPtr collapsedIDs = m_context && m_context->settings() ? m_context->settings()->collapsedLayersRedovovIDs() : nullptr;
    if (collapsedIDs)
        collapsedIDs->forEach([&](const KesObjectPtr &object) {
            // The settings may hold IDs of layers that are not in this tree; those are skipped.
            const auto found = m_items.find(std::dynamic_pointer_cast<const KesRedovovID>(object));
            if (found == m_items.end() || !kesIsLayer(found->second->object())) return;
            // The settings' own test of membership decides, as for every layer.
            if (collapsedIDs->containsObject(kesBrowserID(found->second->object()).get())) collapsed.insert(found->second.get());
        });
    m_itemsWithDirtyIsCollapsed.clear();
    // Only the difference is passed on. If A and B were collapsed and now B and C are, then C is
    // to be closed and A opened, and B is left alone.
    for (KesBrowserItem *item : collapsed)
        if (!m_collapsedItems.count(item)) m_itemsWithDirtyIsCollapsed.insert(item);
    for (KesBrowserItem *item : m_collapsedItems)
        if (!collapsed.count(item) && isInTree(item)) m_itemsWithDirtyIsCollapsed.insert(item);
    m_collapsedItems = collapsed;

    if (m_outline) {
        // New items or changed child lists call for a full reload, and the row by row updates are
        // then skipped.
        if (m_itemsNeedStructuralReload) {
            m_outline->reloadData();
        } else {
            // Joined into one set so that a row with several changes is updated once.
            ItemSet dirty;
            for (const ItemSet *set : {&m_itemsWithDirtyName, &m_itemsWithDirtyThumbnail, &m_itemsWithDirtyIsHovered, &m_itemsWithDirtyIsSelected, &m_itemsWithDirtyIsVisible,
                                       &m_itemsWithDirtyIsLocked})
                dirty.insert(set->begin(), set->end());
            // Items that left the tree, or that have no row at present, are passed over.
            for (KesBrowserItem *item : dirty)
                if (isInTree(item) && m_outline->rowForItem(item) >= 0) m_outline->updateExistingRowOfItem(item);
            for (KesBrowserItem *item : m_itemsWithDirtyIsCollapsed) {
                // The outline's own state is asked as well, so a row already as wanted is not
                // touched.
                const bool shouldCollapse = m_collapsedItems.count(item) != 0;
                if (shouldCollapse && m_outline->isItemExpanded(item)) m_outline->collapseItem(item);
                if (!shouldCollapse && !m_outline->isItemExpanded(item)) m_outline->expandItem(item);
            }
        }
    }

    KES_ASSERT(m_oldItemsForRedovovIDs != nullptr, "self.oldItemsForRedovovIDs != nil");
    // The rows start from the selected IDs that had an item before this round and are then
    // corrected by the reported changes. An item made in this round can enter only through those
    // reports. If A at row 2 stayed selected and B was just made at row 4, the first loop gives 2
    // and the second adds 4.
    std::vector<long> rows;
    const auto addRow = [&](KesBrowserItem *item) {
        const long row = m_outline && item ? m_outline->rowForItem(item) : -1;
        // Both loops may name the same row, which must be listed once.
        if (row >= 0 && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    };
    for (const KesRedovovIDPtr &key : m_selectedObjectOrder) addRow(oldItemForID(key));
    for (KesBrowserItem *item : m_dirtySelectedOrder) {
        if (!isInTree(item)) continue;
        if (item->isSelected()) {
            addRow(item);
        } else if (m_outline) {
            // An item without a row gives -1, which is never in the list, so nothing is removed.
            const long row = m_outline->rowForItem(item);
            rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
        }
    }
    std::sort(rows.begin(), rows.end());
    // selectItems returns at once while this is set, so selecting the rows here does not send a
    // selection command back.
    m_isReloadingSelection = true;
    if (m_outline) m_outline->selectRows(rows);
    m_isReloadingSelection = false;
    m_isMakingChanges = false;
}

// Takes the hovered rows from the outline and selection gizmos among the context's interfaces. The
// items are looked up by ID, so the tree must already be the new one.
void KesBrowserController::reloadInterfaces()
{
    KES_ASSERT(m_hasCurrentItems, "self.currentItemsForRedovovIDs != nil");
    ItemSet hovered;
    if (m_context && m_context->interfaces())
        for (const KesInterfacePtr &interface : *m_context->interfaces()) {
            KesObjectPtr object;
            if (const auto outline = dynamic_cast<const KesGizmo_LayerOutline *>(interface.get())) {
                if (const auto navigator = outline->layerNavigator()) object = navigator->layer();
            } else if (const auto selection = dynamic_cast<const KesGizmo_LayerSelection *>(interface.get())) {
                if (const auto navigator = selection->layerNavigator()) object = navigator->layer();
            } else if (const auto sceneOutline = dynamic_cast<const KesGizmo_SceneOutline *>(interface.get())) {
                if (const auto navigator = sceneOutline->sceneNavigator()) object = navigator->scene();
            }
            if (!object) continue;
            // An outlined object without an item in the tree marks nothing.
            if (const auto item = m_items.find(kesBrowserID(object)); item != m_items.end())
                hovered.insert(item->second.get());
        }
    setHoveredItems(hovered);
}

// Clears the marks that are gone before setting the new ones. Items that left the tree may still
// be in the old set; the old map keeps them alive for this.
void KesBrowserController::setHoveredItems(const ItemSet &items)
{
    if (items == m_hoveredItems) return;
    for (KesBrowserItem *item : m_hoveredItems)
        if (!items.count(item)) item->setIsHovered(false);
    for (KesBrowserItem *item : items) item->setIsHovered(true);
    m_hoveredItems = items;
}

// Tells whether a picture is to be expected without drawing it, by the same rule as
// thumbnailOfLayer: groups have none.
bool KesBrowserController::hasThumbnail(const KesObjectPtr &object)
{
    if (const auto layer = kes_cast<KesLayer>(object)) return layer->kind() != KesLayerKind_Group;
    return kesIsScene(object);
}

// ---- the data source

long KesBrowserController::numberOfChildrenOfItem(const KesBrowserItem *item) const
{
    // A null item stands for the invisible root, as in childOfItem. Without a root there are no
    // children.
    if (!item) item = m_rootItem.get();
    return item ? static_cast<long>(item->children().size()) : 0;
}

KesBrowserItem *KesBrowserController::childOfItem(long index, const KesBrowserItem *item) const
{
    if (!item) item = m_rootItem.get();
    KES_ASSERT(item && index >= 0 && index < static_cast<long>(item->children().size()), "index < children.count");
    return item->children()[static_cast<std::size_t>(index)].get();
}

// Climbs from the item to the root and then descends the same path from the current model, one
// navigator per step. A null item gives the model's navigator. The result is null without a model,
// for an item with no row in the outline, or when a step cannot be followed, so callers have to
// test it.
KesNavigatorPtr KesBrowserController::navigatorToItem(const KesBrowserItem *item) const
{
    const KesModelPtr model = m_context ? m_context->model() : nullptr;
    if (!model) return nullptr;
    KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(model);
    if (!item) return modelNavigator;
    if (m_outline && m_outline->rowForItem(item) < 0) return nullptr;

    std::vector<const KesBrowserItem *> path;
    for (const KesBrowserItem *step = item; step; step = step->parent()) path.push_back(step);
    std::reverse(path.begin(), path.end());

    KesNavigatorPtr navigator = modelNavigator;
    for (const KesBrowserItem *step : path) {
        if (!navigator) return nullptr;
        // The descent already starts at the model.
        if (kes_cast<KesModel>(step->object())) continue;
        if (const auto scene = kes_cast<KesScene>(step->object())) {
            const auto models = std::dynamic_pointer_cast<const KesModelNavigator>(navigator);
            navigator = models ? models->navigatorToScene(scene.get()) : nullptr;
        } else if (const auto layer = kes_cast<KesLayer>(step->object())) {
            KesLayerNavigatorPtr parent = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator);
            // The layer under a scene row is a sublayer of the scene's root layer, so the path
            // passes through that layer although it has no item.
            if (const auto sceneNavigator = std::dynamic_pointer_cast<const KesSceneNavigator>(navigator)) parent = sceneNavigator->navigatorToRootLayer();
            navigator = parent ? KesNavigatorPtr(parent->navigatorToSublayer(layer)) : nullptr;
        } else {
            return nullptr;
        }
    }
    return navigator;
}

// ---- actions

void KesBrowserController::send(long command, KesObjectPtr data)
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    // Without a bridge the command is dropped silently.
    if (!bridge) return;
    const KesMutableSystemEventPtr event = data ? KesSystemEvent::eventWithCommand(command, std::move(data)) : KesSystemEvent::eventWithCommand(command);
    bridge->processEventStream(event->stream());
}

// Sends the outline's selection as a command chosen by the first object: none deselects
// everything, a scene selects scenes, anything else selects layers.
void KesBrowserController::selectItems(const std::vector<KesBrowserItem *> &items)
{
    if (m_isReloadingSelection) return;
    std::vector<KesObjectPtr> objects;
    for (KesBrowserItem *item : items)
        if (item && item->object()) objects.push_back(item->object());
    if (objects.empty()) {
        send(KesCommand_DeselectEverything);
    } else if (kesIsScene(objects.front())) {
        send(KesCommand_SelectScenes, ns::Set::setWithObjects(objects));
    } else {
        // Only the first row's parent goes along, so the rows are expected to be siblings, as
        // simultaneouslySelectableItems keeps them. Without a navigator the entry is left out.
        const KesNavigatorPtr navigator = navigatorToItem(items.front());
        ns::MutableDictionaryPtr data = ns::MutableDictionary::dictionary();
        data->setObject(ns::Set::setWithObjects(objects), QStringLiteral("selectedLayers"));
        if (navigator && navigator->parent()) data->setObject(navigator->parent(), QStringLiteral("parentNavigator"));
        send(KesCommand_SelectLayers, data);
    }
    if (m_outline) m_outline->hoverItemUnderMouseOnlyIfSelected(true);
}

void KesBrowserController::hoverItem(KesBrowserItem *item)
{
    if (!item) {
        // The command without data ends the hover.
        send(KesCommand_HoverWithCommand);
        return;
    }
    // The row is already the only one hovered, so moving the mouse within it sends nothing more.
    if (m_hoveredItems.size() == 1 && m_hoveredItems.count(item)) return;
    const KesNavigatorPtr navigator = navigatorToItem(item);
    if (!navigator) return;
    ns::MutableDictionaryPtr data = ns::MutableDictionary::dictionary();
    data->setObject(navigator, QStringLiteral("navigator"));
    send(KesCommand_HoverWithCommand, data);
}

void KesBrowserController::expandItem(KesBrowserItem *item)
{
    // Also called for rows the rebuild opens itself, which must not be written back to the
    // settings.
    if (m_isMakingChanges || !item || !kesIsLayer(item->object()) || !m_context || !m_context->settings()) return;
    const ns::SetPtr current = m_context->settings()->collapsedLayersRedovovIDs();
    // The context's set is copied and the copy sent whole as the new value. Without a set an empty
    // one is the start.
    const ns::MutableSetPtr ids = current ? current->mutableCopy() : ns::MutableSet::set();
    if (const KesRedovovIDPtr id = kesBrowserID(item->object())) ids->removeObject(id.get());
    send(KesCommand_ChangeCollapsedLayers, ids);
}

// The counterpart of expandItem: the ID is added to the copy instead of removed. Adding one that
// is already there changes nothing.
void KesBrowserController::collapseItem(KesBrowserItem *item)
{
    if (m_isMakingChanges || !item || !kesIsLayer(item->object()) || !m_context || !m_context->settings()) return;
    const ns::SetPtr current = m_context->settings()->collapsedLayersRedovovIDs();
    const ns::MutableSetPtr ids = current ? current->mutableCopy() : ns::MutableSet::set();
    if (const KesRedovovIDPtr id = kesBrowserID(item->object())) ids->addObject(id);
    send(KesCommand_ChangeCollapsedLayers, ids);
}

void KesBrowserController::deleteSelection()
{
    // With editing off, a beep answers in place of the command, if a beep sink is installed.
    if (!m_allowsEditing) {
        if (const auto beeps = KesInstalled<KesBeepSink>::current()) beeps->beep();
        return;
    }
    send(KesCommand_Delete);
}

void KesBrowserController::showContextualMenu() { send(KesCommand_ShowContextualMenuForSceneEditorSelection); }

void KesBrowserController::forwardKeyDownEvent(const KesPlatformEvent &event)
{
    if (const auto delegate = m_delegate.lock()) delegate->browserControllerWantsToForwardKeyDownEvent(*this, event);
}

bool KesBrowserController::isNameEditableForItem(const KesBrowserItem *) const { return m_allowsEditing; }

void KesBrowserController::nameForItemHasChangedTo(KesBrowserItem *item, const QString &name)
{
    // The item keeps its old name here; the renamer gets the navigator and the bridge, and the row
    // takes its name from the model at the next rebuild. Without an outline there is no window for
    // a sheet.
    if (const KesNavigatorPtr navigator = navigatorToItem(item))
        KesRenamer::renameNavigator(navigator, name, m_contextBridge.lock(), m_outline ? m_outline->windowForSheet() : nullptr);
}

void KesBrowserController::isVisibleForItemHasChangedTo(KesBrowserItem *item, bool isVisible)
{
    // An item that can no longer be reached in the model is ignored. The item's own flag is not
    // set here but comes back with the next context.
    const KesNavigatorPtr navigator = navigatorToItem(item);
    if (!navigator) return;
    ns::MutableDictionaryPtr data = ns::MutableDictionary::dictionary();
    data->setObject(navigator, QStringLiteral("navigator"));
    data->setObject(ns::num(isVisible), QStringLiteral("isVisible"));
    send(KesCommand_ChangeIsVisible, data);
    if (m_outline) m_outline->hoverItemUnderMouseOnlyIfSelected(false);
}

void KesBrowserController::isLockedForItemHasChangedTo(KesBrowserItem *item, bool isLocked)
{
    const KesNavigatorPtr navigator = navigatorToItem(item);
    if (!navigator) return;
    ns::MutableDictionaryPtr data = ns::MutableDictionary::dictionary();
    data->setObject(navigator, QStringLiteral("navigator"));
    data->setObject(ns::num(isLocked), QStringLiteral("isLocked"));
    send(KesCommand_ChangeIsLocked, data);
    if (m_outline) m_outline->hoverItemUnderMouseOnlyIfSelected(false);
}

// ---- the items' reports

void KesBrowserController::browserItemDidCreate(KesBrowserItem &) { m_itemsNeedStructuralReload = true; }
// A single such report is enough for a full reload; beginItemChanges clears the flag again.
void KesBrowserController::browserItemDidChangeChildren(KesBrowserItem &) { m_itemsNeedStructuralReload = true; }
void KesBrowserController::browserItemDidChangeName(KesBrowserItem &item) { m_itemsWithDirtyName.insert(&item); }
void KesBrowserController::browserItemDidChangeThumbnail(KesBrowserItem &item)
{
    // A picture first drawn between two rebuilds is noted here too, but beginItemChanges empties
    // this set before it is read, so it causes no extra row update.
    m_itemsWithDirtyThumbnail.insert(&item);
    // The items whose pictures each rebuild keeps up to date.
    if (item.thumbnail()) m_picturedItems.insert(&item);
    else m_picturedItems.erase(&item);
}
void KesBrowserController::browserItemDidChangeIsHovered(KesBrowserItem &item) { m_itemsWithDirtyIsHovered.insert(&item); }
void KesBrowserController::browserItemDidChangeIsSelected(KesBrowserItem &item)
{
    // Each item is listed once, at its first report. endItemChanges reads the item's final state,
    // so one that was switched on and off again is treated as not selected.
    if (m_itemsWithDirtyIsSelected.insert(&item).second) m_dirtySelectedOrder.push_back(&item);
}
void KesBrowserController::browserItemDidChangeIsVisible(KesBrowserItem &item) { m_itemsWithDirtyIsVisible.insert(&item); }
void KesBrowserController::browserItemDidChangeIsLocked(KesBrowserItem &item) { m_itemsWithDirtyIsLocked.insert(&item); }
