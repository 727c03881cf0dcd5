#pragma once
// The layer browser's 16 × 16 point picture of each layer, drawn by the layer
// itself and kept, as the same image object, while the layer looks the same:
// a new context drops the pictures of layers it does not know or whose visual
// ID changed, so only those are drawn again when next asked for. A layer drawn
// again with the very pixels its picture had before that context (a card
// moved, a scene's root whose sublayers changed: the visual ID covers the
// sublayers, the picture only the layer's own outline and paints) is handed
// its old image object, so a row showing it sees no change.

#include "editor/KesContext.h"
#include "foundation/KesIDHasher.h"
#include "platform/graphics/NSImage.h"

#include <unordered_map>

class KesLayer;
using KesLayerPtr = std::shared_ptr<const KesLayer>;

class KesLayerThumbnailCache final {
public:
    // The side of every picture, in points.
    static constexpr double thumbnailDimension = 16;
    // The pixels per point of a cache no screen has named yet.
    static constexpr double defaultScale = 2;

    KesLayerThumbnailCache() = default;

    const KesContextPtr &context() const { return m_context; }
    // The pixels per point the pictures are drawn at: the backing scale of
    // the screen they are shown on. Another scale drops every picture.
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Keeps the pictures of layers whose visual ID is the same in both contexts.
    void setContext(const KesContextPtr &context);
    // The cached picture, or a new one drawn and cached; none for a layer the
    // context does not hold.
    ns::ImagePtr thumbnailForLayer(const KesLayerPtr &layer);
    // A new picture, not cached; none for a layer the context does not hold.
    ns::ImagePtr renderedThumbnailImageOfLayer(const KesLayer &layer) const;
    std::size_t cachedThumbnailCount() const { return m_thumbnailImagesForLayers.size(); }
    // Whether two pictures have the same size and pixels at the cache's scale.
    bool isSamePicture(const ns::ImagePtr &a, const ns::ImagePtr &b) const;

private:
    struct Entry {
        KesLayerPtr layer; // held, so its address names no other layer while cached
        ns::ImagePtr image;
    };
    KesContextPtr m_context;
    double m_scale = defaultScale;
    std::unordered_map<const KesLayer *, Entry> m_thumbnailImagesForLayers;
    // The pictures the last context dropped, by their layers' identities.
    std::unordered_map<KesID, ns::ImagePtr, KesIDHasher, KesIDEqual> m_droppedImagesForIDs;
};
