/*
 * Plays scripted key and periodic events into a keyboard accumulator and checks the offset that it
 * builds up for nudging. Time comes from the fixture's clock, which has to be set before an event
 * is handed over, because the accumulator compares it with the time of its first step. One test
 * runs whole gestures from a table and checks the running total after each event; the other looks
 * only at the flags that remember which arrows are down.
 */
#include "KesEditorTestSupport.h"

#include "commands/transform/KesAction_Keyboard_Accumulator.h"
#include "editor/KesSystemEvent.h"

#include <vector>

namespace {

constexpr char16_t kUp = 0xF700, kDown = 0xF701, kLeft = 0xF702, kRight = 0xF703;
// With this bit set the first step is 10 instead of 1, and the steps of a held key are 5.
constexpr std::uint64_t kAccumulatorShift = 1u << 17;

// One event of a gesture: when it comes (seconds after the start), what it is,
// and the offset the accumulator holds after it.
struct GestureStep {
    double at;
    std::uint64_t type;
    char16_t key;
    std::uint64_t modifiers;
    // A running total since the start of the gesture, not the step of this one event. y grows
    // downwards, so the up arrow gives -1.
    KesVector3D offset;
};

struct Gesture {
    const char *name;
    std::vector<GestureStep> steps;
};

// Serves for periodic events too, which the table passes with 0 as their key.
KesSystemEventPtr keyEvent(std::uint64_t type, char16_t key, std::uint64_t modifiers)
{
    auto event = KesSystemEvent::eventWithType(type, nullptr, nullptr);
    event->setKeyPressed(key);
    event->setModifierKeysPressed(modifiers);
    return event;
}

class KesKeyboardAccumulatorTest : public KesEventTest {};

} // namespace

TEST_F(KesKeyboardAccumulatorTest, GesturesGiveTheirOffsets)
{
    const std::uint64_t KD = KesSystemEventType_KeyDown, KU = KesSystemEventType_KeyUp, P = KesSystemEventType_Periodic;
    // In the held-down row the limit of half a second is inclusive: 0.49 s adds nothing, 0.5 s
    // makes the total 2. After it, periodic events and repeated key-downs each add one step,
    // giving 3 and 4. An arrow pressed within the half second adds nothing at once but counts
    // later, so right and then down goes from (1, 0) to (2, 1).
    const Gesture gestures[] = {
        {"a tap", {{0, KD, kRight, 0, {1, 0, 0}}, {0.1, KU, kRight, 0, {1, 0, 0}}}},
        {"a Shift tap", {{0, KD, kRight, kAccumulatorShift, {10, 0, 0}}, {0.1, KU, kRight, kAccumulatorShift, {10, 0, 0}}}},
        {"held down: nothing more until half a second after the first step",
         {{0, KD, kDown, 0, {0, 1, 0}}, {0.2, P, 0, 0, {0, 1, 0}}, {0.49, P, 0, 0, {0, 1, 0}}, {0.5, P, 0, 0, {0, 2, 0}},
          {0.53, P, 0, 0, {0, 3, 0}}, {0.55, KD, kDown, 0, {0, 4, 0}}}},
        {"held Shift-left: 10 at once, then 5 per event",
         {{0, KD, kLeft, kAccumulatorShift, {-10, 0, 0}}, {0.3, P, 0, kAccumulatorShift, {-10, 0, 0}}, {0.6, P, 0, kAccumulatorShift, {-15, 0, 0}}, {0.63, P, 0, kAccumulatorShift, {-20, 0, 0}}}},
        {"left and right cancel", {{0, KD, kLeft, 0, {-1, 0, 0}}, {0.1, KD, kRight, 0, {-1, 0, 0}}, {0.6, P, 0, 0, {-1, 0, 0}}, {0.7, P, 0, 0, {-1, 0, 0}}}},
        {"right and down go diagonally", {{0, KD, kRight, 0, {1, 0, 0}}, {0.1, KD, kDown, 0, {1, 0, 0}}, {0.6, P, 0, 0, {2, 1, 0}}, {0.7, P, 0, 0, {3, 2, 0}}}},
        {"up goes up", {{0, KD, kUp, 0, {0, -1, 0}}}},
        {"a key-up clears its arrow: later events add nothing",
         {{0, KD, kRight, 0, {1, 0, 0}}, {0.2, KU, kRight, 0, {1, 0, 0}}, {0.6, P, 0, 0, {1, 0, 0}}, {0.7, KD, u'a', 0, {1, 0, 0}}}},
        {"a letter after half a second still steps the held arrows",
         {{0, KD, kDown, 0, {0, 1, 0}}, {0.1, KD, u'a', 0, {0, 1, 0}}, {0.7, KD, u'a', 0, {0, 2, 0}}}},
    };
    for (const Gesture &gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        // Flags, offset and start time last as long as the object, so each gesture needs a new
        // one.
        const auto accumulator = KesAction_Keyboard_Accumulator::accumulator();
        EXPECT_FALSE(accumulator->hasMoved);
        EXPECT_EQ(accumulator->zeroTime, KesAction_Keyboard_Accumulator::distantPast);
        for (const GestureStep &step : gesture.steps) {
            clock->setNow(at(step.at));
            accumulator->updateWithEvent(*keyEvent(step.type, step.key, step.modifiers));
            EXPECT_EQ(accumulator->offset.x, step.offset.x) << step.at;
            EXPECT_EQ(accumulator->offset.y, step.offset.y) << step.at;
            EXPECT_EQ(accumulator->offset.z, 0);
        }
        // Holds for the cancelling gesture as well, since its first key-down already moved by -1.
        EXPECT_TRUE(accumulator->hasMoved);
        EXPECT_EQ(accumulator->zeroTime, at(gesture.steps.front().at)); // set once, by the first step
    }
}

TEST_F(KesKeyboardAccumulatorTest, ArrowFlagsFollowTheKeys)
{
    const auto accumulator = KesAction_Keyboard_Accumulator::accumulator();
    EXPECT_FALSE(accumulator->isArrowPressed());
    accumulator->updateWithEvent(*keyEvent(KesSystemEventType_KeyDown, kUp, 0));
    accumulator->updateWithEvent(*keyEvent(KesSystemEventType_KeyDown, kLeft, 0));
    EXPECT_TRUE(accumulator->isUpArrowPressed);
    EXPECT_TRUE(accumulator->isLeftArrowPressed);
    EXPECT_FALSE(accumulator->isRightArrowPressed || accumulator->isDownArrowPressed);
    // Only key events change flags.
    accumulator->updateWithEvent(*keyEvent(KesSystemEventType_Periodic, kUp, 0));
    EXPECT_TRUE(accumulator->isUpArrowPressed);
    accumulator->updateWithEvent(*keyEvent(KesSystemEventType_KeyUp, kUp, 0));
    // Left is still down, so the combined answer stays true until the last held arrow is released.
    EXPECT_TRUE(accumulator->isArrowPressed());
    accumulator->updateWithEvent(*keyEvent(KesSystemEventType_KeyUp, kLeft, 0));
    EXPECT_FALSE(accumulator->isArrowPressed());
}
