#pragma once
// One node of the layer browser's tree: the document model (the outline's
// invisible root), the selected scene, or a layer. The controller creates
// items, reuses them across contexts by the object's redovovID and refreshes
// their attributes from the model; rows and cells read them. Every reporting
// setter stores the value and then tells the delegate, and only when the value
// really changed: names by string equality, children element by element by
// identity, thumbnails by identity, flags by value. Parent, object and delegate are stored silently.
// Creating an item tells the delegate at once (browserItemDidCreate).

#include "platform/core/KesObject.h"
#include "platform/graphics/NSImage.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class KesBrowserItem;
using KesBrowserItemPtr = std::shared_ptr<KesBrowserItem>;

class KesBrowserItemDelegate {
public:
    virtual ~KesBrowserItemDelegate() = default;
    virtual void browserItemDidCreate(KesBrowserItem &item) = 0;
    virtual void browserItemDidChangeChildren(KesBrowserItem &item) = 0;
    virtual void browserItemDidChangeName(KesBrowserItem &item) = 0;
    virtual void browserItemDidChangeThumbnail(KesBrowserItem &item) = 0;
    virtual void browserItemDidChangeIsHovered(KesBrowserItem &item) = 0;
    virtual void browserItemDidChangeIsSelected(KesBrowserItem &item) = 0;
    virtual void browserItemDidChangeIsVisible(KesBrowserItem &item) = 0;
    virtual void browserItemDidChangeIsLocked(KesBrowserItem &item) = 0;
};

class KesBrowserItem final : public std::enable_shared_from_this<KesBrowserItem> {
public:
    // Tells the delegate of the new item at once.
    static KesBrowserItemPtr itemWithDelegate(KesBrowserItemDelegate *delegate);

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    // The row's small picture, none for groups; compared by identity, so a
    // picture handed out again by the cache reports nothing.
    const ns::ImagePtr &thumbnail() const { return m_thumbnail; }
    void setThumbnail(ns::ImagePtr thumbnail);
    KesBrowserItem *parent() const { return m_parent; }
    void setParent(KesBrowserItem *parent) { m_parent = parent; }
    const KesObjectPtr &object() const { return m_object; }
    void setObject(KesObjectPtr object) { m_object = std::move(object); }
    const std::vector<KesBrowserItemPtr> &children() const { return m_children; }
    void setChildren(std::vector<KesBrowserItemPtr> children);
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool isHovered);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool isSelected);
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool isVisible);
    bool isLocked() const { return m_isLocked; }
    void setIsLocked(bool isLocked);
    KesBrowserItemDelegate *delegate() const { return m_delegate; }
    void setDelegate(KesBrowserItemDelegate *delegate) { m_delegate = delegate; }

    // The item itself, then every descendant depth first in children order.
    void each(const std::function<void(KesBrowserItem &)> &block);
    // "(name child child …)", for logs.
    QString description() const;

private:
    KesBrowserItem() = default;

    QString m_name;
    ns::ImagePtr m_thumbnail;
    KesBrowserItem *m_parent = nullptr; // the parent owns its children
    KesObjectPtr m_object;
    std::vector<KesBrowserItemPtr> m_children;
    bool m_isHovered = false;
    bool m_isSelected = false;
    bool m_isVisible = false;
    bool m_isLocked = false;
    KesBrowserItemDelegate *m_delegate = nullptr; // the controller, which outlives its items' use
};
