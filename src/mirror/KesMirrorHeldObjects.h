#pragma once
// The objects a mirror device holds: every object reachable from the model
// it was last sent, by cosmos identifier, with the references between them
// counted. An update applied here adds its objects and drops those the new
// model no longer reaches, at a cost of the objects that changed rather
// than of the whole model, so an update after one edit of a large document
// need not walk the previous model again to know what to leave out.

#include "foundation/KesJSONCoder.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class KesMirrorHeldObjects final {
public:
    // The model whose objects are held; empty when nothing is.
    const QString &root() const { return m_root; }
    bool contains(const QString &cosmosID) const { return m_nodes.contains(cosmosID); }
    qsizetype count() const { return m_nodes.size(); }
    void clear();
    // Every object of a model at once: identifier → the identifiers it
    // references (the reference coder's map of the model).
    void rebuild(const QString &root, const QMap<QString, QStringList> &references);
    // The objects after an update: the encoded objects (each with the
    // identifiers it references) join, the new model becomes the root, and
    // whatever only the old model reached goes.
    void applyUpdate(const QString &newRoot, const std::vector<KesJSONEncodedObject> &encoded);

private:
    struct Node {
        int references = 0;
        QStringList children;
    };
    void release(const QString &cosmosID);

    QString m_root;
    QHash<QString, Node> m_nodes;
};
