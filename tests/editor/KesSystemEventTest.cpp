/*
 * Builds editor events from platform events, commands and content objects, then checks what each
 * one carries: type, position, modifiers, press count, data and description. The fixture's input
 * stands for the live pointer and keyboard, so tests that depend on held keys or the pointer's
 * place set it before they build an event. The fixture's transformer turns a view point into a
 * model point by taking off (10, 20) and halving, which is where the expected positions come from.
 * The tests of platform events run on the same fixture under a second suite name.
 */
#include "KesEditorTestSupport.h"

#include "editor/KesSystemEventStreamProtocol.h"
#include "platform/core/NSScalars.h"

namespace {
using KesSystemEventFromPlatform = KesEventTest;
}

TEST_F(KesSystemEventFromPlatform, ModifiersAreTheCurrentStateMasked)
{
    // Held now: caps lock, shift, option and the numeric pad; the event recorded command.
    input->setModifierFlags(0x10000 | 0x20000 | 0x80000 | 0x200000);
    // The mask keeps option 0x80000 and shift 0x20000, which add up to 0xa0000. Caps lock 0x10000
    // and the numeric pad 0x200000 drop out, and the 0x100000 recorded on the platform event has
    // no effect, because the held keys are taken from the input instead.
    KesPlatformEvent platform = kesPlatformEvent(KesPlatformEventType_LeftMouseDown, {30, 40}, 1);
    platform.modifierFlags = 0x100000;
    const auto event = KesSystemEvent::eventWithNSEvent(platform, origin, transformer);
    EXPECT_EQ(event->modifierKeysPressed(), 0xa0000u);
    EXPECT_TRUE(event->isShiftPressed());
    EXPECT_TRUE(event->isOptionPressed());
    EXPECT_FALSE(event->isCommandPressed());
    EXPECT_FALSE(event->isControlPressed());
    EXPECT_EQ(event->descriptionOfModifierFlags(), QStringLiteral("Alt+Shift"));
}

TEST_F(KesSystemEventFromPlatform, PerTypeFields)
{
    // Expected results for one platform type. Each event is built with a click count of 2, so a
    // row expecting 0 shows that the count is dropped for that type, not that it was missing from
    // the source.
    struct Case {
        KesPlatformEventType platform;
        std::uint64_t type;
        std::uint64_t clicks;
        long pointerType;
    };
    const Case cases[] = {
        {KesPlatformEventType_LeftMouseDown, 0x1, 2, KesSystemEventPointerType_Mouse},
        {KesPlatformEventType_RightMouseDragged, 0x20, 2, KesSystemEventPointerType_Mouse},
        {KesPlatformEventType_MouseMoved, 0x80, 0, KesSystemEventPointerType_Mouse}, // no click count
        {KesPlatformEventType_MouseEntered, 0x40, 0, KesSystemEventPointerType_Mouse},
        {KesPlatformEventType_KeyDown, 0x200, 0, KesSystemEventPointerType_Mouse},
        {KesPlatformEventType_OtherMouseDown, 0, 0, KesSystemEventPointerType_Mouse}, // None
    };
    for (const Case &c : cases) {
        const auto event = KesSystemEvent::eventWithNSEvent(kesPlatformEvent(c.platform, {30, 40}, 2), origin, transformer);
        EXPECT_EQ(event->type(), c.type) << c.platform;
        EXPECT_EQ(event->pointerPressCount(), c.clicks) << c.platform;
        EXPECT_EQ(event->pointerType(), c.pointerType);
        // Screen (30, 40) is view (30, 40), model ((30 − 10) / 2, (40 − 20) / 2).
        EXPECT_EQ(event->pointerPosition().x, 10) << c.platform;
        EXPECT_EQ(event->pointerPosition().y, 10) << c.platform;
        EXPECT_EQ(event->origin(), origin);
    }
    // Without a transformer the point cannot be brought into model space, so the position is left
    // at 0 and the view's 30 is not passed through.
    const auto noTransformer = KesSystemEvent::eventWithNSEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, {30, 40}), origin, nullptr);
    EXPECT_EQ(noTransformer->pointerPosition().x, 0);

    KesPlatformEvent key = kesPlatformEvent(KesPlatformEventType_KeyUp);
    // The character alone makes this an arrow key: 0xF701 is reported unchanged by keyPressed()
    // and also satisfies isArrowKeyPressed(), here on a key-up event.
    key.characterIgnoringAllModifiers = 0xF701;
    key.isARepeat = true;
    const auto keyEvent = KesSystemEvent::eventWithNSEvent(key, origin, transformer);
    EXPECT_EQ(keyEvent->keyPressed(), 0xF701);
    EXPECT_TRUE(keyEvent->isRepeated());
    EXPECT_TRUE(keyEvent->isArrowKeyPressed());
}

TEST_F(KesSystemEventFromPlatform, PeriodicEventsAreWhereThePointerIs)
{
    // The event's own location is (0, 0), which would convert to (-5, -10). The expected (20, 20)
    // is ((50 − 10) / 2, (60 − 20) / 2), so the position can only have come from the input.
    input->setPointerLocation({50, 60});
    const auto event = KesSystemEvent::eventWithNSEvent(kesPlatformEvent(KesPlatformEventType_Periodic, {0, 0}), origin, transformer);
    EXPECT_EQ(event->type(), KesSystemEventType_Periodic);
    EXPECT_EQ(event->pointerPosition().x, 20);
    EXPECT_EQ(event->pointerPosition().y, 20);
}

TEST_F(KesSystemEventFromPlatform, ScrollingDeltasAndPhases)
{
    // One scroll source with its expected result. The deltas sent are (1, -2) in each row, so
    // differences in the offset come from the subtype and the phases.
    struct Case {
        short subtype;
        unsigned phase, momentum;
        KesVector2D offset;
        bool wheel;
        long gesture;
    };
    // The mouse row multiplies the deltas by ten, (1, -2) to (10, -20), and having no phase it
    // counts as one instant step. The tablet rows keep the deltas as they are. A changed momentum
    // phase gives inertia even though the ordinary phase is none.
    const Case cases[] = {
        {KesPlatformEventSubtype_Mouse, KesPlatformEventPhase_None, KesPlatformEventPhase_None, {10, -20}, true, KesSystemEventGesturePhase_Instant},
        {KesPlatformEventSubtype_Tablet, KesPlatformEventPhase_Changed, KesPlatformEventPhase_None, {1, -2}, false, KesSystemEventGesturePhase_Changed},
        {KesPlatformEventSubtype_Tablet, KesPlatformEventPhase_None, KesPlatformEventPhase_Changed, {1, -2}, false, KesSystemEventGesturePhase_Inertia},
    };
    for (const Case &c : cases) {
        KesPlatformEvent scroll = kesPlatformEvent(KesPlatformEventType_ScrollWheel);
        scroll.subtype = c.subtype;
        scroll.phase = KesPlatformEventPhase(c.phase);
        scroll.momentumPhase = KesPlatformEventPhase(c.momentum);
        scroll.scrollingDeltaX = 1;
        scroll.scrollingDeltaY = -2;
        const auto event = KesSystemEvent::eventWithNSEvent(scroll, origin, transformer);
        EXPECT_EQ(event->type(), KesSystemEventType_Scroll);
        EXPECT_EQ(event->scrollOffset().x, c.offset.x);
        EXPECT_EQ(event->scrollOffset().y, c.offset.y);
        EXPECT_EQ(event->isScrollWheel(), c.wheel);
        EXPECT_EQ(event->gesturePhase(), c.gesture);
        EXPECT_EQ(event->pointerPressCount(), 0u);
    }
}

TEST_F(KesEventTest, CommandFactoriesAndTheirData)
{
    const auto plain = KesSystemEvent::eventWithCommand(KesCommand_Copy);
    EXPECT_EQ(plain->type(), KesSystemEventType_Command);
    EXPECT_TRUE(plain->isCommand(KesCommand_Copy));
    EXPECT_FALSE(plain->isCommand(KesCommand_Cut));
    // A class in the query demands data of that class, so an event with no data fails it although
    // the command matches.
    EXPECT_FALSE(plain->isCommand<ns::String>(KesCommand_Copy));

    const auto withData = KesSystemEvent::eventWithCommand(KesCommand_EditText, ns::String::string(QStringLiteral("hello")));
    EXPECT_FALSE(withData->isCommand(KesCommand_EditText)); // a null class asks for no data
    EXPECT_TRUE(withData->isCommand<ns::String>(KesCommand_EditText));
    EXPECT_TRUE(withData->isCommand<KesObject>(KesCommand_EditText)); // a kind of the class
    EXPECT_FALSE(withData->isCommand<ns::Number>(KesCommand_EditText));

    // A null value is stored as the null object under its key. The key therefore stays in the
    // attributes, and a reader has to test with ns::isNull and not for a missing entry.
    const auto edit = KesSystemEvent::eventWithAttributeName(QStringLiteral("opacity"), nullptr);
    EXPECT_EQ(edit->command(), 105);
    auto data = kes_cast<ns::Dictionary>(edit->commandData());
    ASSERT_NE(data, nullptr);
    auto attributes = kes_cast<ns::Dictionary>(data->objectForKey(QStringLiteral("attributes")));
    ASSERT_NE(attributes, nullptr);
    EXPECT_TRUE(ns::isNull(attributes->objectForKey(QStringLiteral("opacity")).get()));

    // A null action name is kept in the same way, as a null object under "actionName", while the
    // empty attributes dictionary is still passed along.
    const auto many = KesSystemEvent::eventWithAttributes(ns::Dictionary::dictionary(), QString());
    data = kes_cast<ns::Dictionary>(many->commandData());
    EXPECT_TRUE(ns::isNull(data->objectForKey(QStringLiteral("actionName")).get()));
    EXPECT_NE(kes_cast<ns::Dictionary>(data->objectForKey(QStringLiteral("attributes"))), nullptr);

    const auto timeline = KesSystemEvent::eventWithTimelineAttributeName(QStringLiteral("x"), ns::Number::numberWithDouble(3), true);
    EXPECT_EQ(timeline->command(), 106);
    EXPECT_TRUE(timeline->isContinuous());
    data = kes_cast<ns::Dictionary>(timeline->commandData());
    EXPECT_EQ(KesDescribe(data->objectForKey(QStringLiteral("attributeName"))), QStringLiteral("x"));

    // A command has no location of its own, so the pointer's current place is converted: (30 − 10)
    // / 2 = 10. Shift is held to show that it does not reach the event.
    input->setPointerLocation({30, 40});
    input->setModifierFlags(0x20000);
    const auto located = KesSystemEvent::eventWithCommand(KesCommand_ShowMenu, nullptr, origin, transformer);
    EXPECT_EQ(located->pointerPosition().x, 10);
    EXPECT_EQ(located->origin(), origin);
    EXPECT_EQ(located->modifierKeysPressed(), 0u); // command events take no modifiers
}

TEST_F(KesEventTest, ContentEvents)
{
    // Caps lock 0x10000 and command 0x100000 are held. Content events do take modifiers, under the
    // same mask, so 0x100000 is left.
    input->setModifierFlags(0x110000);
    const auto image = std::make_shared<KesContentObject>(QStringLiteral("public.png"), QUrl(), QString(), nullptr);
    const auto text = std::make_shared<KesContentObject>(QStringLiteral("public.utf8-plain-text"), QUrl(), QString(), nullptr);
    // The image sits between two texts, so finding it shows that the lookup goes by content type
    // and not by place in the list. A type that is absent gives null.
    const auto event = KesSystemEvent::eventWithDroppedContentObjects({text, image, text}, {30, 40}, origin, transformer);
    EXPECT_EQ(event->type(), KesSystemEventType_PointerContentDropped);
    EXPECT_EQ(event->pointerPosition().y, 10);
    EXPECT_EQ(event->modifierKeysPressed(), 0x100000u);
    EXPECT_EQ(event->firstContentObjectOfType(KesContentType_Image), image);
    EXPECT_EQ(event->contentObjectsOfType(KesContentType_Text).size(), 2u);
    EXPECT_EQ(event->firstContentObjectOfType(KesContentType_Video), nullptr);
    EXPECT_EQ(KesSystemEvent::eventWithDraggedContentObjects({}, {0, 0}, origin, nullptr)->type(), KesSystemEventType_PointerContentDragged);
    // The general factory accepts just the dragged and dropped types; a different one fails its
    // assertion, even with an empty list.
    EXPECT_KES_ASSERTION(KesSystemEvent::eventWithContentObjects({}, KesSystemEventType_PointerDown, {0, 0}, origin, nullptr),
                         "type == KesSystemEventType_PointerContentDragged || type == KesSystemEventType_PointerContentDropped");
}

TEST_F(KesEventTest, CopyIsTheEventAndDuplicateAFieldByFieldTwin)
{
    input->setModifierFlags(0x40000);
    auto event = KesSystemEvent::eventWithNSEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, {30, 40}, 3), origin, transformer);
    const auto gizmo = KesTestGizmo::make(cg::Rect(0, 0, 1, 1));
    event->setGizmo(gizmo);
    event->setCommandData(ns::String::string(QStringLiteral("d")));
    // copy() returns the same object, so a later setter call shows through both pointers. Code
    // that needs to change one event apart from the other has to use duplicateEvent().
    EXPECT_EQ(event->copy().get(), event.get());
    const auto twin = event->duplicateEvent();
    EXPECT_NE(twin.get(), event.get());
    EXPECT_EQ(twin->type(), event->type());
    EXPECT_EQ(twin->pointerPressCount(), 3u);
    EXPECT_EQ(twin->modifierKeysPressed(), 0x40000u);
    EXPECT_EQ(twin->gizmo(), gizmo);
    EXPECT_EQ(twin->commandData(), event->commandData()); // shared, not copied
    EXPECT_EQ(twin->transformer(), event->transformer());
    EXPECT_EQ(twin->pointerPosition().x, event->pointerPosition().x);
    EXPECT_TRUE(KesConformsToDuplicable(event.get()));
}

TEST_F(KesEventTest, DescriptionsByType)
{
    // Command 0x100000 and shift 0x20000 are held. In descriptions the command key is written as
    // Ctrl, hence "Ctrl+Shift" below.
    input->setModifierFlags(0x120000);
    const auto press = KesSystemEvent::eventWithNSEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, {30, 40}, 2), origin, transformer);
    const QString pressText = press->description();
    EXPECT_TRUE(pressText.startsWith(QStringLiteral("KesSystemEvent:"))) << pressText.toStdString();
    EXPECT_TRUE(pressText.contains(QStringLiteral("(Pointer\u2193,SceneEditor,Ctrl+Shift,{10, 10, 0},2\u00d7)"))) << pressText.toStdString();

    // The modifier field between the two commas is empty although keys are still held, since
    // commands take none. A missing origin is written as "Other", the number is replaced by the
    // command's title, and the data starts on a new line.
    const QString command = KesSystemEvent::eventWithCommand(180, ns::String::string(QStringLiteral("x")))->description();
    EXPECT_TRUE(command.contains(QStringLiteral("Command,Other,,Toggle Blur,data:\nx"))) << command.toStdString();

    KesPlatformEvent key = kesPlatformEvent(KesPlatformEventType_KeyDown);
    // The character is printed in upper case, and the closing bracket right after it shows that a
    // key event lists neither position nor press count.
    key.characterIgnoringAllModifiers = u's';
    EXPECT_TRUE(KesSystemEvent::eventWithNSEvent(key, nullptr, nullptr)->description().contains(QStringLiteral("Key\u2193,Other,Ctrl+Shift,S)")));
}

TEST_F(KesEventTest, AnEventsStreamHoldsItOnce)
{
    const auto event = KesSystemEvent::eventWithCommand(KesCommand_Paste);
    const KesSystemEventStreamPtr stream = event->stream();
    EXPECT_EQ(stream->currentEvent().get(), event.get());
    // The mask has all bits set, so null means that the stream is used up and not that a type was
    // filtered out. Asking for the next event also clears the current one, so a reader must take
    // currentEvent() first.
    EXPECT_EQ(stream->nextEventMatchingMask(~std::uint64_t(0)), nullptr);
    EXPECT_EQ(stream->currentEvent(), nullptr);
}
