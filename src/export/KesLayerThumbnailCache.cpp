/*
 * Keeps one drawn picture per layer and decides, when the context or scale changes, which pictures
 * may stay. A context change moves the pictures of changed layers into a second map, keyed by
 * identity rather than address; the next request for such a layer draws it anew and takes the old
 * image object back if the pixels agree. Contexts must therefore be set before the thumbnails of
 * their layers are asked for.
 */
#include "export/KesLayerThumbnailCache.h"

#include "model/KesLayer.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"
#include "styles/KesThumbnailLayer.h"

#include <cmath>

void KesLayerThumbnailCache::setContext(const KesContextPtr &context)
{
    const KesContextPtr previous = m_context;
    m_context = context;
    // Only the pictures this change drops are offered again: one context on,
    // a layer drawn anew is compared with what it showed a step before.
    m_droppedImagesForIDs.clear();
    for (auto entry = m_thumbnailImagesForLayers.begin(); entry != m_thumbnailImagesForLayers.end();) {
        const KesVisualIDPtr before = previous ? previous->visualIDForObject(entry->first) : nullptr;
        const KesVisualIDPtr after = context ? context->visualIDForObject(entry->first) : nullptr;
        // A missing visual ID on either side counts as a change, so a first or a null context
        // keeps no picture.
        if (before && after && before->isEqual(after.get())) {
            ++entry;
            continue;
        }
        // The image must be saved before the erase below destroys its entry. A layer without an
        // identity cannot be matched later, so its picture is simply dropped.
        if (const KesRedovovIDPtr &id = entry->second.layer->parts().redovovID) m_droppedImagesForIDs.insert_or_assign(id->id(), entry->second.image);
        entry = m_thumbnailImagesForLayers.erase(entry);
    }
}

void KesLayerThumbnailCache::setScale(double scale)
{
    if (scale <= 0 || scale == m_scale) return;
    m_scale = scale;
    m_thumbnailImagesForLayers.clear();
    // These were drawn at the old scale and could not match pictures drawn at the new one.
    m_droppedImagesForIDs.clear();
}

ns::ImagePtr KesLayerThumbnailCache::thumbnailForLayer(const KesLayerPtr &layer)
{
    if (!layer) return nullptr;
    const auto found = m_thumbnailImagesForLayers.find(layer.get());
    if (found != m_thumbnailImagesForLayers.end()) return found->second.image;
    ns::ImagePtr image = renderedThumbnailImageOfLayer(*layer);
    // A failure is not cached, so the layer is tried again at the next request.
    if (!image) return nullptr;
    if (const KesRedovovIDPtr &id = layer->parts().redovovID) {
        const auto dropped = m_droppedImagesForIDs.find(id->id());
        if (dropped != m_droppedImagesForIDs.end()) {
            if (isSamePicture(dropped->second, image)) image = dropped->second;
            // The old picture is offered once: used or not, it has been judged against the layer's
            // new look.
            m_droppedImagesForIDs.erase(dropped);
        }
    }
    m_thumbnailImagesForLayers.emplace(layer.get(), Entry{layer, image});
    return image;
}

bool KesLayerThumbnailCache::isSamePicture(const ns::ImagePtr &a, const ns::ImagePtr &b) const
{
    // Also answers yes for two null pictures; one null against a picture is a no below.
    if (a == b) return true;
    if (!a || !b || a->size() != b->size()) return false;
    const cg::ImagePtr pixelsA = a->CGImageForScale(m_scale), pixelsB = b->CGImageForScale(m_scale);
    return pixelsA && pixelsB && pixelsA->width() == pixelsB->width() && pixelsA->height() == pixelsB->height()
           && pixelsA->bitmapInfo() == pixelsB->bitmapInfo() && pixelsA->data() == pixelsB->data();
}

ns::ImagePtr KesLayerThumbnailCache::renderedThumbnailImageOfLayer(const KesLayer &layer) const
{
    const auto &drawn = static_cast<const KesThumbnailLayer &>(layer);
    if (!m_context || !m_context->isValidForLayer(drawn)) return nullptr;
    // Rounded up to whole pixels: 16 points at scale 2 give 32, at 1.3 they give 20.8 and so 21.
    const int side = int(std::ceil(thumbnailDimension * m_scale));
    const std::unique_ptr<cg::Context> bitmap = cg::Context::createBitmap(side, side, m_scale);
    if (!bitmap) return nullptr;
    drawn.drawThumbnailWithDimension(thumbnailDimension, *bitmap, m_context.get());
    return ns::Image::imageWithCGImage(bitmap->createImage(), cg::Size(thumbnailDimension, thumbnailDimension));
}
