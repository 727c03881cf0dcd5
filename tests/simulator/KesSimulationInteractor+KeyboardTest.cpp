/*
 * Checks how key and modifier events become keyboard causes, using effects that note a text for
 * each cause performed. The interactor remembers the keys held and the last set of modifiers, and
 * matches causes against both, so the outcome of an event depends on those before it. Down causes
 * need the exact modifiers, up causes of keys don't look at them. Reset releases what is held, and
 * events given to a unit also reach the units of its symbols.
 */
#include "KesSimulatorInteractorDoubles.h"

namespace {

using namespace kes_simulator_test;

// One bit each, so a set is their bitwise or: shift with option is 0xA0000.
constexpr std::uint64_t kShift = 0x20000, kControl = 0x40000, kOption = 0x80000, kCommand = 0x100000;

// Key 0 makes a cause of modifiers alone.
KesCausePtr down(char key, std::uint64_t modifiers = 0) { return KesCauseKeyboardDown::causeWithKey(char16_t(key), modifiers); }
KesCausePtr up(char key, std::uint64_t modifiers = 0) { return KesCauseKeyboardUp::causeWithKey(char16_t(key), modifiers); }

KesSystemEventPtr keyEvent(std::uint64_t type, char key, std::uint64_t modifiers = 0)
{
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithType(type, nullptr, nullptr);
    event->setKeyPressed(char16_t(key));
    event->setModifierKeysPressed(modifiers);
    return event;
}
// Leaves the event's own modifiers at 0 even when the tests hold some: the interactor goes by the
// last flags event.
KesSystemEventPtr keyDown(char key) { return keyEvent(KesSystemEventType_KeyDown, key); }
KesSystemEventPtr keyUp(char key) { return keyEvent(KesSystemEventType_KeyUp, key); }
// Carries the whole set now held and not the change, so letting go of option while shift stays
// down is flags(kShift).
KesSystemEventPtr flags(std::uint64_t modifiers) { return keyEvent(KesSystemEventType_FlagsChanged, 0, modifiers); }

class KesSimulationInteractorKeyboardTest : public KesSimulatorTest {
protected:
    // The causes overlap on purpose: 'b' has one with and one without command, and 'a' goes up
    // with shift in its cause but not in the steps. The two "nothing" causes match no key and no
    // modifiers, and no step may perform them.
    KesModelPtr keys()
    {
        return modelWithEvents({scene("A")}, {event("A", down('a'), note("a down")), event("A", down('b'), note("b down")),
                                              event("A", down('b', kCommand), note("cmd-b down")), event("A", up('b'), note("b up")),
                                              event("A", up('a', kShift), note("a up")), event("A", down('c', kCommand), note("cmd-c down")),
                                              event("A", up('c'), note("c up")), event("A", down(0, kShift | kOption), note("shift-option down")),
                                              event("A", up(0, kShift | kOption), note("shift-option up")), event("A", down(0, 0), note("nothing down")),
                                              event("A", up(0, 0), note("nothing up")), event("A", up(0, kShift), note("shift up"))});
    }
};

TEST_F(KesSimulationInteractorKeyboardTest, KeysAndModifiersPerformTheirCauses)
{
    // Lists the new notifications of a step, but the complete set of keys held after it.
    struct Step {
        const char *what;
        KesSystemEventPtr event;
        QStringList performed; // the new ones
        QList<char16_t> held;
    };
    // The steps share one unit and build on each other, so moving or removing one changes what
    // later ones expect. Modifier causes go down when the set becomes equal to theirs, and up when
    // it no longer contains theirs: adding control to shift and option fires nothing, dropping
    // option then fires the up.
    const Step steps[] = {
        {"a down", keyDown('a'), {qs("a down")}, {'a'}},
        {"a repeats", keyDown('a'), {qs("a down")}, {'a'}},
        {"a repeats again", keyDown('a'), {qs("a down")}, {'a'}},
        {"b down while a is held: both", keyDown('b'), {qs("a down"), qs("b down")}, {'a', 'b'}},
        {"b up while a is held: a's down first, then b's up", keyUp('b'), {qs("a down"), qs("b up")}, {'a'}},
        {"a up: up causes ignore the modifiers", keyUp('a'), {qs("a up")}, {}},
        {"shift alone is not shift and option", flags(kShift), {}, {}},
        {"a with shift held: its cause wants no modifiers", keyDown('a'), {}, {'a'}},
        {"a up", keyUp('a'), {qs("a up")}, {}},
        {"option makes shift and option", flags(kShift | kOption), {qs("shift-option down")}, {}},
        {"a third modifier fires nothing", flags(kShift | kOption | kControl), {}, {}},
        {"option up ends shift and option", flags(kShift | kControl), {qs("shift-option up")}, {}},
        {"flags that do not change", flags(kShift | kControl), {}, {}},
        {"all up: shift alone goes up", flags(0), {qs("shift up")}, {}},
        {"c without command", keyDown('c'), {}, {'c'}},
        {"c up", keyUp('c'), {qs("c up")}, {}},
        {"b down", keyDown('b'), {qs("b down")}, {'b'}},
        {"command down", flags(kCommand), {}, {'b'}},
        // Pressed with command: down with the modifiers equal to command, and up at once.
        {"c with command", keyDown('c'), {qs("cmd-b down"), qs("cmd-c down"), qs("c up")}, {'b'}},
        // The key-up X11 sends late finds nothing to release; b's down runs again as on any key-up.
        {"the late key-up of c", keyUp('c'), {qs("cmd-b down")}, {'b'}},
        {"a key event without a key", keyDown(0), {}, {'b'}},
    };
    const KesSimulationUnitPtr unit = playing(keys(), "A");
    QStringList performed;
    for (const Step &step : steps) {
        unit->interpretSystemEvent(step.event);
        // The interactor's list is never cleared, so the expected one grows with it. Comparing the
        // whole lists catches a notification too many as well as one missing.
        performed += step.performed;
        EXPECT_EQ(sentNotifications(unit->interactor()), performed) << step.what;
        EXPECT_EQ(unit->interactor().pressedKeys(), QSet<char16_t>(step.held.begin(), step.held.end())) << step.what;
    }
    // The key events after the last flags event carried 0 as modifiers, and command is still held.
    EXPECT_EQ(unit->interactor().pressedModifiers(), kCommand);
}

// Shift is held first, so neither key's down cause matches and the list is empty before the reset.
TEST_F(KesSimulationInteractorKeyboardTest, ResetReleasesTheModifiersThenTheKeys)
{
    const KesSimulationUnitPtr unit = playing(keys(), "A");
    unit->interpretSystemEvent(flags(kShift));
    unit->interpretSystemEvent(keyDown('a'));
    unit->interpretSystemEvent(keyDown('b'));
    ASSERT_TRUE(sentNotifications(unit->interactor()).isEmpty());
    unit->interactor().reset();
    // The cause for 'a' going up names shift, and it is performed though shift has been released
    // by then: up causes ignore the modifiers.
    EXPECT_EQ(sentNotifications(unit->interactor()), (QStringList{qs("shift up"), qs("b up"), qs("a up")}));
    EXPECT_TRUE(unit->interactor().pressedKeys().isEmpty());
    EXPECT_EQ(unit->interactor().pressedModifiers(), 0u);
    // Nothing held: a reset performs nothing.
    unit->interactor().reset();
    // Still the three from the first reset.
    EXPECT_EQ(sentNotifications(unit->interactor()).size(), 3);
}

// The event is sent to the home unit alone; the adopted unit must perform its own scene's event
// and keep its own set of held keys.
TEST_F(KesSimulationInteractorKeyboardTest, KeyEventsReachTheUnitsOfSymbolsToo)
{
    const KesModelPtr model = modelWithEvents({scene("Home", {symbolLayer("Button", "Button Scene")}), scene("Button Scene")},
                                              {event("Home", down('a'), note("home a")), event("Button Scene", down('a'), note("button a"))});
    const FakeUnitPtr home = FakeUnit::make(model, "Home");
    const FakeUnitPtr button = FakeUnit::make(model, "Button Scene", "Button");
    home->adopt(button);
    EXPECT_TRUE(home->interactor->interpretSystemEvent(keyDown('a')));
    EXPECT_EQ(sentNotifications(*home->interactor), QStringList{qs("home a")});
    EXPECT_EQ(sentNotifications(*button->interactor), QStringList{qs("button a")});
    EXPECT_EQ(button->interactor->pressedKeys(), QSet<char16_t>{u'a'});
}

} // namespace
