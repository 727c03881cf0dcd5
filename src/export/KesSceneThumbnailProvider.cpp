#include "export/KesSceneThumbnailProvider.h"

#include "Orvo/Device/OrvoRasterizer.h"
#include "foundation/KesMath.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace {

// Equal only when both are known: a layer the context does not know has no look to compare.
bool kesSameVisualID(const KesVisualIDPtr &a, const KesVisualIDPtr &b) { return a && b && a->isEqual(b.get()); }

KesVisualIDPtr kesRootVisualID(const KesScenePtr &scene, const KesContextPtr &context)
{
    return scene && context && scene->rootLayer() ? context->visualIDForLayer(scene->rootLayer().get()) : nullptr;
}

} // namespace

std::shared_ptr<KesSceneThumbnailProvider> KesSceneThumbnailProvider::sceneThumbnailProviderWithSize(KesSize2D size, double displayScale)
{
    return std::make_shared<KesSceneThumbnailProvider>(size, displayScale);
}

KesSceneThumbnailProvider::KesSceneThumbnailProvider(KesSize2D size, double displayScale)
    : m_thumbnailSize(size), m_displayScale(displayScale), m_rasterizer(OrvoRasterizer::rasterizerForSceneSize(size, displayScale))
{
}

KesSceneThumbnailProvider::~KesSceneThumbnailProvider() = default;

const KesSceneThumbnailProvider::Request *KesSceneThumbnailProvider::thumbnailRequestForRedovovSceneID(const KesRedovovIDPtr &sceneID) const
{
    const auto found = m_thumbnailRequestForRedovovSceneID.find(sceneID);
    return found == m_thumbnailRequestForRedovovSceneID.end() ? nullptr : &found->second;
}

const KesThumbnail *KesSceneThumbnailProvider::thumbnailForRedovovSceneID(const KesRedovovIDPtr &sceneID) const
{
    const auto found = m_thumbnailForRedovovSceneID.find(sceneID);
    return found == m_thumbnailForRedovovSceneID.end() ? nullptr : &found->second;
}

void KesSceneThumbnailProvider::requestThumbnailForScene(const KesScenePtr &scene, const KesContextPtr &context,
                                                         const std::shared_ptr<KesSceneThumbnailProviderDelegate> &delegate)
{
    KES_ASSERT_TEXT(scene != nullptr, "scene != nil");
    KES_ASSERT_TEXT(context != nullptr, "context != nil");
    KES_ASSERT_TEXT(delegate != nullptr, "delegate != nil");
    const KesRedovovIDPtr sceneID = scene->redovovID();

    // A finished picture of a scene that still looks the same is handed out at once.
    if (const KesThumbnail *finished = thumbnailForRedovovSceneID(sceneID)) {
        if (kesSameVisualID(kesRootVisualID(finished->scene, finished->context), kesRootVisualID(scene, context))) {
            const KesThumbnail thumbnail = *finished; // the delegate may ask again while it is told
            delegate->thumbnailProviderHasThumbnailAvailable(*this, thumbnail);
            return;
        }
    }

    DelegateHolder holder(delegate);
    const auto pending = m_thumbnailRequestForRedovovSceneID.find(sceneID);
    if (pending != m_thumbnailRequestForRedovovSceneID.end()) {
        // The newest scene is rendered; the request keeps its place in the queue.
        pending->second.scene = scene;
        pending->second.context = context;
        pending->second.delegates.push_back(std::move(holder));
    } else {
        m_requestedSceneRedovovIDs.push_back(sceneID);
        m_thumbnailRequestForRedovovSceneID.emplace(sceneID, Request{scene, context, {std::move(holder)}});
    }
    scheduleThumbnailRendering();
}

void KesSceneThumbnailProvider::scheduleThumbnailRendering()
{
    if (m_renderingIsScheduled) return;
    m_renderingIsScheduled = true;
    // The block keeps the provider alive until it has run. Event tracking is
    // among the common modes, so the turn also comes while a menu is open.
    const std::shared_ptr<KesSceneThumbnailProvider> self = shared_from_this();
    KesRunLoop::main().performInModes(KesRunLoopCommonModes | KesRunLoopMode::EventTracking, [self] { self->renderingTurn(); });
}

void KesSceneThumbnailProvider::renderingTurn()
{
    if (m_shouldMakeAllThumbnailsAvailableAtOnce) {
        while (!m_requestedSceneRedovovIDs.empty()) renderNextThumbnail();
        m_shouldMakeAllThumbnailsAvailableAtOnce = false;
    } else {
        renderNextThumbnail();
    }
    m_renderingIsScheduled = false;
    if (!m_requestedSceneRedovovIDs.empty()) scheduleThumbnailRendering();
}

void KesSceneThumbnailProvider::renderNextThumbnail()
{
    while (!m_requestedSceneRedovovIDs.empty()) {
        const KesRedovovIDPtr sceneID = m_requestedSceneRedovovIDs.front();
        m_requestedSceneRedovovIDs.pop_front();
        const auto found = m_thumbnailRequestForRedovovSceneID.find(sceneID);
        if (found == m_thumbnailRequestForRedovovSceneID.end()) continue;
        const Request request = std::move(found->second);
        m_thumbnailRequestForRedovovSceneID.erase(found);
        const bool someoneWaits = std::any_of(request.delegates.begin(), request.delegates.end(),
                                              [](const DelegateHolder &holder) { return holder.weakDelegate() != nullptr; });
        if (!someoneWaits) continue; // nobody waits for it any more
        renderThumbnailForRequest(request);
        return;
    }
}

void KesSceneThumbnailProvider::renderThumbnailForRequest(const Request &request)
{
    const double tw = m_thumbnailSize.width, th = m_thumbnailSize.height, d = m_displayScale;
    const cg::Size sceneSize = request.scene->sizeWithoutContext();
    // The scene fits the thumbnail, keeping its aspect ratio.
    const double scale = std::min(tw / sceneSize.width, th / sceneSize.height) * d;
    // A scene without an area has nothing to fit (and no finite scale).
    if (!m_rasterizer || !std::isfinite(scale) || scale <= 0) return;
    // A scene without layers has no bounds for the renderer to draw: its picture stays clear.
    const bool hasLayers = request.scene->rootLayer() && !request.scene->rootLayer()->sublayers().empty();
    const cg::ImagePtr image = hasLayers ? m_rasterizer->imageOfScene(request.scene, scale, false, *request.context) : nullptr;
    if (hasLayers && !image) return; // the device could not make the picture

    const int width = int(KesCeil(d * tw)), height = int(KesCeil(d * th));
    const std::unique_ptr<cg::Context> bitmap = cg::Context::createBitmap(width, height);
    if (!bitmap) return;
    if (image) {
        const double iw = double(image->width()), ih = double(image->height());
        // Centred, on whole pixels.
        bitmap->drawImage(cg::Rect(KesFloor((d * tw - iw) * 0.5), KesFloor((d * th - ih) * 0.5), iw, ih), image);
    }
    QImage picture = bitmap->createImage()->qImage().copy();
    picture.setDevicePixelRatio(d); // tw × th points

    const KesRedovovIDPtr sceneID = request.scene->redovovID();
    m_thumbnailForRedovovSceneID[sceneID] = KesThumbnail{request.scene, request.context, picture};
    const KesThumbnail thumbnail = m_thumbnailForRedovovSceneID[sceneID];
    for (const DelegateHolder &holder : request.delegates)
        if (const std::shared_ptr<KesSceneThumbnailProviderDelegate> delegate = holder.weakDelegate())
            delegate->thumbnailProviderHasThumbnailAvailable(*this, thumbnail);
}
