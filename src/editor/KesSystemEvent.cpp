/*
 * Makes input events and answers questions about them. The factories start from `eventWithType`,
 * which leaves the other fields at their defaults, and then fill in what their kind of event
 * needs. Screen positions are turned into model positions at that moment, through the transformer
 * the event keeps. Platform and content events also take the modifier keys from the live input
 * state, while command events leave them zero. A finished event can be duplicated field by field
 * or wrapped in a one-event stream for a command to run on.
 */
#include "editor/KesSystemEvent.h"

#include "editor/KesSingleEventStream.h"
#include "foundation/KesDescription.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesKeyGlyphs.h"

namespace {

// Pointer bits, from press to exit.
constexpr std::uint64_t kPointerTypes = 0x1ff;
// The six button bits and the two content bits: they carry a click count.
constexpr std::uint64_t kPressCountTypes = 0x1803f;
// These bits lie outside `kPointerTypes`, so `description` lists the objects of a content event
// instead of its position.
constexpr std::uint64_t kContentTypes = KesSystemEventType_PointerContentDragged | KesSystemEventType_PointerContentDropped;

// Puts the null object in place of a null pointer, so an edit that sets a value to nothing still
// has an entry under its key.
KesObjectPtr orNull(KesObjectPtr value) { return value ? std::move(value) : KesObjectPtr(ns::Null::null()); }

// Keeps bits 17 to 20 and drops the rest: flags of 0x30000 become 0x20000, which is Shift alone.
std::uint64_t currentModifiers() { return KesInputState::modifierFlags() & KesSystemEventModifierMask; }

} // namespace

KesSystemEvent::KesSystemEvent(std::uint64_t type, KesSystemEventOriginPtr origin, KesTransformerPtr transformer)
    : m_type(type), m_origin(std::move(origin)), m_transformer(std::move(transformer))
{
}

// Events are created under a shared pointer because `copy` and `stream` need `shared_from_this`.
KesMutableSystemEventPtr KesSystemEvent::eventWithType(std::uint64_t type, KesSystemEventOriginPtr origin, KesTransformerPtr transformer)
{
    return std::make_shared<KesSystemEvent>(type, std::move(origin), std::move(transformer));
}

KesMutableSystemEventPtr KesSystemEvent::eventWithCommand(long command) { return eventWithCommand(command, nullptr); }

// Without a transformer there is no model space to place the pointer in, so the position stays (0,
// 0, 0).
KesMutableSystemEventPtr KesSystemEvent::eventWithCommand(long command, KesObjectPtr data)
{
    auto event = eventWithType(KesSystemEventType_Command, nullptr, nullptr);
    event->m_command = command;
    event->m_commandData = std::move(data);
    return event;
}

KesMutableSystemEventPtr KesSystemEvent::eventWithCommand(long command, KesObjectPtr data, KesSystemEventOriginPtr origin,
                                                          KesTransformerPtr transformer)
{
    auto event = eventWithCommand(command, std::move(data));
    event->m_origin = std::move(origin);
    event->m_transformer = std::move(transformer);
    // Reads the transformer back from the event, because the parameter was moved from on the line
    // before and is now null.
    event->m_pointerPosition = modelPointForScreenPoint(KesInputState::pointerLocation(), event->m_transformer.get());
    return event;
}

// Nests the value as "attributes" holding name and value, the same layout `eventWithAttributes`
// uses for several at once. There is no "actionName" entry here, so a reader of the command data
// has to cope with its absence.
KesMutableSystemEventPtr KesSystemEvent::eventWithAttributeName(const QString &name, KesObjectPtr newValue)
{
    auto attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(orNull(std::move(newValue)), name);
    auto data = ns::MutableDictionary::dictionary();
    data->setObject(attributes, QStringLiteral("attributes"));
    return eventWithCommand(KesCommand_AdjustAttributeValue, data);
}

KesMutableSystemEventPtr KesSystemEvent::eventWithAttributes(ns::DictionaryPtr attributes, const QString &actionName)
{
    auto data = ns::MutableDictionary::dictionary();
    // A null dictionary becomes an empty one, so the "attributes" entry is there for the reader in
    // either case.
    data->setObject(attributes ? KesObjectPtr(attributes) : KesObjectPtr(ns::Dictionary::dictionary()), QStringLiteral("attributes"));
    // Tests for a null name, not an empty one: an empty but non-null name is stored as a string.
    data->setObject(actionName.isNull() ? KesObjectPtr(ns::Null::null()) : KesObjectPtr(ns::String::string(actionName)),
                    QStringLiteral("actionName"));
    return eventWithCommand(KesCommand_AdjustAttributeValue, data);
}

// The layout is flat, unlike the other attribute edits: name and value sit under two fixed keys.
// Whether the edit is continuous is kept on the event itself and not in the data.
KesMutableSystemEventPtr KesSystemEvent::eventWithTimelineAttributeName(const QString &name, KesObjectPtr newValue, bool isContinuous)
{
    auto data = ns::MutableDictionary::dictionary();
    data->setObject(ns::String::string(name), QStringLiteral("attributeName"));
    data->setObject(orNull(std::move(newValue)), QStringLiteral("attributeValue"));
    auto event = eventWithCommand(KesCommand_AdjustTimelineAttributeValue, data);
    event->m_isContinuous = isContinuous;
    return event;
}

KesPoint3D KesSystemEvent::modelPointForScreenPoint(cg::Point screenPoint, const KesInteractionSpaceTransformer *transformer)
{
    if (!transformer) return {0, 0, 0};
    return transformer->modelPointForViewPoint(transformer->viewPointForScreenPoint({screenPoint.x, screenPoint.y, 0}));
}

char16_t KesSystemEvent::keyFromNSEvent(const KesPlatformEvent &event) { return event.characterIgnoringAllModifiers; }

// The converted type decides which fields are filled. A platform type without a counterpart still
// gives an event, of type None, with its position and modifiers set.
KesMutableSystemEventPtr KesSystemEvent::eventWithNSEvent(const KesPlatformEvent &platformEvent, KesSystemEventOriginPtr origin,
                                                          KesTransformerPtr transformer)
{
    const std::uint64_t type = KesSystemEventTypeFromNSEventType(platformEvent.type);
    auto event = eventWithType(type, std::move(origin), std::move(transformer));
    event->m_pointerPosition = modelPointForScreenPoint(KesMouseLocationOnScreen(platformEvent), event->m_transformer.get());
    // The keys held now, not those the platform event recorded.
    event->m_modifierKeysPressed = currentModifiers();
    if (type & (kPointerTypes | kContentTypes)) event->m_pointerType = KesSystemEventPointerType_Mouse;
    // A negative count is raised to 0 first; cast directly, -1 would become an enormous unsigned
    // count.
    if (type & kPressCountTypes) event->m_pointerPressCount = static_cast<std::uint64_t>(std::max(0L, platformEvent.clickCount));
    // Only presses and releases of keys carry a character, so a FlagsChanged event keeps key 0.
    if (type & (KesSystemEventType_KeyDown | KesSystemEventType_KeyUp)) {
        event->m_keyPressed = keyFromNSEvent(platformEvent);
        event->m_isRepeated = platformEvent.isARepeat;
    }
    if (type & KesSystemEventType_Scroll) {
        event->m_gesturePhase = KesSystemEventGesturePhaseFromNSEventPhase(platformEvent.phase, platformEvent.momentumPhase);
        event->m_isScrollWheel = KesIsDiscreteScrollDevice(platformEvent);
        // Steps of a discrete wheel are enlarged tenfold, so a delta of 2 is stored as 20; other
        // devices keep their delta as it is. `isScrollWheel` tells a reader which case applied.
        const double factor = event->m_isScrollWheel ? 10 : 1;
        event->m_scrollOffset = {platformEvent.scrollingDeltaX * factor, platformEvent.scrollingDeltaY * factor};
    }
    return event;
}

KesMutableSystemEventPtr KesSystemEvent::eventWithContentObjects(std::vector<KesContentObjectPtr> contentObjects, std::uint64_t type,
                                                                 cg::Point location, KesSystemEventOriginPtr origin, KesTransformerPtr transformer)
{
    // Equality, not a bit test: a mask holding both content bits fails the assertion as well.
    KES_ASSERT_TEXT(type == KesSystemEventType_PointerContentDragged || type == KesSystemEventType_PointerContentDropped,
                    "type == KesSystemEventType_PointerContentDragged || type == KesSystemEventType_PointerContentDropped");
    auto event = eventWithType(type, std::move(origin), std::move(transformer));
    event->m_pointerPosition = modelPointForScreenPoint(location, event->m_transformer.get());
    event->m_modifierKeysPressed = currentModifiers();
    event->m_contentObjects = std::move(contentObjects);
    return event;
}

KesMutableSystemEventPtr KesSystemEvent::eventWithDraggedContentObjects(std::vector<KesContentObjectPtr> contentObjects, cg::Point location,
                                                                        KesSystemEventOriginPtr origin, KesTransformerPtr transformer)
{
    return eventWithContentObjects(std::move(contentObjects), KesSystemEventType_PointerContentDragged, location, std::move(origin),
                                   std::move(transformer));
}

KesMutableSystemEventPtr KesSystemEvent::eventWithDroppedContentObjects(std::vector<KesContentObjectPtr> contentObjects, cg::Point location,
                                                                        KesSystemEventOriginPtr origin, KesTransformerPtr transformer)
{
    return eventWithContentObjects(std::move(contentObjects), KesSystemEventType_PointerContentDropped, location, std::move(origin),
                                   std::move(transformer));
}

// Data must be absent, so a command that carries some does not match here even when its number
// does; the template overload in the header is for those.
bool KesSystemEvent::isCommand(long command) const
{
    return m_type == KesSystemEventType_Command && m_command == command && m_commandData == nullptr;
}

// Goes by the order of the vector and passes over null entries; null means that nothing of the
// type was found.
KesContentObjectPtr KesSystemEvent::firstContentObjectOfType(KesContentType type) const
{
    for (const auto &object : m_contentObjects)
        if (object && object->contentType() == type) return object;
    return nullptr;
}

std::vector<KesContentObjectPtr> KesSystemEvent::contentObjectsOfType(KesContentType type) const
{
    std::vector<KesContentObjectPtr> out;
    for (const auto &object : m_contentObjects)
        if (object && object->contentType() == type) out.push_back(object);
    return out;
}

// Each field is copied by hand, so a new member must be added here or duplicates will silently
// carry its default. The vector is copied but its objects are shared: replacing the list on the
// duplicate leaves the original alone, while changing an object shows in both.
KesMutableSystemEventPtr KesSystemEvent::duplicateEvent() const
{
    auto event = eventWithType(m_type, m_origin, m_transformer);
    event->m_pointerType = m_pointerType;
    event->m_pointerPosition = m_pointerPosition;
    event->m_modifierKeysPressed = m_modifierKeysPressed;
    event->m_isContinuous = m_isContinuous;
    event->m_gizmo = m_gizmo;
    event->m_contentObjects = m_contentObjects;
    event->m_keyPressed = m_keyPressed;
    event->m_isRepeated = m_isRepeated;
    event->m_pointerPressCount = m_pointerPressCount;
    event->m_command = m_command;
    event->m_commandData = m_commandData;
    event->m_gesturePhase = m_gesturePhase;
    event->m_scrollOffset = m_scrollOffset;
    event->m_isScrollWheel = m_isScrollWheel;
    return event;
}

KesObjectPtr KesSystemEvent::duplicate() const { return duplicateEvent(); }

// The event must already be owned by a shared pointer. The result is the same object, read-only,
// so a setter called through a mutable pointer still shows through it.
KesSystemEventPtr KesSystemEvent::copy() const { return std::static_pointer_cast<const KesSystemEvent>(shared_from_this()); }

KesSystemEventStreamPtr KesSystemEvent::stream() const { return KesSingleEventStream::eventStreamWithEvent(copy()); }

QString KesSystemEvent::descriptionOfModifierFlags() const { return NSStringFromKesModifierKeys(m_modifierKeysPressed); }

// Type, origin and modifiers come first for every event, then details by kind. FlagsChanged and
// Periodic match no branch and show just those three.
QString KesSystemEvent::description() const
{
    std::vector<KesObjectPtr> components = {
        ns::String::string(NSStringFromKesSystemEventType(m_type)),
        ns::String::string(NSStringFromKesSystemEventOriginKind(m_origin ? m_origin->originKind() : KesSystemEventOriginKind_Other)),
        ns::String::string(descriptionOfModifierFlags()),
    };
    // A single press at (12, 40, 0) adds "{12, 40, 0}" and "1×". Moves, enters and exits show
    // "0×", since the platform factory gives them no press count.
    if (m_type & kPointerTypes) {
        components.push_back(ns::String::string(KesFormat("{%g, %g, %g}", m_pointerPosition.x, m_pointerPosition.y, m_pointerPosition.z)));
        components.push_back(ns::String::string(KesFormat("%lu\u00d7", static_cast<unsigned long>(m_pointerPressCount))));
    } else if (m_type & (KesSystemEventType_KeyDown | KesSystemEventType_KeyUp)) {
        components.push_back(ns::String::string(NSStringFromKesKeyCharacter(m_keyPressed)));
    } else if (m_type == KesSystemEventType_Command) {
        components.push_back(ns::String::string(NSStringFromKesCommand(m_command)));
        if (m_commandData) components.push_back(ns::String::string(KesFormat("data:\n%@", m_commandData)));
    } else if (m_type == KesSystemEventType_Scroll) {
        components.push_back(ns::String::string(NSStringFromKesSystemEventGesturePhase(m_gesturePhase)));
        components.push_back(ns::String::string(KesFormat("{%g, %g}", m_scrollOffset.x, m_scrollOffset.y)));
    } else if (m_type & kContentTypes) {
        for (const auto &object : m_contentObjects) components.push_back(object);
    }
    return KesDescription::descriptionOfObject(this, components, false);
}
