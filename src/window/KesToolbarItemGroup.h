#pragma once
// A toolbar group (the layers-and-history switches): one subitem per
// subview of its view, in order, each subview's button attached to its
// subitem.

#include "window/KesToolbarItem.h"

// A group of items whose view holds one subview per subitem, in order.
class KesToolbarItemGroup : public QWidgetAction {
public:
    explicit KesToolbarItemGroup(const QString &identifier, QObject *parent = nullptr);
    ~KesToolbarItemGroup() override;

    const QString &itemIdentifier() const { return m_identifier; }
    const std::vector<KesToolbarItem *> &subitems() const { return m_subitems; }
    // The group owns its subitems.
    void setSubitems(std::vector<KesToolbarItem *> subitems);

    QWidget *view() const { return defaultWidget(); }
    // Attaches the view's buttons to the subitems again.
    void setView(QWidget *view);

    void awakeFromNib() { initialize(); }
    // Each i-th subview that is a toolbar button gets the i-th subitem; a
    // view that is itself a toolbar button is enabled.
    void initialize();
    // To the view when it is a toolbar button, then to the action.
    void setEnabled(bool enabled);

    QSizeF minSize() const { return m_minSize; }
    void setMinSize(QSizeF size) { m_minSize = size; }
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(QSizeF size) { m_maxSize = size; }
    int visibilityPriority() const { return m_visibilityPriority; }
    void setVisibilityPriority(int priority) { m_visibilityPriority = priority; }

private:
    QSizeF m_minSize, m_maxSize;
    int m_visibilityPriority = KesToolbarItemVisibilityPriorityStandard;
    QString m_identifier;
    std::vector<KesToolbarItem *> m_subitems;
};
