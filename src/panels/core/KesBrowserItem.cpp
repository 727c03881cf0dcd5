/*
 * Stores a tree node's attributes and reports changes of them to a delegate. The setters here
 * compare first, store next and notify last, so the delegate already reads the new value from the
 * item it is handed. Without a delegate the values are still stored, silently.
 */
#include "panels/core/KesBrowserItem.h"

#include "platform/core/KesFormat.h"

#include <QtCore/QStringList>

KesBrowserItemPtr KesBrowserItem::itemWithDelegate(KesBrowserItemDelegate *delegate)
{
    KesBrowserItemPtr item(new KesBrowserItem);
    item->m_delegate = delegate;
    // The item is still blank here: no name, object or children, and all flags false.
    if (delegate) delegate->browserItemDidCreate(*item);
    return item;
}

void KesBrowserItem::setName(const QString &name)
{
    if (m_name == name) return;
    m_name = name;
    if (m_delegate) m_delegate->browserItemDidChangeName(*this);
}

void KesBrowserItem::setThumbnail(ns::ImagePtr thumbnail)
{
    if (m_thumbnail == thumbnail) return; // the same image object, not the same pixels
    m_thumbnail = std::move(thumbnail);
    if (m_delegate) m_delegate->browserItemDidChangeThumbnail(*this);
}

// A new order counts as a change: [a, b] to [b, a] reports. The children's parent pointers are not
// touched, so the caller sets them.
void KesBrowserItem::setChildren(std::vector<KesBrowserItemPtr> children)
{
    if (m_children == children) return; // element by element, by identity
    m_children = std::move(children);
    if (m_delegate) m_delegate->browserItemDidChangeChildren(*this);
}

#define KES_BROWSER_ITEM_FLAG(Setter, field, Call)          \
    void KesBrowserItem::Setter(bool value)                 \
    {                                                       \
        if (field == value) return;                         \
        field = value;                                      \
        if (m_delegate) m_delegate->Call(*this);            \
    }
KES_BROWSER_ITEM_FLAG(setIsHovered, m_isHovered, browserItemDidChangeIsHovered)
KES_BROWSER_ITEM_FLAG(setIsSelected, m_isSelected, browserItemDidChangeIsSelected)
KES_BROWSER_ITEM_FLAG(setIsVisible, m_isVisible, browserItemDidChangeIsVisible)
KES_BROWSER_ITEM_FLAG(setIsLocked, m_isLocked, browserItemDidChangeIsLocked)
#undef KES_BROWSER_ITEM_FLAG

void KesBrowserItem::each(const std::function<void(KesBrowserItem &)> &block)
{
    block(*this);
    // The block must not replace the children of an ancestor being walked, which would invalidate
    // this loop.
    for (const KesBrowserItemPtr &child : m_children) child->each(block);
}

QString KesBrowserItem::description() const
{
    QStringList children;
    for (const KesBrowserItemPtr &child : m_children) children << child->description();
    // A leaf keeps the space: A holding B gives "(A (B ))".
    return KesFormat("(%@ %@)", m_name, children.join(QLatin1Char(' ')));
}
