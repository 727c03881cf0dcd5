// The inspector's event cards: one per event of the one inspected object, in
// the events' order, the scene background's in the scene-events section and
// the others in the layer-events section, each section after its header (a
// layer without events still shows its header, to add one). A header's
// disclosure arrow shows only over events to open or close, and the
// layer-events header offers its add button only for a layer. A card is kept
// across the event's versions while its cause keeps its class.

#include "inspector/KesInspectorController.h"

#include "inspector/core/KesInspectorEventOrder.h"
#include "inspector/events/KesInspectorBox_Event.h"
#include "inspector/events/KesInspectorBox_EventCommand.h"
#include "inspector/events/KesInspectorBox_EventKey.h"
#include "inspector/events/KesInspectorBox_EventNotification.h"
#include "inspector/events/KesInspectorBox_EventSceneAppeared.h"
#include "inspector/events/KesInspectorBox_EventTimer.h"
#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCauseTimer.h"
#include "inspector/events/KesInspectorBox_EventLayerHeader.h"
#include "inspector/events/KesInspectorBox_EventsHeader.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "model/KesModel.h"

namespace {

template <class Box> KesInspectorBoxDescriptionPtr makeBox(const char *name, const QString &section, KesInspectorController *controller)
{
    return KesInspectorBox::inspectorBoxWithNibName<Box>(QString::fromLatin1(name), section, controller);
}

// Each cause with a value of its own has its card; every other cause the plain one.
KesInspectorBoxDescriptionPtr makeEventBox(const KesEvent &event, const QString &section, KesInspectorController *controller)
{
    const KesCause *cause = event.cause().get();
    if (dynamic_cast<const KesCauseKeyboard *>(cause)) return makeBox<KesInspectorBox_EventKey>("KesInspectorBox_EventKey", section, controller);
    if (dynamic_cast<const KesCauseTimer *>(cause)) return makeBox<KesInspectorBox_EventTimer>("KesInspectorBox_EventTimer", section, controller);
    if (dynamic_cast<const KesCauseCommand *>(cause))
        return makeBox<KesInspectorBox_EventCommand>("KesInspectorBox_EventCommand", section, controller);
    if (dynamic_cast<const KesCauseNotification *>(cause))
        return makeBox<KesInspectorBox_EventNotification>("KesInspectorBox_EventNotification", section, controller);
    if (dynamic_cast<const KesCauseSceneAppeared *>(cause))
        return makeBox<KesInspectorBox_EventSceneAppeared>("KesInspectorBox_EventSceneAppeared", section, controller);
    return KesInspectorBox_Event::eventBox(section, controller);
}

} // namespace

KesInspectorBoxDescriptionArray KesInspectorController::eventBoxes()
{
    KesInspectorBoxDescriptionArray boxes;
    if (!m_context || !m_context->model()) {
        m_eventBoxCache.onlyKeep({});
        return boxes;
    }
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(m_context->model());
    // The model tells which events belong to the objects: a layer's are those
    // of its own scene, never those of a namesake layer in another scene.
    const KesModelEventSourceArray events = modelNavigator->eventsForObjects(m_selectedObjects);
    // No or several objects: nothing shows, and the cards are kept for when one is inspected again.
    if (m_selectedObjects.size() != 1) return boxes;
    const KesObjectPtr &object = m_selectedObjects.front();
    const auto headerFor = [&](int which) {
        if (!m_eventsHeaders[which])
            m_eventsHeaders[which] = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventsHeader>(
                QStringLiteral("KesInspectorBox_EventsHeader"), which == 0 ? QStringLiteral("layerEvents") : QStringLiteral("sceneEvents"), this);
        auto *header = static_cast<KesInspectorBox_EventsHeader *>(m_eventsHeaders[which].get());
        header->view();
        return header;
    };
    // A selected event (a transition picked on the canvas, or one just
    // added): its card alone, in the layer-events section, without a header.
    if (const auto selected = std::dynamic_pointer_cast<const KesEvent>(object)) {
        m_eventBoxCache.onlyKeep(events);
        const QString section = QStringLiteral("layerEvents");
        KesInspectorBox_EventsHeader *header = headerFor(0);
        header->sectionButton()->setShowDisclosureArrow(false);
        header->sectionButton()->setShowProxy(false);
        const std::optional<QString> layerName = selected->cause() ? selected->cause()->layerName() : std::nullopt;
        const bool background = layerName == KesSceneBackgroundLayerName;
        header->setLabel(background || !layerName ? selected->sceneName() : *layerName);
        const KesInspectorBoxDescriptionPtr description = m_eventBoxCache.boxForEvent(selected, [&] { return makeEventBox(*selected, section, this); });
        if (const auto box = std::dynamic_pointer_cast<KesInspectorBox_Event>(description)) {
            box->setSectionName(section);
            box->setEvent(selected);
            if (box->isCompatibleWithObject(object, m_context.get())) boxes.push_back(box);
        }
        return boxes;
    }
    m_eventBoxCache.onlyKeep(events);
    const std::vector<KesInspectorEventKey> keys = KesInspectorEventOrder::keysOf(events);
    const std::vector<std::size_t> order = KesInspectorEventOrder::order(keys);
    const bool isScene = dynamic_cast<const KesScene *>(object.get()) != nullptr;
    bool hasSceneEvents = false;
    bool hasLayerEvents = false;
    for (const KesInspectorEventKey &key : keys) (key.isSceneBackground() ? hasSceneEvents : hasLayerEvents) = true;
    const auto append = [&](const KesInspectorBoxDescriptionPtr &box) {
        if (box->isCompatibleWithObject(object, m_context.get())) boxes.push_back(box);
    };
    const auto appendCard = [&](std::size_t index, const QString &section) {
        const auto event = std::static_pointer_cast<const KesEvent>(events[index]);
        const KesInspectorBoxDescriptionPtr description = m_eventBoxCache.boxForEvent(event, [&] { return makeEventBox(*event, section, this); });
        const auto box = std::dynamic_pointer_cast<KesInspectorBox_Event>(description);
        if (!box) return;
        box->setSectionName(section);
        box->setEvent(event);
        append(box);
    };
    // A scene's own events first, under their header; its arrow only when
    // there is something to open or close.
    if (isScene) {
        KesInspectorBox_EventsHeader *header = headerFor(1);
        header->sectionButton()->setShowDisclosureArrow(hasSceneEvents);
        header->setLabel(QStringLiteral("Scene Events"));
        append(m_eventsHeaders[1]);
        for (std::size_t index : order)
            if (keys[index].isSceneBackground()) appendCard(index, QStringLiteral("sceneEvents"));
    }
    // Then the layers' events. A layer always shows its header, to add the
    // first event; a scene only when a layer has events, each layer's after
    // a header of its own, whose add buttons stand in for the section's.
    if (!isScene || hasLayerEvents) {
        KesInspectorBox_EventsHeader *header = headerFor(0);
        header->sectionButton()->setShowDisclosureArrow(hasLayerEvents);
        header->setLabel(isScene ? QStringLiteral("Layer Events") : QStringLiteral("Events"));
        header->sectionButton()->setShowProxy(!isScene);
        append(m_eventsHeaders[0]);
        const KesSceneNavigatorPtr sceneNavigator =
            isScene ? modelNavigator->navigatorToSceneWithName(static_cast<const KesScene &>(*object).name()) : nullptr;
        std::optional<QString> currentLayer;
        for (std::size_t index : order) {
            if (keys[index].isSceneBackground()) continue;
            if (isScene && keys[index].layerName != currentLayer) {
                currentLayer = keys[index].layerName;
                if (const KesLayerNavigatorPtr layer = sceneNavigator ? sceneNavigator->navigatorToLayerWithName(*currentLayer) : nullptr) {
                    auto layerHeader = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventLayerHeader>(
                        QStringLiteral("KesInspectorBox_EventLayerHeader"), QStringLiteral("layerEvents"), this);
                    layerHeader->view();
                    layerHeader->setLayerNavigator(layer);
                    append(layerHeader);
                }
            }
            appendCard(index, QStringLiteral("layerEvents"));
        }
    }
    return boxes;
}
