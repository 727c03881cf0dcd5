#pragma once
// Three-model triples for the merge tests: an ancestor built in code and two
// sides derived from it by small edits (a layer's attributes, a move to
// another parent, an added or deleted layer, a reordering), each side given
// its own time stamp so that the side made earlier is known.

#include "KesTestDocument.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>

namespace fusion_test {

using kes_test_document::changes;
using kes_test_document::group;
using kes_test_document::layer;
using kes_test_document::model;
using kes_test_document::rect;
using kes_test_document::scene;

// The model with every layer of every scene rebuilt bottom-up through the
// block (which gets the layer with its rebuilt sublayers).
inline KesModelPtr rebuilt(const KesModelPtr &m, const std::function<KesLayerPtr(const KesLayerPtr &)> &block)
{
    std::function<KesLayerPtr(const KesLayerPtr &)> walk = [&](const KesLayerPtr &l) {
        KesLayerArray children;
        for (const KesLayerPtr &child : l->sublayers()) children.push_back(walk(child));
        return block(l->replacingSublayers(children));
    };
    KesSceneArray scenes;
    for (const KesScenePtr &s : m->scenes()) scenes.push_back(s->replacingRootLayer(walk(s->rootLayer())));
    return m->replacingScenes(scenes);
}

inline KesLayerPtr find(const KesModelPtr &m, const QString &name)
{
    for (const KesScenePtr &s : m->scenes())
        if (KesLayerPtr l = s->rootLayer()->sublayerWithName(name, true)) return l;
    return nullptr;
}
inline KesLayerPtr find(const KesModelPtr &m, const char *name) { return find(m, QString::fromUtf8(name)); }

// The named layer edited by the block.
inline KesModelPtr edit(const KesModelPtr &m, const char *name, const std::function<KesLayerPtr(const KesLayerPtr &)> &block)
{
    const QString n = QString::fromUtf8(name);
    return rebuilt(m, [&](const KesLayerPtr &l) { return l->name() == n ? block(l) : l; });
}
inline KesModelPtr changing(const KesModelPtr &m, const char *name, const ns::DictionaryPtr &attributes)
{
    return edit(m, name, [&](const KesLayerPtr &l) { return l->changingAttributes(attributes); });
}

// The layer put into the named parent at the index (at the end when past it).
inline KesModelPtr inserting(const KesModelPtr &m, const char *parent, const KesLayerPtr &added, std::size_t index = static_cast<std::size_t>(-1))
{
    const QString p = QString::fromUtf8(parent);
    return rebuilt(m, [&](const KesLayerPtr &l) {
        if (l->name() != p) return l;
        KesLayerArray children = l->sublayers();
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(index, children.size())), added);
        return l->replacingSublayers(children);
    });
}

// The named layer taken out of its parent and put into the named parent at
// the index (at the end when past it).
inline KesModelPtr moving(const KesModelPtr &m, const char *name, const char *parent, std::size_t index = static_cast<std::size_t>(-1))
{
    const KesLayerPtr moved = find(m, name);
    const KesModelPtr without = rebuilt(m, [&](const KesLayerPtr &l) {
        KesLayerArray children = l->sublayers();
        erase_if(children, [&](const KesLayerPtr &c) { return KesIsEqual(c->redovovID(), moved->redovovID()); });
        return l->replacingSublayers(children);
    });
    return inserting(without, parent, moved, index);
}

inline KesModelPtr deleting(const KesModelPtr &m, const char *name)
{
    const QString n = QString::fromUtf8(name);
    return rebuilt(m, [&](const KesLayerPtr &l) {
        KesLayerArray children = l->sublayers();
        erase_if(children, [&](const KesLayerPtr &c) { return c->name() == n; });
        return l->replacingSublayers(children);
    });
}

// The parent's sublayers in the given order of names.
inline KesModelPtr reordering(const KesModelPtr &m, const char *parent, const QStringList &names)
{
    const QString p = QString::fromUtf8(parent);
    return rebuilt(m, [&](const KesLayerPtr &l) {
        if (l->name() != p) return l;
        KesLayerArray children;
        for (const QString &n : names)
            for (const KesLayerPtr &c : l->sublayers())
                if (c->name() == n) children.push_back(c);
        return l->replacingSublayers(children);
    });
}

inline KesModelPtr stamped(const KesModelPtr &m, double timeStamp)
{
    m->setTimeStamp(timeStamp);
    return m;
}

// The names of a parent's sublayers, in order.
inline QStringList childNames(const KesLayerPtr &l)
{
    QStringList names;
    if (l)
        for (const KesLayerPtr &c : l->sublayers()) names.append(c->name());
    return names;
}
inline QStringList childNames(const KesModelPtr &m, const char *name)
{
    if (QString::fromUtf8(name) == KesSceneRootLayerName) return childNames(m->scenes().front()->rootLayer());
    return childNames(find(m, name));
}

} // namespace fusion_test
