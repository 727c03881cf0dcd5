#pragma once
// Draws a view's handles and transient interfaces as layers inside one
// overlay layer. Each update turns the client's gizmos (in reverse, so the
// first, which wins the hit test, is on top) and the context's wanted
// interfaces (above all gizmos) into layers: a recyclable interface equal to
// one of the last update gets its layer back, a new one is animated in, and
// one that is gone stays, drawn with the context it last had, until its
// build-out animation has run. An interface that names a gizmo it stands in
// for hides that gizmo. Then the client's cursor and the drag operation are
// set from the interfaces, the last that gives one winning.
//
// The canvas, the timelines and the driver editor are clients, each showing
// the interfaces of its own marker.

#include "editor/KesContext.h"
#include "editor/KesInterfaceBehaviors.h"
#include "platform/layers/CALayer.h"

#include <unordered_map>
#include <vector>

class KesInterfacesManagerClient : public KesInteractionSpaceTransformer {
public:
    // The marker an interface must adopt to be drawn by this client.
    virtual KesInterfaceProtocol interfaceProtocol() const = 0;
    virtual bool wantsInterface(const KesInterfacePtr &interface) const = 0;
    // Interfaces the client adds after one of the context's.
    virtual std::vector<KesInterfacePtr> additionalInterfacesForInterface(const KesInterfacePtr &interface) const = 0;
    virtual KesContextPtr context() const = 0;
    virtual std::vector<KesInterfacePtr> gizmos() const = 0;
    virtual KesCursorPtr cursor() const = 0;
    virtual void setCursor(const KesCursorPtr &cursor) = 0;
};

class KesInterfacesManager;
using KesInterfacesManagerPtr = std::shared_ptr<KesInterfacesManager>;

class KesInterfacesManager {
public:
    using RecycledLayers = std::unordered_map<KesInterfacePtr, ca::LayerRef, KesLayerRecyclationHash, KesLayerRecyclationEqual>;

    // The client is held weakly (a raw pointer: clients own their manager and outlive it).
    explicit KesInterfacesManager(KesInterfacesManagerClient *client);
    static KesInterfacesManagerPtr interfacesManagerWithClient(KesInterfacesManagerClient *client);

    // The overlay (a transform layer) the client adds to its own tree.
    const ca::LayerRef &interfacesLayer() const { return m_interfacesLayer; }
    const RecycledLayers &recycledInterfaceLayers() const { return m_recycledInterfaceLayers; }
    // The drag operation of the last update; 0 (none) before the first.
    unsigned dragOperation() const { return m_dragOperation; }

    // Rebuilds the overlay for the client's context and gizmos, then sets its cursor.
    void update();

    // The layer step of an update: the new sublayers (kept and new
    // interfaces in drawing order, then the departing ones still animating
    // out) and the new recycled layers.
    static void animateAndGetNewSublayers(std::vector<ca::LayerRef> *newSublayers, RecycledLayers *newRecycledLayers,
                                          const std::vector<KesInterfacePtr> &interfaces, const std::vector<ca::LayerRef> &oldSublayers,
                                          const RecycledLayers &oldRecycledLayers, const KesContextPtr &context,
                                          KesInterfacesManagerClient *client);

    // The keys stored on every overlay layer.
    static const QString &interfaceKey();
    static const QString &contextKey();
    static const QString &buildOutAnimationDidStartKey();

private:
    KesInterfacesManagerClient *m_client;
    ca::LayerRef m_interfacesLayer;
    RecycledLayers m_recycledInterfaceLayers;
    unsigned m_dragOperation = 0;
};
