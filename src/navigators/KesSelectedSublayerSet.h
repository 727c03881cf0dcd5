#pragma once
// Which of a layer's sublayers are selected, for a walk that asks it of
// every sublayer: the selection searched in place while it is small (a drag
// moves one layer, and the walks of the handle lists ask it at every level),
// a set of it once it is large, so that n sublayers cost n, not n². Holds a
// reference to the selection: it must outlive the set.

#include "model/KesLayer.h"

#include <algorithm>
#include <unordered_set>

class KesSelectedSublayerSet {
public:
    explicit KesSelectedSublayerSet(const KesLayerArray &selected) : m_selected(selected)
    {
        if (selected.size() > 16)
            for (const KesLayerPtr &layer : selected) m_set.insert(layer.get());
    }
    bool contains(const KesLayer *layer) const
    {
        if (!m_set.empty()) return m_set.count(layer) > 0;
        return std::any_of(m_selected.begin(), m_selected.end(), [&](const KesLayerPtr &l) { return l.get() == layer; });
    }

private:
    const KesLayerArray &m_selected;
    std::unordered_set<const KesLayer *> m_set;
};
