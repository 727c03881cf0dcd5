#pragma once
// Small pictures of scenes for menus, the inspector's symbol boxes and the
// export panel. The provider renders on request and tells its delegate when
// a picture is ready; the renderer's side implements it, so this library
// declares only the role and the factory the window controller asks for one.

#include "editor/KesContext.h"
#include "platform/geometry/CGGeometry.h"

#include <QtGui/QImage>

#include <memory>

class KesSceneThumbnailSource;

// One finished picture of a scene as it looked in a context.
struct KesThumbnail {
    KesScenePtr scene;
    KesContextPtr context;
    QImage image;
};

class KesSceneThumbnailProviderDelegate {
public:
    virtual ~KesSceneThumbnailProviderDelegate() = default;
    virtual void thumbnailProviderHasThumbnailAvailable(KesSceneThumbnailSource &provider, const KesThumbnail &thumbnail) = 0;
};

class KesSceneThumbnailSource {
public:
    virtual ~KesSceneThumbnailSource() = default;
    // Points, and the pixels per point the pictures are rendered at.
    virtual cg::Size size() const = 0;
    virtual double displayScale() const = 0;
    // None may be null. A finished picture whose scene looks the same in the
    // context is handed to the delegate at once; otherwise the request is
    // queued, rendered on a later turn of the main loop and handed then. The
    // delegate is held weakly.
    virtual void requestThumbnailForScene(const KesScenePtr &scene, const KesContextPtr &context,
                                          const std::shared_ptr<KesSceneThumbnailProviderDelegate> &delegate) = 0;
    // Finished pictures are handed out together rather than one by one.
    virtual void makeAllThumbnailsAvailableAtOnce() = 0;
};

// Installed through KesInstalled<KesSceneThumbnailProviderFactory> by the
// application; nothing installed means no provider (menus show no pictures).
class KesSceneThumbnailProviderFactory {
public:
    virtual ~KesSceneThumbnailProviderFactory() = default;
    virtual std::shared_ptr<KesSceneThumbnailSource> sceneThumbnailProviderWithSize(cg::Size size, double displayScale) = 0;
};
