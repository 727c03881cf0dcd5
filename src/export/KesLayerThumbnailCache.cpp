#include "export/KesLayerThumbnailCache.h"

#include "model/KesLayer.h"
#include "platform/graphics/CGContext.h"
#include "styles/KesThumbnailLayer.h"

#include <cmath>

void KesLayerThumbnailCache::setContext(const KesContextPtr &context)
{
    const KesContextPtr previous = m_context;
    m_context = context;
    for (auto entry = m_thumbnailImagesForLayers.begin(); entry != m_thumbnailImagesForLayers.end();) {
        const KesVisualIDPtr before = previous ? previous->visualIDForObject(entry->first) : nullptr;
        const KesVisualIDPtr after = context ? context->visualIDForObject(entry->first) : nullptr;
        if (before && after && before->isEqual(after.get())) ++entry;
        else entry = m_thumbnailImagesForLayers.erase(entry);
    }
}

void KesLayerThumbnailCache::setScale(double scale)
{
    if (scale <= 0 || scale == m_scale) return;
    m_scale = scale;
    m_thumbnailImagesForLayers.clear();
}

ns::ImagePtr KesLayerThumbnailCache::thumbnailForLayer(const KesLayerPtr &layer)
{
    if (!layer) return nullptr;
    const auto found = m_thumbnailImagesForLayers.find(layer.get());
    if (found != m_thumbnailImagesForLayers.end()) return found->second.image;
    ns::ImagePtr image = renderedThumbnailImageOfLayer(*layer);
    if (image) m_thumbnailImagesForLayers.emplace(layer.get(), Entry{layer, image});
    return image;
}

ns::ImagePtr KesLayerThumbnailCache::renderedThumbnailImageOfLayer(const KesLayer &layer) const
{
    const auto &drawn = static_cast<const KesThumbnailLayer &>(layer);
    if (!m_context || !m_context->isValidForLayer(drawn)) return nullptr;
    const int side = int(std::ceil(thumbnailDimension * m_scale));
    const std::unique_ptr<cg::Context> bitmap = cg::Context::createBitmap(side, side, m_scale);
    if (!bitmap) return nullptr;
    drawn.drawThumbnailWithDimension(thumbnailDimension, *bitmap, m_context.get());
    return ns::Image::imageWithCGImage(bitmap->createImage(), cg::Size(thumbnailDimension, thumbnailDimension));
}
