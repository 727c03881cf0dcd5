/*
 * Joins nodes into a tree and turns a whole subtree into one line of text by recursion.
 */
#include "panels/core/KesVersionNode.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QStringList>

void KesVersionNode::addChild(const KesVersionNodePtr &child)
{
    KES_ASSERT_TEXT(child->version != version, "child.version != self.version");
    m_children.push_back(child);
    child->m_parent = this;
}

QString KesVersionNode::description() const
{
    QStringList children;
    for (const KesVersionNodePtr &child : m_children) children << child->description();
    // mid answers what there is from index 13 on, so a shorter identifier gives fewer characters
    // or none.
    const QString id = version && version->versionID() ? version->versionID()->description().mid(13, 5) : QString();
    return KesFormat("V%ld %@(%@)", long(version ? version->creationTime() : 0), id, children.join(QLatin1Char(' ')));
}
