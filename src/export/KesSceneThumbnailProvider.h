#pragma once
// The scene pictures of the symbol menus and pop-ups. Requests are keyed by
// the scene's redovovID, so a newer version of a scene takes over its
// pending request; they are rendered later on the main run loop, one per
// turn (every pending one in the turn after makeAllThumbnailsAvailableAtOnce),
// in the common modes, so also while a menu tracks the pointer. Finished
// pictures are kept and handed out again at once while the scene's root
// layer keeps its visual ID. Main thread only.

#include "editor/KesSceneThumbnailSource.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesUniversalID.h"
#include "foundation/KesWeakDelegateHolder.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class OrvoRasterizer;

class KesSceneThumbnailProvider final : public KesSceneThumbnailSource, public std::enable_shared_from_this<KesSceneThumbnailProvider> {
public:
    using DelegateHolder = KesWeakDelegateHolder<KesSceneThumbnailProviderDelegate>;
    // A pending request: the newest scene and context asked for, and whom to tell.
    struct Request {
        KesScenePtr scene;
        KesContextPtr context;
        std::vector<DelegateHolder> delegates;
    };

    // The rasterizer is made once for the size at the scale; without a GPU
    // device there is none and requests are dropped when their turn comes.
    static std::shared_ptr<KesSceneThumbnailProvider> sceneThumbnailProviderWithSize(KesSize2D size, double displayScale);
    KesSceneThumbnailProvider(KesSize2D size, double displayScale);
    ~KesSceneThumbnailProvider() override;

    // ---- KesSceneThumbnailSource
    cg::Size size() const override { return cg::Size(m_thumbnailSize.width, m_thumbnailSize.height); }
    double displayScale() const override { return m_displayScale; }
    // Fails "scene != nil", "context != nil" or "delegate != nil".
    void requestThumbnailForScene(const KesScenePtr &scene, const KesContextPtr &context,
                                  const std::shared_ptr<KesSceneThumbnailProviderDelegate> &delegate) override;
    void makeAllThumbnailsAvailableAtOnce() override { m_shouldMakeAllThumbnailsAvailableAtOnce = true; }

    KesSize2D thumbnailSize() const { return m_thumbnailSize; }
    const std::shared_ptr<OrvoRasterizer> &rasterizer() const { return m_rasterizer; }
    bool renderingIsScheduled() const { return m_renderingIsScheduled; }
    bool shouldMakeAllThumbnailsAvailableAtOnce() const { return m_shouldMakeAllThumbnailsAvailableAtOnce; }
    // The queue of pending scenes, first in first out.
    const std::deque<KesRedovovIDPtr> &requestedSceneRedovovIDs() const { return m_requestedSceneRedovovIDs; }
    const Request *thumbnailRequestForRedovovSceneID(const KesRedovovIDPtr &sceneID) const;
    const KesThumbnail *thumbnailForRedovovSceneID(const KesRedovovIDPtr &sceneID) const;

    // The steps of a turn, open for tests.
    void scheduleThumbnailRendering();
    // Renders the first pending request some delegate still waits for, and
    // drops those nobody waits for on the way; at most one per call.
    void renderNextThumbnail();
    void renderThumbnailForRequest(const Request &request);

private:
    struct IDHash {
        std::size_t operator()(const KesRedovovIDPtr &id) const { return id ? std::size_t(id->hash()) : 0; }
    };
    struct IDEqual {
        bool operator()(const KesRedovovIDPtr &a, const KesRedovovIDPtr &b) const { return a == b || (a && b && a->isEqual(b.get())); }
    };
    void renderingTurn();

    KesSize2D m_thumbnailSize;
    double m_displayScale;
    std::shared_ptr<OrvoRasterizer> m_rasterizer;
    std::unordered_map<KesRedovovIDPtr, Request, IDHash, IDEqual> m_thumbnailRequestForRedovovSceneID;
    std::deque<KesRedovovIDPtr> m_requestedSceneRedovovIDs;
    std::unordered_map<KesRedovovIDPtr, KesThumbnail, IDHash, IDEqual> m_thumbnailForRedovovSceneID;
    bool m_renderingIsScheduled = false;
    bool m_shouldMakeAllThumbnailsAvailableAtOnce = false;
};
