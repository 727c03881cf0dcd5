#include "editor/KesInterfacesManager.h"

#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesCursor.h"

#include <algorithm>
#include <unordered_set>

namespace {

struct SubstitutionHash {
    std::size_t operator()(const KesInterfacePtr &i) const { return static_cast<std::size_t>(KesHashForGizmoSubstitution(i.get())); }
};
struct SubstitutionEqual {
    bool operator()(const KesInterfacePtr &a, const KesInterfacePtr &b) const { return KesIsEqualForGizmoSubstitution(a.get(), b.get()); }
};

KesInterfacePtr storedInterface(const ca::Layer &layer)
{
    return std::dynamic_pointer_cast<const KesInterface>(layer.valueForKey(KesInterfacesManager::interfaceKey()));
}

} // namespace

const QString &KesInterfacesManager::interfaceKey()
{
    static const QString key = QStringLiteral("KesInterface");
    return key;
}

const QString &KesInterfacesManager::contextKey()
{
    static const QString key = QStringLiteral("KesContext");
    return key;
}

const QString &KesInterfacesManager::buildOutAnimationDidStartKey()
{
    static const QString key = QStringLiteral("KesInterfaceBuildOutAnimationDidStart");
    return key;
}

KesInterfacesManager::KesInterfacesManager(KesInterfacesManagerClient *client) : m_client(client), m_interfacesLayer(ca::TransformLayer::make()) {}

KesInterfacesManagerPtr KesInterfacesManager::interfacesManagerWithClient(KesInterfacesManagerClient *client)
{
    return std::make_shared<KesInterfacesManager>(client);
}

void KesInterfacesManager::update()
{
    if (!m_client) return;
    const KesContextPtr context = m_client->context();
    const KesInterfaceProtocol protocol = m_client->interfaceProtocol();

    // 1. The wanted interfaces, each followed by the client's additions.
    std::vector<KesInterfacePtr> wanted;
    if (context) {
        for (const KesInterfacePtr &interface : *context->interfaces()) {
            if (!m_client->wantsInterface(interface)) continue;
            wanted.push_back(interface);
            for (KesInterfacePtr &extra : m_client->additionalInterfacesForInterface(interface)) wanted.push_back(std::move(extra));
        }
    }

    // 2.–4. Gizmos named by an interface are drawn by that interface instead.
    std::unordered_set<KesInterfacePtr, SubstitutionHash, SubstitutionEqual> substituted;
    for (const KesInterfacePtr &interface : wanted)
        if (KesInterfacePtr gizmo = interface->substitutedGizmo()) substituted.insert(std::move(gizmo));
    const std::vector<KesInterfacePtr> gizmos = m_client->gizmos();
    std::vector<KesInterfacePtr> drawing;
    drawing.reserve(gizmos.size() + wanted.size());
    for (auto it = gizmos.rbegin(); it != gizmos.rend(); ++it) {
        // One that draws nothing would take no layer (the plain hover outline of every layer): no need to ask whether it is substituted.
        if ((*it)->drawsNothing()) continue;
        if (!substituted.empty() && dynamic_cast<const KesGizmoSubstitutable *>(it->get()) && substituted.count(*it)) continue;
        drawing.push_back(*it);
    }
    drawing.insert(drawing.end(), wanted.begin(), wanted.end());

    // 5. One transaction without implicit animations.
    ca::TransactionRun(false, [&] {
        std::vector<ca::LayerRef> newSublayers;
        RecycledLayers newRecycled;
        const std::vector<ca::LayerRef> oldSublayers = m_interfacesLayer->sublayers();
        animateAndGetNewSublayers(&newSublayers, &newRecycled, drawing, oldSublayers, m_recycledInterfaceLayers, context, m_client);
        m_interfacesLayer->removeAllSublayers();
        for (const ca::LayerRef &layer : newSublayers) {
            m_interfacesLayer->addSublayer(layer);
            KES_ASSERT_TEXT(layer->superlayer() == m_interfacesLayer.get(), "layer.superlayer == self.interfacesLayer");
        }
        m_recycledInterfaceLayers = std::move(newRecycled);
    });

    // 6. Cursor and drag operation: the last interface that gives one wins.
    KesCursorPtr cursor = KesCursor::arrowCursor();
    unsigned dragOperation = 0;
    for (const KesInterfacePtr &interface : wanted) {
        if (!interface->conformsToInterfaceProtocol(protocol)) continue;
        if (const auto *withCursor = dynamic_cast<const KesInterfaceWithCursor *>(interface.get()))
            if (KesCursorPtr c = withCursor->cursorInContext(context.get(), m_client)) cursor = std::move(c);
        if (const auto *dragging = dynamic_cast<const KesInterfaceForDragging *>(interface.get())) dragOperation = dragging->dragOperation();
    }
    m_client->setCursor(cursor);
    m_dragOperation = dragOperation;
}

void KesInterfacesManager::animateAndGetNewSublayers(std::vector<ca::LayerRef> *newSublayers, RecycledLayers *newRecycledLayers,
                                                     const std::vector<KesInterfacePtr> &interfaces, const std::vector<ca::LayerRef> &oldSublayers,
                                                     const RecycledLayers &oldRecycledLayers, const KesContextPtr &context,
                                                     KesInterfacesManagerClient *client)
{
    const KesInterfaceProtocol protocol = client->interfaceProtocol();
    newSublayers->clear();
    newRecycledLayers->clear();
    newRecycledLayers->reserve(oldRecycledLayers.size() + 8);
    const KesEvaluationContext *evaluation = context.get();

    // Two interfaces of one pass may be equal for recycling (a layer's hover
    // outline beside its selection frame): the old layer goes to the first,
    // the later one makes its own, and the first keeps the entry.
    std::unordered_set<const ca::Layer *> handedOut;
    for (const KesInterfacePtr &element : interfaces) {
        // One that draws nothing takes no layer, not even a recycled one.
        if (element->drawsNothing() || !element->conformsToInterfaceProtocol(protocol)) continue;
        const bool isRecyclable = dynamic_cast<const KesInterfaceRecyclable *>(element.get()) != nullptr;
        ca::LayerRef recycledLayer;
        if (isRecyclable) {
            auto it = oldRecycledLayers.find(element);
            if (it != oldRecycledLayers.end() && !handedOut.count(it->second.get())) recycledLayer = it->second;
            if (recycledLayer) handedOut.insert(recycledLayer.get());
        }
        ca::LayerRef layer = element->layerInContext(evaluation, client, recycledLayer);
        if (!layer) continue;
        KES_ASSERT_TEXT(!isRecyclable || recycledLayer == nullptr || layer == recycledLayer,
                        "!isRecyclable || recycledLayer == nil || layer == recycledLayer",
                        "Another layer was returned even though it should have been recycled for interface: %@", element);
        newSublayers->push_back(layer);
        layer->setValueForKey(interfaceKey(), element);
        KES_ASSERT_TEXT(layer->valueForKey(interfaceKey()).get() == element.get(), "[layer valueForKey: KesInterfaceKey] == interface",
                        "Assignment doesn't work");
        layer->setValueForKey(contextKey(), context);
        if (!recycledLayer)
            if (const auto *buildIn = dynamic_cast<const KesInterfaceWithBuildInAnimation *>(element.get()))
                buildIn->addBuildInAnimationToLayer(layer, evaluation, client);
        if (isRecyclable) newRecycledLayers->try_emplace(element, layer);
    }

    for (const ca::LayerRef &old : oldSublayers) {
        const KesInterfacePtr oldInterface = storedInterface(*old);
        const auto *buildOut = dynamic_cast<const KesInterfaceWithBuildOutAnimation *>(oldInterface.get());
        if (!buildOut) continue;
        // Hidden in the present run-loop type: it leaves at once.
        if (context && context->settings() && oldInterface->isHiddenInRunloop(context->settings()->runloopType(), context->settings().get()))
            continue;
        // Still there.
        if (newRecycledLayers->count(oldInterface)) continue;
        const auto startedValue = std::dynamic_pointer_cast<const ns::Number>(old->valueForKey(buildOutAnimationDidStartKey()));
        const bool started = startedValue && startedValue->boolValue();
        bool runsOtherAnimations = false;
        for (const QString &key : old->animationKeys())
            if (key != QLatin1String("transition")) runsOtherAnimations = true;
        if (started && !runsOtherAnimations) continue; // its animation is over: dropped
        const auto storedContext = std::dynamic_pointer_cast<const KesContext>(old->valueForKey(contextKey()));
        ca::LayerRef layer = oldInterface->layerInContext(storedContext.get(), client, old);
        if (!layer) continue;
        newSublayers->push_back(layer);
        if (!started) {
            buildOut->addBuildOutAnimationToLayer(old, storedContext.get(), client);
            old->setValueForKey(buildOutAnimationDidStartKey(), ns::Number::numberWithBool(true));
        }
    }
}
