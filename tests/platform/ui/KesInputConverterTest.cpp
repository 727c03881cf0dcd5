/*
 * Feeds hand-built Qt events to a KesInputConverter and checks the platform events that come out:
 * type, position, modifier flags, click count, key characters, scroll and gesture phases. Mouse
 * conversion is stateful, since the count of a press depends on the presses before it, so the
 * order of calls within a test matters. Time comes from the event's stamp when it has one and
 * otherwise from the test clock, which the tests move by hand. Tables that share one converter
 * between independent click cases reset the count and advance the clock first.
 */
#include "KesUiTestSupport.h"

#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesKeyboardLayout.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

#include <limits>
#include <vector>

namespace {

// Google Test builds a new fixture for each test, so a click series cannot run from one test into
// the next. The clock and the input source the tests use come from the base class.
class KesInputConverterTest : public KesInputTest {
protected:
    // The local position is fixed at (1, 2) and differs from the default global one, so a test of
    // the location shows which of the two was taken. A stamp of 0 leaves the event unstamped, and
    // the test clock then times it.
    KesPlatformEvent mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF global = {10, 20},
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint64 stamp = 0)
    {
        QMouseEvent event(type, QPointF(1, 2), global, button, held, modifiers);
        event.setTimestamp(stamp);
        return converter.convertMouse(&event);
    }
    // This form of QKeyEvent carries no native scan code, so the converter has just Qt's key,
    // modifiers and text to go by. The keyboard layout test builds its own event because it needs
    // the code.
    KesPlatformEvent key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString(),
                         bool repeat = false)
    {
        QKeyEvent event(type, qtKey, modifiers, text, repeat);
        return converter.convertKey(&event);
    }
    // Pixels and angle are separate inputs: a plain wheel fills in only the angle, a trackpad
    // both, and the end of a gesture may bring neither.
    KesPlatformEvent wheel(QPoint pixels, QPoint angle, Qt::ScrollPhase phase)
    {
        QWheelEvent event(QPointF(1, 2), QPointF(30, 40), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        return converter.convertWheel(&event);
    }
    KesInputConverter converter{nullptr};
};

} // namespace

TEST_F(KesInputConverterTest, MouseEventsGetThePlatformTypes)
{
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        unsigned expected;
    };
    // A move has no button of its own, so the held buttons decide its type: none held gives
    // MouseMoved, left held gives LeftMouseDragged. Qt's double click has no type of its own on
    // the platform side and becomes an ordinary LeftMouseDown.
    const Case cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, KesPlatformEventType_LeftMouseDown},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, KesPlatformEventType_LeftMouseUp},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, KesPlatformEventType_RightMouseDown},
        {QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, KesPlatformEventType_RightMouseUp},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, KesPlatformEventType_OtherMouseDown},
        {QEvent::MouseMove, Qt::NoButton, Qt::NoButton, KesPlatformEventType_MouseMoved},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, KesPlatformEventType_LeftMouseDragged},
        {QEvent::MouseMove, Qt::NoButton, Qt::RightButton, KesPlatformEventType_RightMouseDragged},
        {QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, KesPlatformEventType_OtherMouseDragged},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, KesPlatformEventType_LeftMouseDown},
    };
    for (const Case &c : cases) {
        const KesPlatformEvent e = mouse(c.type, c.button, c.held);
        EXPECT_EQ(e.type, c.expected) << int(c.type) << " " << int(c.held);
        EXPECT_EQ(e.locationOnScreen.x, 10); // the global position
        // The events are unstamped, so this is the time of the test clock, which nothing in this
        // test advances.
        EXPECT_EQ(e.timestamp, 1000.0);
    }
    // A move with no button held belongs to no press and carries 0, even though presses were
    // converted just before.
    EXPECT_EQ(mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton).clickCount, 0);
    // Shift is 0x20000 and Qt's Control, which is Command here, is 0x100000; together they make
    // 0x120000.
    EXPECT_EQ(mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {0, 0}, Qt::ShiftModifier | Qt::ControlModifier).modifierFlags,
              0x120000u);
}

TEST_F(KesInputConverterTest, OwnClickCounterCountsSeriesOfPresses)
{
    converter.setMultipleClickInterval(0.5);
    converter.setMultipleClickDistance(4);
    struct Step {
        double advance;
        Qt::MouseButton button;
        QPointF where;
        long expected;
    };
    // The rows form one running sequence on one converter, so each expected count depends on the
    // rows above it and they cannot be reordered. The fourth press comes 0.6 s after the third,
    // over the 0.5 s interval, and starts again at 1. The fifth is quick enough but lies 18 away
    // from (12, 10), over the distance of 4. The sixth matches in time and place, yet its other
    // button starts a new series.
    const Step steps[] = {
        {0, Qt::LeftButton, {10, 10}, 1},
        {0.2, Qt::LeftButton, {11, 11}, 2},   // within time and distance
        {0.2, Qt::LeftButton, {12, 10}, 3},   // triple click: Qt alone cannot tell
        {0.6, Qt::LeftButton, {12, 10}, 1},   // too late
        {0.1, Qt::LeftButton, {30, 10}, 1},   // too far
        {0.1, Qt::RightButton, {30, 10}, 1},  // another button
        {0.1, Qt::RightButton, {30, 10}, 2},
    };
    for (const Step &s : steps) {
        clock->advance(s.advance);
        const KesPlatformEvent press = mouse(QEvent::MouseButtonPress, s.button, s.button, s.where);
        EXPECT_EQ(press.clickCount, s.expected) << s.where.x() << " +" << s.advance;
        // The release and the drags of the press carry its count.
        EXPECT_EQ(mouse(QEvent::MouseMove, Qt::NoButton, s.button, s.where).clickCount, s.expected);
        // The clock has not moved since the press and the place is the same, so the release still
        // counts as a click and keeps the number.
        EXPECT_EQ(mouse(QEvent::MouseButtonRelease, s.button, Qt::NoButton, s.where).clickCount, s.expected);
    }
}

TEST_F(KesInputConverterTest, AReleaseIsAClickOnlyWithinTheIntervalAndDistanceOfItsPress)
{
    converter.setMultipleClickInterval(0.5);
    converter.setMultipleClickDistance(4);
    // The advance is the time since the event before it, not since the press, so the times of a
    // case add up.
    struct Drag {
        double advance;
        QPointF where;
    };
    struct Case {
        const char *name;
        std::vector<Drag> drags;
        double releaseAfter;
        QPointF releaseAt;
        long expected;
    };
    // With the limits 0.5 s and 4, the wobble reaches (12, 12), about 2.8 from the press, and
    // stays a click. The drag that comes back is released on the very spot of its press after 0.15
    // s and still gives 0: having once left the distance is enough to lose the click. The slow
    // press never moves and fails on time alone, 0.6 s against 0.5 s.
    const Case cases[] = {
        {"a quick click", {}, 0.1, {10, 10}, 1},
        {"a small wobble", {{0.05, {12, 12}}}, 0.1, {11, 10}, 1},
        {"a quick drag", {{0.05, {30, 10}}}, 0.05, {30, 10}, 0},
        {"a drag that comes back", {{0.05, {30, 10}}, {0.05, {10, 10}}}, 0.05, {10, 10}, 0},
        {"a release far from the press", {}, 0.1, {30, 10}, 0},
        {"a slow press", {}, 0.6, {10, 10}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset and the long pause, the press below could continue the series of the
        // case before and count 2 instead of 1.
        converter.resetClickCount();
        clock->advance(10);
        EXPECT_EQ(mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10}).clickCount, 1);
        for (const Drag &d : c.drags) {
            clock->advance(d.advance);
            // The drag itself keeps the count of its press even at (30, 10), beyond the distance;
            // the loss of the click shows first in the release.
            EXPECT_EQ(mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, d.where).clickCount, 1);
        }
        clock->advance(c.releaseAfter);
        EXPECT_EQ(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, c.releaseAt).clickCount, c.expected);
    }
    // The second release of a double click carries 2.
    converter.resetClickCount();
    clock->advance(10);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10, 10});
    clock->advance(0.1);
    EXPECT_EQ(mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10}).clickCount, 2);
    EXPECT_EQ(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10, 10}).clickCount, 2);
}

// Clicks the window system stamped are timed by its stamps, not by when a
// busy program reads them: a double click stays one however late its
// second press is read, and two slow clicks stay two.
TEST_F(KesInputConverterTest, StampedClicksAreTimedByTheirStamps)
{
    converter.setMultipleClickInterval(0.5);
    struct Case {
        const char *name;
        quint64 secondStamp; // ms; the first press is stamped 5000
        double readAfter;    // s on the clock between the two presses
        long expected;
    };
    // The stamps and the clock disagree on purpose. In the first row the stamps are 80 ms apart
    // while the clock moves 2 s, and the count is 2. In the second the stamps are 600 ms apart,
    // over the interval of 0.5 s, while the clock moves 0.05 s, and the count is 1.
    const Case cases[] = {
        {"a double click read late", 5080, 2.0, 2},
        {"two slow clicks read at once", 5600, 0.05, 1},
        {"a double click read at once", 5080, 0.05, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        converter.resetClickCount();
        clock->advance(10);
        EXPECT_EQ(mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10}, Qt::NoModifier, 5000).clickCount, 1);
        // The release, stamped at once, is read as late as the next press.
        clock->advance(c.readAfter);
        // The release is stamped 40 ms after its press, so it remains a click; timed by the clock,
        // the first row would make it a slow press with count 0.
        EXPECT_EQ(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10, 10}, Qt::NoModifier, 5040).clickCount, 1);
        EXPECT_EQ(mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10}, Qt::NoModifier, c.secondStamp).clickCount, c.expected);
        EXPECT_EQ(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10, 10}, Qt::NoModifier, c.secondStamp + 40).clickCount,
                  c.expected);
    }
    // A press Qt delivers as a double click continues the series, whatever
    // the stamps and the clock say (Qt timed it by its own).
    converter.resetClickCount();
    clock->advance(10);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10}, Qt::NoModifier, 5000);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10, 10}, Qt::NoModifier, 5500);
    clock->advance(2);
    // The stamps are 1001 ms apart and the clock has moved 2 s, both over the interval, so the
    // event type alone carries the series on to 2.
    EXPECT_EQ(mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {10, 10}, Qt::NoModifier, 6001).clickCount, 2);
}

TEST_F(KesInputConverterTest, KeysGetThePlatformCharacters)
{
    // The two character fields differ in what they ignore: ignoringAll leaves out Shift as well,
    // while ignoring keeps it. Shift+Ctrl+S therefore gives 's' in the one and "S" in the other,
    // and the control character 0x13 in Qt's text reaches neither.
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        QString text;
        char16_t ignoringAll;
        QString ignoring;
        unsigned short keyCode; // the platform's virtual key code
    };
    // Arrows, function keys and the group from Insert to PageDown have no text in Qt and get
    // characters from 0xF700 up. F1 and F35 pin the ends of one run: 0xF704 + 34 = 0xF726.
    // Backspace is the row where the two fields hold different control characters, 8 and 127. The
    // keypad modifier tells keys apart that Qt names or spells alike: both sevens type "7", but
    // their key codes are 26 and 89.
    const Case cases[] = {
        {Qt::Key_S, Qt::NoModifier, QStringLiteral("s"), u's', QStringLiteral("s"), 1},
        {Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier, QString(QChar(0x13)), u's', QStringLiteral("S"), 1},
        {Qt::Key_Up, Qt::NoModifier, QString(), 0xF700, QString(QChar(0xF700)), 126},
        {Qt::Key_Right, Qt::NoModifier, QString(), 0xF703, QString(QChar(0xF703)), 124},
        {Qt::Key_F1, Qt::NoModifier, QString(), 0xF704, QString(QChar(0xF704)), 122},
        {Qt::Key_F35, Qt::NoModifier, QString(), 0xF726, QString(QChar(0xF726)), 65535},
        {Qt::Key_Insert, Qt::NoModifier, QString(), 0xF727, QString(QChar(0xF727)), 114},
        {Qt::Key_Delete, Qt::NoModifier, QString(), 0xF728, QString(QChar(0xF728)), 117},
        {Qt::Key_Home, Qt::NoModifier, QString(), 0xF729, QString(QChar(0xF729)), 115},
        {Qt::Key_End, Qt::NoModifier, QString(), 0xF72B, QString(QChar(0xF72B)), 119},
        {Qt::Key_PageUp, Qt::NoModifier, QString(), 0xF72C, QString(QChar(0xF72C)), 116},
        {Qt::Key_PageDown, Qt::NoModifier, QString(), 0xF72D, QString(QChar(0xF72D)), 121},
        {Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)), 8, QString(QChar(127)), 51},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13, QStringLiteral("\r"), 36},
        {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 3, QString(QChar(3)), 76},
        {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), 9, QStringLiteral("\t"), 48},
        {Qt::Key_Backtab, Qt::ShiftModifier, QString(), 25, QString(QChar(25)), 48}, // below 32: the shifted character
        {Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), 27, QString(QChar(27)), 53},
        {Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), 32, QStringLiteral(" "), 49},
        {Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), u'7', QStringLiteral("7"), 26},
        {Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"), u'7', QStringLiteral("7"), 89},
    };
    for (const Case &c : cases) {
        const KesPlatformEvent e = key(QEvent::KeyPress, c.qtKey, c.modifiers, c.text);
        EXPECT_EQ(e.type, KesPlatformEventType_KeyDown) << c.qtKey;
        EXPECT_EQ(e.characterIgnoringAllModifiers, c.ignoringAll) << std::hex << c.qtKey;
        EXPECT_EQ(e.charactersIgnoringModifiers, c.ignoring) << std::hex << c.qtKey;
        EXPECT_EQ(e.keyCode, c.keyCode) << std::hex << c.qtKey;
    }
    // The repeat mark is independent of the direction of the key: a release that Qt reports as a
    // repeat is a KeyUp and still has isARepeat set.
    const KesPlatformEvent repeated = key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    EXPECT_EQ(repeated.type, KesPlatformEventType_KeyUp);
    EXPECT_TRUE(repeated.isARepeat);
    EXPECT_EQ(key(QEvent::KeyPress, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier).modifierFlags, 0x120000u);
}

TEST_F(KesInputConverterTest, ModifierKeysAreFlagsChanges)
{
    // The state the key leaves behind, whether or not the window system counted the key itself.
    const KesPlatformEvent shiftDown = key(QEvent::KeyPress, Qt::Key_Shift);
    EXPECT_EQ(shiftDown.type, KesPlatformEventType_FlagsChanged);
    EXPECT_EQ(shiftDown.modifierFlags, std::uint64_t(KesPlatformModifierFlag_Shift));
    // Qt's event still lists Control, the very key being released. The converter takes that flag
    // away and leaves Option, just as it added Shift above to an event that listed no modifier.
    const KesPlatformEvent commandUp = key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(commandUp.type, KesPlatformEventType_FlagsChanged);
    EXPECT_EQ(commandUp.modifierFlags, std::uint64_t(KesPlatformModifierFlag_Option));
    EXPECT_EQ(key(QEvent::KeyPress, Qt::Key_Meta).modifierFlags, std::uint64_t(KesPlatformModifierFlag_Control));
    EXPECT_EQ(key(QEvent::KeyPress, Qt::Key_CapsLock).modifierFlags, std::uint64_t(KesPlatformModifierFlag_CapsLock));
}

TEST_F(KesInputConverterTest, WheelsScrollInLinesAndTrackpadsInPointsWithPhases)
{
    // Qt counts 120 angle units for one notch of a common wheel, so 120 becomes 1 line and -240
    // becomes -2 lines.
    const KesPlatformEvent notch = wheel({}, {120, -240}, Qt::NoScrollPhase);
    EXPECT_EQ(notch.type, KesPlatformEventType_ScrollWheel);
    EXPECT_EQ(notch.scrollingDeltaX, 1);
    EXPECT_EQ(notch.scrollingDeltaY, -2);
    EXPECT_FALSE(notch.hasPreciseScrollingDeltas);
    EXPECT_TRUE(KesIsDiscreteScrollDevice(notch));
    EXPECT_EQ(notch.locationOnScreen.x, 30);

    struct Case {
        Qt::ScrollPhase phase;
        unsigned expected;
        unsigned momentum;
    };
    // A scroll event fills one of the two phase fields and leaves the other at None: fingers on
    // the pad report through phase, the momentum after them through momentumPhase.
    const Case cases[] = {
        {Qt::ScrollBegin, KesPlatformEventPhase_Began, KesPlatformEventPhase_None},
        {Qt::ScrollUpdate, KesPlatformEventPhase_Changed, KesPlatformEventPhase_None},
        {Qt::ScrollEnd, KesPlatformEventPhase_Ended, KesPlatformEventPhase_None},
        {Qt::ScrollMomentum, KesPlatformEventPhase_None, KesPlatformEventPhase_Changed},
    };
    for (const Case &c : cases) {
        // Both deltas are given and the pixels win: the x delta is 3 points, not the 0.2 lines
        // that 24 angle units would make.
        const KesPlatformEvent e = wheel({3, -4}, {24, -32}, c.phase);
        EXPECT_EQ(e.phase, c.expected) << int(c.phase);
        EXPECT_EQ(e.momentumPhase, c.momentum) << int(c.phase);
        EXPECT_EQ(e.scrollingDeltaX, 3);
        EXPECT_TRUE(e.hasPreciseScrollingDeltas);
        EXPECT_FALSE(KesIsDiscreteScrollDevice(e));
    }
}

TEST_F(KesInputConverterTest, APhaseWithoutDeltaStillComesFromTheTrackpad)
{
    // A trackpad ends its gesture with no delta at all: read as a wheel, the
    // end would never reach the camera and it would stay held.
    const KesPlatformEvent ended = wheel({}, {}, Qt::ScrollEnd);
    EXPECT_EQ(ended.subtype, KesPlatformEventSubtype_Tablet);
    EXPECT_EQ(ended.phase, KesPlatformEventPhase_Ended);
    EXPECT_FALSE(KesIsDiscreteScrollDevice(ended));
}

TEST_F(KesInputConverterTest, PinchesBecomeMagnifyEventsWithPhases)
{
    // The result is optional because some native gestures have no platform event. The three
    // positions are local, scene and global, and the last is the one expected in locationOnScreen.
    auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(1, 2), QPointF(1, 2), QPointF(30, 40), value,
                                  QPointF());
        return converter.convertNativeGesture(&event);
    };
    // A value that is not a number becomes a magnification of 0 but keeps the Changed phase, so a
    // bad delta neither spoils a running zoom nor breaks the order of its phases.
    const struct {
        Qt::NativeGestureType type;
        double value;
        unsigned phase;
        double magnification;
    } cases[] = {
        {Qt::BeginNativeGesture, 0, KesPlatformEventPhase_Began, 0},
        {Qt::ZoomNativeGesture, 0.25, KesPlatformEventPhase_Changed, 0.25},
        {Qt::ZoomNativeGesture, std::numeric_limits<double>::quiet_NaN(), KesPlatformEventPhase_Changed, 0},
        {Qt::EndNativeGesture, 0, KesPlatformEventPhase_Ended, 0},
    };
    for (const auto &c : cases) {
        const std::optional<KesPlatformEvent> e = gesture(c.type, c.value);
        ASSERT_TRUE(e.has_value()) << int(c.type);
        EXPECT_EQ(e->type, KesPlatformEventType_Magnify);
        EXPECT_EQ(e->phase, c.phase) << int(c.type);
        EXPECT_EQ(e->magnification, c.magnification) << int(c.type);
        EXPECT_EQ(e->locationOnScreen.x, 30);
    }
    // Rotation and swipe yield no event at all, rather than a Magnify event with their value in
    // it.
    EXPECT_FALSE(gesture(Qt::RotateNativeGesture, 15).has_value());
    EXPECT_FALSE(gesture(Qt::SwipeNativeGesture, 1).has_value());
}

TEST_F(KesInputConverterTest, OnlyInputIsConverted)
{
    QEvent paint(QEvent::Paint);
    EXPECT_FALSE(converter.convert(&paint).has_value());
    // A plain leave event has no position, so the converter has to take it from the installed
    // input source; the y of 6 below can come from nowhere else.
    input->setPointerLocation({5, 6});
    QEvent leave(QEvent::Leave);
    const auto exited = converter.convert(&leave);
    ASSERT_TRUE(exited.has_value());
    EXPECT_EQ(exited->type, KesPlatformEventType_MouseExited);
    EXPECT_EQ(exited->locationOnScreen.y, 6);
}

TEST_F(KesInputConverterTest, TheKeyboardLayoutSaysWhatAKeyTypesWithoutModifiers)
{
    // X keycodes: 10 is the key of 1, 29 the key right of T (Y on a US
    // keyboard, Z on a German one).
    const KesKeyboardLayoutPtr us = KesKeyboardLayout::fromNames(QStringLiteral("us"));
    const KesKeyboardLayoutPtr german = KesKeyboardLayout::fromNames(QStringLiteral("de"));
    ASSERT_TRUE(us && german);
    EXPECT_EQ(us->characterOfKey(29), U'y');
    EXPECT_EQ(german->characterOfKey(29), U'z');
    EXPECT_EQ(us->characterOfKey(10), U'1');
    EXPECT_EQ(us->characterOfKey(0), 0u); // no key of the keymap
    // A scan code lets the layout decide: code 10 under Shift reads '1' although Qt's key is
    // Exclam. Code 0 names no key, so Qt's key is used and gives '!'. Backspace keeps its 8 even
    // with a scan code.
    struct Case {
        const char *name;
        KesKeyboardLayoutPtr layout;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        char16_t expected;
    } cases[] = {
        {"Shift-1 reads 1", us, Qt::Key_Exclam, Qt::ShiftModifier, 10, u'1'},
        {"the layout wins over the place", german, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, 29, u'z'},
        {"no place: Qt's key", us, Qt::Key_Exclam, Qt::ShiftModifier, 0, u'!'},
        {"delete reads 8", us, Qt::Key_Backspace, Qt::NoModifier, 22, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The layout is installed for this round only while the converter stays the same, so the
        // converter must look up the current layout at each conversion and not hold on to an
        // earlier one.
        KesInstalled<KesKeyboardLayout>::Override layout(c.layout);
        QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, 0, 0, QString());
        EXPECT_EQ(converter.convertKey(&event).characterIgnoringAllModifiers, c.expected);
    }
}

// A press a tracking loop read and handed back to its window is read again
// as the same press: it keeps its count, and the next press continues the
// series from it. A press of the same time that was not handed back is the
// next click (Qt's tests stamp both presses of a double click alike).
TEST_F(KesInputConverterTest, APressHandedBackKeepsItsCount)
{
    converter.setMultipleClickInterval(0.5);
    struct Read {
        QEvent::Type type;
        quint64 stamp;
        QPointF where;
        long expected;
        // Set when the test announces the press to the converter before this read, as a tracking
        // loop does that hands a press back.
        bool handedBackBefore = false;
    };
    struct Case {
        const char *name;
        std::vector<Read> reads;
    };
    // In the first case the repeated stamp 5000 stays at 1, and the press 80 ms later makes 2. In
    // the second the press comes back as Qt's double click and keeps 2 instead of rising to 3. In
    // the third the press at (200, 50) is in time but too far away, so it counts 1; after both are
    // read again, 5380 follows on from 5300 and gives 2. The last case repeats a stamp unannounced
    // and counts on to 2.
    const Case cases[] = {
        {"a press handed back",
         {{QEvent::MouseButtonPress, 5000, {10, 10}, 1},
          {QEvent::MouseButtonPress, 5000, {10, 10}, 1, true},
          {QEvent::MouseButtonPress, 5080, {10, 10}, 2}}},
        {"a double click handed back",
         {{QEvent::MouseButtonPress, 5000, {10, 10}, 1},
          {QEvent::MouseButtonPress, 5080, {10, 10}, 2},
          {QEvent::MouseButtonDblClick, 5080, {10, 10}, 2, true}}},
        {"two presses handed back in order",
         {{QEvent::MouseButtonPress, 5000, {10, 10}, 1},
          {QEvent::MouseButtonPress, 5300, {200, 50}, 1},
          {QEvent::MouseButtonPress, 5000, {10, 10}, 1, true},
          {QEvent::MouseButtonPress, 5300, {200, 50}, 1, true},
          {QEvent::MouseButtonPress, 5380, {200, 50}, 2}}},
        {"a press of the same time not handed back", {{QEvent::MouseButtonPress, 5000, {10, 10}, 1}, {QEvent::MouseButtonPress, 5000, {10, 10}, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        converter.resetClickCount();
        clock->advance(10);
        for (const Read &read : c.reads) {
            // The announcement names the press by its stamp and has to come before that press is
            // converted; without it the same stamp counts as a further click.
            if (read.handedBackBefore) converter.expectPressReadAgain(read.stamp);
            EXPECT_EQ(mouse(read.type, Qt::LeftButton, Qt::LeftButton, read.where, Qt::NoModifier, read.stamp).clickCount, read.expected)
                << read.stamp << " at " << read.where.x();
            // Each read is released 20 ms later by its stamp, also one that was handed back. The
            // clock stands still between the reads, so the stamps alone time the series.
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, read.where, Qt::NoModifier, read.stamp + 20);
        }
    }
}
