/*
 * Ties the toolbar buttons inside a group's view to the group's subitems by position. setView runs
 * that pairing itself, while setSubitems leaves it to a later initialize, so the subitems belong
 * in place before the view.
 */
#include "window/KesToolbarItemGroup.h"

#include "window/KesToolbarButton.h"

KesToolbarItemGroup::KesToolbarItemGroup(const QString &identifier, QObject *parent) : QWidgetAction(parent), m_identifier(identifier) {}

KesToolbarItemGroup::~KesToolbarItemGroup() = default;

void KesToolbarItemGroup::setSubitems(std::vector<KesToolbarItem *> subitems)
{
    for (KesToolbarItem *item : subitems) item->setParent(this);
    m_subitems = std::move(subitems);
}

void KesToolbarItemGroup::setView(QWidget *groupView)
{
    setDefaultWidget(groupView);
    initialize();
}

void KesToolbarItemGroup::initialize()
{
    QWidget *groupView = view();
    if (!groupView) return;
    std::vector<QWidget *> subviews;
    // Only widgets count: a layout among the children would shift the indexes after it.
    for (QObject *child : groupView->children())
        if (auto *widget = qobject_cast<QWidget *>(child)) subviews.push_back(widget);
    // Stops at the shorter list; a subview that is no toolbar button still uses up its subitem.
    for (std::size_t i = 0; i < m_subitems.size() && i < subviews.size(); ++i)
        if (auto *button = dynamic_cast<KesToolbarButton *>(subviews[i])) button->setToolbarItem(m_subitems[i]);
    if (auto *button = dynamic_cast<KesToolbarButton *>(groupView)) button->setEnabled(true);
}

void KesToolbarItemGroup::setEnabled(bool enabled)
{
    if (auto *button = dynamic_cast<KesToolbarButton *>(view())) button->setEnabled(enabled);
    QAction::setEnabled(enabled);
}
