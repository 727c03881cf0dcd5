#pragma once
// One input that can change the document, as the editing commands read it:
// pointer presses, drags and moves, keys, scrolling, dragged and dropped
// content, periodic ticks while tracking, and numbered commands. Views make
// events from platform events, content and command numbers through the
// factories below; after that an event is only read (the setters serve the
// factories, `duplicate` and the streams that re-target a duplicate).
// Copying answers the event itself.

#include "editor/KesEditorForward.h"
#include "editor/KesSystemEventOrigin.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "model/KesCommand.h"
#include "model/KesContentObject.h"
#include "platform/core/KesObject.h"
#include "platform/core/NSCollections.h"
#include "platform/ui/KesPlatformEvent.h"

#include <cstdint>
#include <vector>

// One bit per kind of event; a mask of several bits selects events.
enum KesSystemEventType : std::uint64_t {
    KesSystemEventType_None = 0,
    KesSystemEventType_PointerDown = 0x1,
    KesSystemEventType_PointerUp = 0x2,
    KesSystemEventType_PointerDragged = 0x4,
    KesSystemEventType_SecondaryPointerDown = 0x8,
    KesSystemEventType_SecondaryPointerUp = 0x10,
    KesSystemEventType_SecondaryPointerDragged = 0x20,
    KesSystemEventType_PointerEntered = 0x40,
    KesSystemEventType_PointerMoved = 0x80,
    KesSystemEventType_PointerExited = 0x100,
    KesSystemEventType_KeyDown = 0x200,
    KesSystemEventType_KeyUp = 0x400,
    KesSystemEventType_FlagsChanged = 0x800,
    KesSystemEventType_Periodic = 0x1000,
    KesSystemEventType_Command = 0x2000,
    KesSystemEventType_Scroll = 0x4000,
    KesSystemEventType_PointerContentDragged = 0x8000,
    KesSystemEventType_PointerContentDropped = 0x10000,
};

// The modifier bits an event keeps: Shift, Control, Option, Command.
inline constexpr std::uint64_t KesSystemEventModifierMask = 0x1e0000;

enum KesSystemEventPointerType : long {
    KesSystemEventPointerType_Mouse = 0,
    KesSystemEventPointerType_Touch = 1,
};

enum KesSystemEventGesturePhase : long {
    KesSystemEventGesturePhase_None = 0,
    KesSystemEventGesturePhase_Begin = 1,
    KesSystemEventGesturePhase_Changed = 2,
    KesSystemEventGesturePhase_End = 3,
    KesSystemEventGesturePhase_Inertia = 4,
    KesSystemEventGesturePhase_Instant = 5,
};

class KesSystemEvent final : public KesObject, public KesDuplicable {
public:
    // The designated construction: type, origin and transformer stored, the
    // position (0, 0, 0), every other field zero, false or null.
    KesSystemEvent(std::uint64_t type, KesSystemEventOriginPtr origin, KesTransformerPtr transformer);
    static KesMutableSystemEventPtr eventWithType(std::uint64_t type, KesSystemEventOriginPtr origin, KesTransformerPtr transformer);

    // Command events. The last form also carries an origin, a transformer
    // and the pointer's current position (no modifier flags).
    static KesMutableSystemEventPtr eventWithCommand(long command);
    static KesMutableSystemEventPtr eventWithCommand(long command, KesObjectPtr data);
    static KesMutableSystemEventPtr eventWithCommand(long command, KesObjectPtr data, KesSystemEventOriginPtr origin, KesTransformerPtr transformer);
    // Attribute edits (command 105 and 106); a null value is stored as the null object.
    static KesMutableSystemEventPtr eventWithAttributeName(const QString &name, KesObjectPtr newValue);
    static KesMutableSystemEventPtr eventWithAttributes(ns::DictionaryPtr attributes, const QString &actionName);
    static KesMutableSystemEventPtr eventWithTimelineAttributeName(const QString &name, KesObjectPtr newValue, bool isContinuous);

    // An event from a platform event, with the modifiers held now.
    static KesMutableSystemEventPtr eventWithNSEvent(const KesPlatformEvent &event, KesSystemEventOriginPtr origin, KesTransformerPtr transformer);

    // Content events: `type` is PointerContentDragged or PointerContentDropped
    // (asserted); the location is a screen point.
    static KesMutableSystemEventPtr eventWithContentObjects(std::vector<KesContentObjectPtr> contentObjects, std::uint64_t type, cg::Point location,
                                                            KesSystemEventOriginPtr origin, KesTransformerPtr transformer);
    static KesMutableSystemEventPtr eventWithDraggedContentObjects(std::vector<KesContentObjectPtr> contentObjects, cg::Point location,
                                                                   KesSystemEventOriginPtr origin, KesTransformerPtr transformer);
    static KesMutableSystemEventPtr eventWithDroppedContentObjects(std::vector<KesContentObjectPtr> contentObjects, cg::Point location,
                                                                   KesSystemEventOriginPtr origin, KesTransformerPtr transformer);

    // The platform event's character ignoring all modifiers.
    static char16_t keyFromNSEvent(const KesPlatformEvent &event);
    // A screen point in model space through the transformer (screen to view,
    // view to model); (0, 0, 0) without one.
    static KesPoint3D modelPointForScreenPoint(cg::Point screenPoint, const KesInteractionSpaceTransformer *transformer);

    std::uint64_t type() const { return m_type; }
    const KesSystemEventOriginPtr &origin() const { return m_origin; }
    void setOrigin(KesSystemEventOriginPtr origin) { m_origin = std::move(origin); }
    long pointerType() const { return m_pointerType; }
    void setPointerType(long pointerType) { m_pointerType = pointerType; }
    KesPoint3D pointerPosition() const { return m_pointerPosition; }
    void setPointerPosition(KesPoint3D position) { m_pointerPosition = position; }
    const KesTransformerPtr &transformer() const { return m_transformer; }
    void setTransformer(KesTransformerPtr transformer) { m_transformer = std::move(transformer); }
    std::uint64_t modifierKeysPressed() const { return m_modifierKeysPressed; }
    void setModifierKeysPressed(std::uint64_t flags) { m_modifierKeysPressed = flags; }
    bool isContinuous() const { return m_isContinuous; }
    void setIsContinuous(bool isContinuous) { m_isContinuous = isContinuous; }
    const KesPointerTargetPtr &gizmo() const { return m_gizmo; }
    void setGizmo(KesPointerTargetPtr gizmo) { m_gizmo = std::move(gizmo); }
    const std::vector<KesContentObjectPtr> &contentObjects() const { return m_contentObjects; }
    void setContentObjects(std::vector<KesContentObjectPtr> objects) { m_contentObjects = std::move(objects); }
    char16_t keyPressed() const { return m_keyPressed; }
    void setKeyPressed(char16_t key) { m_keyPressed = key; }
    bool isRepeated() const { return m_isRepeated; }
    void setIsRepeated(bool isRepeated) { m_isRepeated = isRepeated; }
    std::uint64_t pointerPressCount() const { return m_pointerPressCount; }
    void setPointerPressCount(std::uint64_t count) { m_pointerPressCount = count; }
    long command() const { return m_command; }
    void setCommand(long command) { m_command = command; }
    const KesObjectPtr &commandData() const { return m_commandData; }
    void setCommandData(KesObjectPtr data) { m_commandData = std::move(data); }
    long gesturePhase() const { return m_gesturePhase; }
    void setGesturePhase(long phase) { m_gesturePhase = phase; }
    KesVector2D scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(KesVector2D offset) { m_scrollOffset = offset; }
    bool isScrollWheel() const { return m_isScrollWheel; }
    void setIsScrollWheel(bool isScrollWheel) { m_isScrollWheel = isScrollWheel; }

    bool isShiftPressed() const { return m_modifierKeysPressed & (1u << 17); }
    bool isControlPressed() const { return m_modifierKeysPressed & (1u << 18); }
    bool isOptionPressed() const { return m_modifierKeysPressed & (1u << 19); }
    bool isCommandPressed() const { return m_modifierKeysPressed & (1u << 20); }
    bool isArrowKeyPressed() const { return m_keyPressed >= 0xF700 && m_keyPressed <= 0xF703; }

    // A Command event of that number carrying no data.
    bool isCommand(long command) const;
    // A Command event of that number whose data is a T (or a kind of T).
    template <class T>
    bool isCommand(long command) const
    {
        return m_type == KesSystemEventType_Command && m_command == command && kes_isKind<T>(m_commandData.get());
    }

    KesContentObjectPtr firstContentObjectOfType(KesContentType type) const;
    std::vector<KesContentObjectPtr> contentObjectsOfType(KesContentType type) const;

    // A new event with every field copied (object fields shared).
    KesObjectPtr duplicate() const override;
    KesMutableSystemEventPtr duplicateEvent() const;
    // The event itself.
    KesSystemEventPtr copy() const;
    // A one-event stream holding the event.
    KesSystemEventStreamPtr stream() const;

    QString className() const override { return QStringLiteral("KesSystemEvent"); }
    QString description() const override;
    QString descriptionOfModifierFlags() const;

private:
    std::uint64_t m_type;
    KesSystemEventOriginPtr m_origin;
    long m_pointerType = KesSystemEventPointerType_Mouse;
    KesPoint3D m_pointerPosition{0, 0, 0};
    KesTransformerPtr m_transformer;
    std::uint64_t m_modifierKeysPressed = 0;
    bool m_isContinuous = false;
    KesPointerTargetPtr m_gizmo;
    std::vector<KesContentObjectPtr> m_contentObjects;
    char16_t m_keyPressed = 0;
    bool m_isRepeated = false;
    std::uint64_t m_pointerPressCount = 0;
    long m_command = KesCommand_Undefined;
    KesObjectPtr m_commandData;
    long m_gesturePhase = KesSystemEventGesturePhase_None;
    KesVector2D m_scrollOffset{0, 0};
    bool m_isScrollWheel = false;
};

// Conversions between the event-type bits and the platform's event types.
std::uint64_t KesSystemEventTypeFromNSEventType(unsigned platformType);
unsigned NSEventTypeFromKesSystemEventType(std::uint64_t type);
KesPlatformEventMask NSEventMaskFromKesSystemEventMask(std::uint64_t mask);
long KesSystemEventGesturePhaseFromNSEventPhase(unsigned phase, unsigned momentumPhase);

// Names for descriptions (the key glyphs are in platform/ui/KesKeyGlyphs.h).
QString NSStringFromKesSystemEventType(std::uint64_t type);
QString NSStringFromKesSystemEventPointerType(long pointerType);
QString NSStringFromKesSystemEventGesturePhase(long phase);
bool KesKeyIsDelete(char16_t character);
