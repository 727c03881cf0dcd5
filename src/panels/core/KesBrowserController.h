#pragma once
// The layer browser's controller. It never edits the model: it mirrors the
// context of its bridge into a tree of KesBrowserItem (the model as the
// invisible root, the one selected scene, its layers top-most first), keeps
// one item per logical object across contexts (keyed by redovovID), tells the
// outline only what changed, and turns every action of the rows into a
// command event sent back through the bridge. The command's new context
// comes back, synchronously, as the next rebuild.
//
// A rebuild opens a change bracket: every item reports real changes of its
// attributes into the dirty sets, and the flush reloads the outline only when
// an item was created or a children list changed; otherwise it refreshes the
// shown rows of dirty items alone. While the bracket is open the outline's
// own expand and collapse notifications send nothing, and while the
// controller selects rows the outline's selection change sends nothing.
//
// A rebuild costs what the edit changed. The model shares every unchanged
// object between contexts, and an item whose object is the very one it was
// last built from shows what it showed, and so does every item below it:
// such a subtree is kept as it is. Only the items of new objects are built
// again (a drag step: the moved layer and the layers above it), and a
// children list is compared place by place. What does not follow from the
// object alone is settled apart, over the few items it concerns: the
// selection over the selected items, the pictures over the items that show
// one, the collapsed rows over the collapsed IDs. The first context, and the
// one after a rebuild that did not end, build the whole tree.

#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "export/KesLayerThumbnailCache.h"
#include "panels/core/KesBrowserEyeViewDelegate.h"
#include "panels/core/KesBrowserItem.h"
#include "platform/ui/KesPlatformEvent.h"

#include "foundation/KesUniversalID.h"

#include <unordered_map>
#include <QtCore/QString>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class KesBrowserController;
class KesBrowserOutline;
class KesLayer;
class KesModel;
class KesPasteboard;
class KesNavigator;
using KesNavigatorPtr = std::shared_ptr<const KesNavigator>;

class KesBrowserControllerDelegate {
public:
    virtual ~KesBrowserControllerDelegate() = default;
    // A key press the browser does not use.
    virtual void browserControllerWantsToForwardKeyDownEvent(KesBrowserController &controller, const KesPlatformEvent &event) = 0;
};

// A drag of browser rows: the dragged objects' parent, in a model in which
// exactly those objects are selected (the layers' parent layer, or the model
// for scenes), as the drop reads it.
struct KesBrowserDrag {
    KesNavigatorPtr sourceNavigator;
    bool isScenes = false;
    // The model in which the dragged objects are selected (none for a drag read from a pasteboard).
    std::shared_ptr<const KesModel> model;
};

enum class KesBrowserDragOperation { None = 0, Copy = 1, Move = 16 };

class KesBrowserController final : public KesBrowserItemDelegate, public KesBrowserEyeViewDelegate {
public:
    using ItemSet = std::unordered_set<KesBrowserItem *>;

    KesBrowserController();
    ~KesBrowserController() override;
    KesBrowserController(const KesBrowserController &) = delete;
    KesBrowserController &operator=(const KesBrowserController &) = delete;

    // ---- following the document
    // Held weakly; moves the observation to the new bridge and rebuilds at once.
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    std::shared_ptr<KesContextBridge> contextBridge() const { return m_contextBridge.lock(); }
    void setDelegate(const std::shared_ptr<KesBrowserControllerDelegate> &delegate) { m_delegate = delegate; }
    // The outline the controller tells of changes; not owned.
    void setBrowserView(KesBrowserOutline *outline) { m_outline = outline; }
    void contextDidChange();
    void setContext(const KesContextPtr &context);
    const KesContextPtr &context() const { return m_context; }
    bool allowsEditing() const { return m_allowsEditing; }

    // ---- the tree, as the outline's data source reads it
    KesBrowserItem *rootItem() const { return m_rootItem.get(); }
    long numberOfChildrenOfItem(const KesBrowserItem *item) const;
    KesBrowserItem *childOfItem(long index, const KesBrowserItem *item) const;
    bool isItemExpandable(const KesBrowserItem *item) const { return numberOfChildrenOfItem(item) > 0; }
    bool browserItemIsCollapsed(const KesBrowserItem *item) const { return m_collapsedItems.count(const_cast<KesBrowserItem *>(item)) != 0; }
    const ItemSet &hoveredItems() const { return m_hoveredItems; }
    // A KesSceneNavigator for the scene row, a KesLayerNavigator for a layer
    // row, the model's navigator for none; null for an item without a row.
    KesNavigatorPtr navigatorToItem(const KesBrowserItem *item) const;

    // Whether the object's row shows a picture: every layer but a group, and
    // the scene (its root layer's).
    static bool hasThumbnail(const KesObjectPtr &object);
    // The rows' pictures, kept while their layers look the same.
    const KesLayerThumbnailCache &thumbnailCache() const { return m_thumbnailCache; }
    // The backing scale the rows are shown at: the layers' pictures are drawn
    // again at it, and the rows that show them refreshed.
    void setThumbnailScale(double scale);
    // The picture of the item's row, drawn when the row is first drawn: a
    // scene of 10,000 layers shows a few dozen rows, and only those cost a
    // picture. Null for a row without one.
    ns::ImagePtr thumbnailForItem(KesBrowserItem *item);

    // ---- actions of the rows
    void selectItems(const std::vector<KesBrowserItem *> &items);
    void hoverItem(KesBrowserItem *item);
    void expandItem(KesBrowserItem *item);
    void collapseItem(KesBrowserItem *item);
    void deleteSelection();
    void showContextualMenu();
    void forwardKeyDownEvent(const KesPlatformEvent &event);
    bool isNameEditableForItem(const KesBrowserItem *item) const;
    void nameForItemHasChangedTo(KesBrowserItem *item, const QString &name);
    void isVisibleForItemHasChangedTo(KesBrowserItem *item, bool isVisible) override;
    void isLockedForItemHasChangedTo(KesBrowserItem *item, bool isLocked) override;

    // ---- drag and drop (the child index counts from the top; -1 is onto the item)
    // The items that may be selected together: those sharing the parent of
    // the priority item, or without one of the first selected item (the
    // top-level items when none is selected).
    static std::vector<KesBrowserItem *> simultaneouslySelectableItems(const std::vector<KesBrowserItem *> &items, const KesBrowserItem *priorityItem);
    // Nothing when no drag starts: editing refused, or no layer parent.
    std::optional<KesBrowserDrag> writeItems(const std::vector<KesBrowserItem *> &items);
    // The same drag written to the pasteboard as a scenes or layers pack, in
    // the context with the drag's model; false when no drag starts.
    bool writeItemsToPasteboard(const std::vector<KesBrowserItem *> &items, KesPasteboard &pasteboard);
    // The drag a pasteboard carries: its layers pack, else its scenes pack.
    // Nothing when it holds neither (a damaged or foreign pack reads as
    // none), so such a drop is refused.
    static std::optional<KesBrowserDrag> dragOnPasteboard(const KesPasteboard &pasteboard);
    // A copy with Alt or from another browser, else a move; none where the
    // rows cannot land.
    KesBrowserDragOperation validateDrop(const KesBrowserDrag &drag, bool fromThisView, bool optionPressed, KesBrowserItem *target,
                                         long childIndex) const;
    // Sends 11 or 12; false when the drop was not taken.
    bool acceptDrop(const KesBrowserDrag &drag, bool fromThisView, bool optionPressed, KesBrowserItem *target, long childIndex);

    // ---- KesBrowserItemDelegate
    void browserItemDidCreate(KesBrowserItem &item) override;
    void browserItemDidChangeChildren(KesBrowserItem &item) override;
    void browserItemDidChangeName(KesBrowserItem &item) override;
    void browserItemDidChangeThumbnail(KesBrowserItem &item) override;
    void browserItemDidChangeIsHovered(KesBrowserItem &item) override;
    void browserItemDidChangeIsSelected(KesBrowserItem &item) override;
    void browserItemDidChangeIsVisible(KesBrowserItem &item) override;
    void browserItemDidChangeIsLocked(KesBrowserItem &item) override;

    // ---- the steps of a rebuild, which `setContext` runs in this order:
    // begin, the items of the tree, the hovered rows, end. Out of that order
    // each stops at its assertion.
    void beginItemChanges();
    KesBrowserItemPtr getOrCreateBrowserItemForModelObject(const KesObjectPtr &object);
    void reloadInterfaces();
    void endItemChanges();

private:
    std::vector<KesObjectPtr> childrenOfModelObject(const KesObjectPtr &object) const;
    // The children of an item built again, when only some of its objects are
    // new: the list is kept when it comes out the same, item for item.
    void takeChildrenKeepingTheSame(const KesBrowserItemPtr &item, const KesObjectPtr &object, const KesLayer *layer);
    // After the walk: the items of a list that no longer hold them, and not
    // taken into another, leave the tree with those below them.
    void dropItemsThatLeft(const KesBrowserItemPtr &previousRoot);
    void dropItemAndDescendants(KesBrowserItem &item);
    // The selection and the pictures, on the items they concern.
    void reloadSelectionAndPictures();
    bool isInTree(const KesBrowserItem *item) const;
    // The item the previous tree held under the ID, if any.
    KesBrowserItem *oldItemForID(const KesRedovovIDPtr &key) const;
    QString nameOfModelObject(const KesObjectPtr &object) const;
    ns::ImagePtr thumbnailOfModelObject(const KesObjectPtr &object);
    ns::ImagePtr thumbnailOfLayer(const KesLayerPtr &layer);
    std::vector<KesObjectPtr> selectedModelObjects() const;
    void setHoveredItems(const ItemSet &items);
    void send(long command, KesObjectPtr data = nullptr);

    std::weak_ptr<KesContextBridge> m_contextBridge;
    std::weak_ptr<KesBrowserControllerDelegate> m_delegate;
    KesBrowserOutline *m_outline = nullptr;
    KesContextPtr m_context;
    bool m_allowsEditing = true;
    KesBrowserItemPtr m_rootItem;
    KesLayerThumbnailCache m_thumbnailCache;
    // Keyed by the text of the object's redovovID.
    // Keyed by redovovID, compared by value.
    struct IDHash {
        std::size_t operator()(const KesRedovovIDPtr &id) const { return id ? std::size_t(id->hash()) : 0; }
    };
    struct IDEqual {
        bool operator()(const KesRedovovIDPtr &a, const KesRedovovIDPtr &b) const { return a == b || (a && b && a->isEqual(b.get())); }
    };
    using ItemMap = std::unordered_map<KesRedovovIDPtr, KesBrowserItemPtr, IDHash, IDEqual>;
    // Every item of the tree shown, kept from one rebuild to the next.
    ItemMap m_items;
    // During a rebuild: the items that left the tree (the whole previous
    // tree when it is built whole); they live until the next rebuild begins.
    std::unique_ptr<ItemMap> m_oldItemsForRedovovIDs;
    bool m_hasCurrentItems = false; // the rebuild's walk has ended
    bool m_isWholeRebuild = true;
    bool m_treeIsWhole = false; // the last rebuild ended: its tree can be built upon
    ItemSet m_createdItems, m_placedItems; // made, and put in a changed list, by this rebuild
    std::vector<KesBrowserItemPtr> m_itemsLeavingLists;
    ItemSet m_selectedItems, m_picturedItems;
    std::unordered_set<KesRedovovIDPtr, IDHash, IDEqual> m_selectedObjectIDs;
    std::vector<KesRedovovIDPtr> m_selectedObjectOrder;
    ItemSet m_hoveredItems, m_collapsedItems;
    ItemSet m_itemsWithDirtyName, m_itemsWithDirtyThumbnail, m_itemsWithDirtyIsHovered, m_itemsWithDirtyIsSelected, m_itemsWithDirtyIsVisible,
        m_itemsWithDirtyIsLocked, m_itemsWithDirtyIsCollapsed;
    std::vector<KesBrowserItem *> m_dirtySelectedOrder; // the dirty selected set in the order it was reported
    bool m_itemsNeedStructuralReload = false;
    bool m_isReloadingSelection = false;
    bool m_isMakingChanges = false;
    qint64 m_itemChangeDepth = 0;
};
