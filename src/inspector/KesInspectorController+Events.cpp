// The inspector's event cards: one per event of the one inspected object, in
// the events' order, the scene background's in the scene-events section and
// the others in the layer-events section, each section after its header (a
// layer without events still shows its header, to add one). A card is kept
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
    if (m_selectedObjects.size() != 1 || !m_context || !m_context->model()) {
        m_eventBoxCache.onlyKeep({});
        return boxes;
    }
    const KesObjectPtr &object = m_selectedObjects.front();
    // A selected event (a transition picked on the canvas, or one just
    // added): its card alone, in the layer-events section, without a header.
    if (const auto selected = std::dynamic_pointer_cast<const KesEvent>(object)) {
        m_eventBoxCache.onlyKeep({selected});
        const QString section = QStringLiteral("layerEvents");
        if (!m_eventsHeaders[0])
            m_eventsHeaders[0] = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventsHeader>(QStringLiteral("KesInspectorBox_EventsHeader"), section, this);
        auto *header = static_cast<KesInspectorBox_EventsHeader *>(m_eventsHeaders[0].get());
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
    KesModelEventSourceArray events;
    for (const KesModelEventSourcePtr &source : m_context->model()->events())
        if (const auto event = std::dynamic_pointer_cast<const KesEvent>(source); event && event->showsForObject(object.get())) events.push_back(event);
    m_eventBoxCache.onlyKeep(events);
    const std::vector<KesInspectorEventKey> keys = KesInspectorEventOrder::keysOf(events);
    const bool isScene = dynamic_cast<const KesScene *>(object.get()) != nullptr;
    // The headers: a scene's own events first; the layers' events after their header.
    const auto header = [&](int which, const QString &label) {
        if (!m_eventsHeaders[which])
            m_eventsHeaders[which] = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventsHeader>(
                QStringLiteral("KesInspectorBox_EventsHeader"), which == 0 ? QStringLiteral("layerEvents") : QStringLiteral("sceneEvents"), this);
        auto *box = static_cast<KesInspectorBox_EventsHeader *>(m_eventsHeaders[which].get());
        if (!box->isCompatibleWithObject(object, m_context.get())) return;
        box->setLabel(label);
        boxes.push_back(m_eventsHeaders[which]);
    };
    if (isScene) header(1, QStringLiteral("Scene Events"));
    bool layerHeaderShown = false;
    QString currentLayer;
    const KesSceneNavigatorPtr sceneNavigator =
        isScene ? KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToSceneWithName(static_cast<const KesScene &>(*object).name())
                : nullptr;
    for (std::size_t index : KesInspectorEventOrder::order(keys)) {
        const auto event = std::static_pointer_cast<const KesEvent>(events[index]);
        const QString section = keys[index].isSceneBackground() ? QStringLiteral("sceneEvents") : QStringLiteral("layerEvents");
        if (!keys[index].isSceneBackground() && !layerHeaderShown) {
            layerHeaderShown = true;
            header(0, isScene ? QStringLiteral("Layer Events") : QStringLiteral("Events"));
        }
        // With a scene selected, each layer's events follow a header of their own.
        if (isScene && !keys[index].isSceneBackground() && keys[index].layerName != currentLayer) {
            currentLayer = keys[index].layerName;
            if (const KesLayerNavigatorPtr layer = sceneNavigator ? sceneNavigator->navigatorToLayerWithName(currentLayer) : nullptr) {
                auto layerHeader = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventLayerHeader>(
                    QStringLiteral("KesInspectorBox_EventLayerHeader"), QStringLiteral("layerEvents"), this);
                if (layerHeader->isCompatibleWithObject(object, m_context.get())) {
                    layerHeader->view();
                    layerHeader->setLayerNavigator(layer);
                    boxes.push_back(layerHeader);
                }
            }
        }
        const KesInspectorBoxDescriptionPtr description = m_eventBoxCache.boxForEvent(event, [&] { return makeEventBox(*event, section, this); });
        const auto box = std::dynamic_pointer_cast<KesInspectorBox_Event>(description);
        if (!box || !box->isCompatibleWithObject(object, m_context.get())) continue;
        box->setSectionName(section);
        box->setEvent(event);
        boxes.push_back(box);
    }
    if (!isScene && !layerHeaderShown) header(0, QStringLiteral("Events"));
    return boxes;
}
