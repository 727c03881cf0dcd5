#pragma once
// Where a layer stands in a scene's tree, as the handle lists name the layers
// of their plain outlines: a scene's root layer, or the sublayer at an index
// of the layer at a parent place. A sublayer's place makes no navigator until
// it is asked for one, and a root's place holds its navigator, which the
// lists set again for every list they build; so a list that takes over the
// outlines of the layers an edit left alone (the same place, the same key)
// carries them into the new model without making a navigator per layer. The
// lists keep a place only while its layer's key and index stay; a place they
// drop holds from then on the navigator it answered in the last list, so an
// outline of an older list never answers another layer.

#include "navigators/KesLayerNavigator.h"

#include <memory>

class KesLayerPlace;
using KesLayerPlacePtr = std::shared_ptr<const KesLayerPlace>;

class KesLayerPlace {
    struct Key {};

public:
    // The place of the navigator's layer (a scene's root layer), holding the navigator.
    static KesLayerPlacePtr placeOfRoot(const KesLayerNavigatorPtr &navigator);
    // The place of the layer's sublayer at the index, of that sublayer's key
    // below this place's key.
    static KesLayerPlacePtr placeOfSublayer(const KesLayerPlacePtr &parent, const KesLayerPtr &sublayer, long index);

    KesLayerPlace(Key, KesLayerPlacePtr parent, long index, QString key, KesLayerNavigatorPtr navigator);

    // The layer's key (as its navigator's layerEqualityKey).
    const QString &layerEqualityKey() const { return m_key; }
    const KesLayerPlacePtr &parent() const { return m_parent; }
    long index() const { return m_index; }
    // The navigator it holds, or the parent's navigator's sublayer at the index (made anew each time).
    KesLayerNavigatorPtr navigator() const;

    // For the lists only: a root's place takes the new list's navigator (its key must not change).
    void setRootNavigator(const KesLayerNavigatorPtr &navigator) const;
    // For the lists only: the place, left out of the new list, goes on answering what it answers now.
    void holdNavigator() const;

private:
    KesLayerNavigatorPtr navigatorLocked() const;

    const KesLayerPlacePtr m_parent;
    const long m_index;
    const QString m_key;
    // Guarded by one lock for every place (read and set rarely).
    mutable KesLayerNavigatorPtr m_navigator;
};
