/*
 * Checks the helpers that answer questions about platform events: which key was pressed, which
 * modifiers are down, what kind of device scrolled, and where the mouse is. Key and scroll events
 * are filled by hand and passed in, while modifier state and the pointer's place are set on the
 * shared input object and read back from there. The drag loop is driven in two ways: from a script
 * of timed events against the test clock, and from mouse events posted to a real widget. An event
 * source has to be installed before the loop starts, since the loop takes its events from it.
 */
#include "KesUiTestSupport.h"

#include "platform/ui/KesApplicationEventSource.h"
#include "platform/ui/KesPlatformView.h"
#include "platform/ui/KesScriptedEventSource.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>

namespace {

// Sets only the type and the string without modifiers. The other fields keep their defaults, so a
// key test that answers yes can owe it to nothing else.
KesPlatformEvent keyWith(const QString &ignoringModifiers)
{
    KesPlatformEvent e;
    e.type = KesPlatformEventType_KeyDown;
    e.charactersIgnoringModifiers = ignoringModifiers;
    return e;
}

// One UTF-16 unit is enough for the control characters and for the function keys around 0xF700,
// which have no readable literal.
QString ch(char16_t c) { return QString(QChar(c)); }

// One row holds a string and the answer expected from each key test. returnOrEnter is checked
// against both the Return test and the Enter test, and the any-delete answer is worked out from
// the two delete columns.
struct KeyCase {
    const char *name;
    QString characters;
    bool letter, space, tab, returnOrEnter, escape, backwardDelete, forwardDelete, arrow;
};

using KeyTest = bool (*)(const KesPlatformEvent &);

} // namespace

// A string has to be exactly one character long: "a " is neither a letter nor a space, and 127
// twice is no delete, though 127 alone is.
TEST(NSEventKestorAdditions, KeyTestsReadTheSingleCharacterIgnoringModifiers)
{
    // The eight booleans are matched to the fields by position, so a field added in the middle of
    // KeyCase would shift the later answers in each row without a compile error.
    const KeyCase cases[] = {
        {"capital", ch(65), false, false, false, false, false, false, false, false},
        {"lower-case letter", ch(97), true, false, false, false, false, false, false, false},
        {"z", ch(122), true, false, false, false, false, false, false, false},
        {"two characters", QStringLiteral("a "), false, false, false, false, false, false, false, false},
        {"space", ch(32), false, true, false, false, false, false, false, false},
        {"tab", ch(9), false, false, true, false, false, false, false, false},
        {"return", ch(13), false, false, false, true, false, false, false, false},
        {"keypad enter", ch(3), false, false, false, false, false, false, false, false},
        {"escape", ch(27), false, false, false, false, true, false, false, false},
        {"backspace", ch(127), false, false, false, false, false, true, false, false},
        {"control-H", ch(8), false, false, false, false, false, true, false, false},
        {"forward delete", ch(0xF728), false, false, false, false, false, false, true, false},
        {"two deletes", ch(127) + ch(127), false, false, false, false, false, false, false, false},
        {"up", ch(0xF700), false, false, false, false, false, false, false, true},
        {"right", ch(0xF703), false, false, false, false, false, false, false, true},
        {"insert", ch(0xF727), false, false, false, false, false, false, false, false},
    };
    for (const KeyCase &c : cases) {
        // The checks below are shared by the rows; the trace puts the row's name into a failure
        // message.
        SCOPED_TRACE(c.name);
        const KesPlatformEvent e = keyWith(c.characters);
        EXPECT_EQ(KesEventIsKeyPressOfLetter(e), c.letter);
        EXPECT_EQ(KesEventIsSpaceKeyPressed(e), c.space);
        EXPECT_EQ(KesEventIsTabKeyPressed(e), c.tab);
        EXPECT_EQ(KesEventIsReturnKeyPressed(e), c.returnOrEnter);
        EXPECT_EQ(KesEventIsEnterKeyPressed(e), c.returnOrEnter);
        EXPECT_EQ(KesEventIsEscapeKeyPressed(e), c.escape);
        EXPECT_EQ(KesEventIsBackwardDeleteKeyPressed(e), c.backwardDelete);
        EXPECT_EQ(KesEventIsForwardDeleteKeyPressed(e), c.forwardDelete);
        EXPECT_EQ(KesEventIsAnyDeleteKeyPressed(e), c.backwardDelete || c.forwardDelete);
        EXPECT_EQ(KesEventIsArrowKeyPressed(e), c.arrow);
    }
    // Each arrow answers its own test only.
    const KeyTest arrows[] = {KesEventIsUpArrowKeyPressed, KesEventIsDownArrowKeyPressed, KesEventIsLeftArrowKeyPressed,
                           KesEventIsRightArrowKeyPressed};
    // 0xF700 + i runs through up, down, left and right, so the array above must keep that order.
    // With i = 2 the key is 0xF702, and only the test at j = 2, the left arrow, may say yes.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(arrows[j](keyWith(ch(char16_t(0xF700 + i)))), i == j) << i << " " << j;
    EXPECT_EQ(KesEventEscapeKeyEquivalent(), ch(27));
}

// The layout's character is preferred, the event's string is the fallback, and 127 from either one
// comes out as 8. With neither present the answer is 0.
TEST(NSEventKestorAdditions, CharacterIgnoringAllModifiersReadsTheLayoutElseTheEvent)
{
    struct Case {
        // A layout of 0 means it gave no character. 31 is passed over in the same way, so that row
        // reads the event's 'a'.
        char16_t layout;
        QString ignoring;
        char16_t expected;
    } cases[] = {
        {u'1', QStringLiteral("!"), u'1'}, // the layout wins over what Shift typed
        {0, ch(127), 8},                   // the delete key reads 8
        {127, ch(127), 8},
        {0, ch(8), 8},
        {0, QStringLiteral("x"), u'x'}, // a dead key reads the event's character
        {0, QString(), 0},
        {31, QStringLiteral("a"), u'a'},
    };
    // The cast makes a failure print the layout character as a number, which is readable for 0, 31
    // and 127 too.
    for (const Case &c : cases) EXPECT_EQ(KesCharacterIgnoringAllModifiers(c.layout, c.ignoring), c.expected) << int(c.layout);
}

// Adds nothing to its base. GoogleTest does not let TEST and TEST_F share a suite name, so the
// tests that need the input fixture go under a name of their own.
class NSEventKestorAdditionsTest : public KesInputTest {};

TEST_F(NSEventKestorAdditionsTest, ModifierTestsReadTheStateNowNotTheEvent)
{
    struct Case {
        std::uint64_t flags;
        bool command, option, shift, caps, control;
    } cases[] = {
        {0x100000, true, false, false, false, false}, {0x80000, false, true, false, false, false},
        {0x20000, false, false, true, false, false},  {0x10000, false, false, false, true, false},
        {0x40000, false, false, false, false, true},  {0, false, false, false, false, false},
    };
    // The helpers take no event, so the flags have to be set before each round of checks. The last
    // row, 0, expects every answer to be off, which shows that setting flags replaces those of the
    // row before.
    for (const Case &c : cases) {
        input->setModifierFlags(c.flags);
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(KesEventIsCommandPressed(), c.command);
        EXPECT_EQ(KesEventIsOptionPressed(), c.option);
        EXPECT_EQ(KesEventIsShiftPressed(), c.shift);
        EXPECT_EQ(KesEventIsCAPSLOCKPressed(), c.caps);
        EXPECT_EQ(KesEventIsControlPressed(), c.control);
        // One matching bit of the mask is enough: 0x100000 alone passes and so does 0x20000, while
        // 0x80000 does not.
        EXPECT_EQ(KesEventHasModifierFlags(0x100000 | 0x20000), c.command || c.shift);
    }
}

// Discrete and inertial are not opposites. Subtype 1 is inertial with a phase in either field and
// discrete without one; subtype 3 is neither, even with a phase.
TEST(NSEventKestorAdditions, ScrollDevices)
{
    struct Case {
        const char *name;
        // Kept as a raw number and cast to the event type when the event is filled in.
        unsigned type;
        short subtype;
        KesPlatformEventPhase phase, momentum;
        bool discrete, inertial;
    } cases[] = {
        {"mouse wheel", 22, 0, KesPlatformEventPhase_None, KesPlatformEventPhase_None, true, false},
        {"trackpad began", 22, 1, KesPlatformEventPhase_Began, KesPlatformEventPhase_None, false, true},
        {"trackpad changed", 22, 1, KesPlatformEventPhase_Changed, KesPlatformEventPhase_None, false, true},
        {"trackpad momentum", 22, 1, KesPlatformEventPhase_None, KesPlatformEventPhase_Changed, false, true},
        {"tablet without phase", 22, 1, KesPlatformEventPhase_None, KesPlatformEventPhase_None, true, false},
        {"other subtype", 22, 3, KesPlatformEventPhase_Began, KesPlatformEventPhase_None, false, false},
        {"not a scroll", 1, 0, KesPlatformEventPhase_None, KesPlatformEventPhase_None, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesPlatformEvent e;
        e.type = KesPlatformEventType(c.type);
        e.subtype = c.subtype;
        e.phase = c.phase;
        e.momentumPhase = c.momentum;
        EXPECT_EQ(KesEventIsDiscreteScrollDevice(e), c.discrete);
        EXPECT_EQ(KesEventIsInertialScrollDevice(e), c.inertial);
        // A phase in either field counts, so the momentum row passes with its own phase at none.
        // The device plays no part: the subtype 3 row has a gesture phase too.
        EXPECT_EQ(KesEventHasGesturePhase(e), c.phase || c.momentum);
    }
}

namespace {
// Puts a scripted event source in place for the length of each test, so the drag loop meets the
// events a test has listed, at the clock times given with them.
class KesDragLoopTest : public KesInputTest {
protected:
    void SetUp() override
    {
        KesInputTest::SetUp();
        installedSource.emplace(source);
    }
    // Undoes SetUp in reverse: the override goes while the base's set-up still stands.
    void TearDown() override
    {
        installedSource.reset();
        KesInputTest::TearDown();
    }
    // Type and place are all the drag tests look at; the place may be left out for events where it
    // does not matter.
    static KesPlatformEvent ofType(KesPlatformEventType type, cg::Point where = {})
    {
        KesPlatformEvent e;
        e.type = type;
        e.locationOnScreen = where;
        return e;
    }
    // Built while the fixture is constructed, so it takes the base's input as it is then, before
    // SetUp runs.
    std::shared_ptr<KesScriptedEventSource> source = std::make_shared<KesScriptedEventSource>(input);
    // Optional so that the override can start in SetUp and end in TearDown instead of living as
    // long as the fixture object.
    std::optional<KesInstalled<KesEventSource>::Override> installedSource;
};
} // namespace

TEST_F(KesDragLoopTest, TheBlockSeesEveryDragAndTheMouseUpAndTheLoopAnswersTheLast)
{
    source->addEvent(1000.1, ofType(KesPlatformEventType_LeftMouseDragged, {1, 1}));
    source->addEvent(1000.15, ofType(KesPlatformEventType_KeyDown)); // not in the mask: stays queued
    source->addEvent(1000.2, ofType(KesPlatformEventType_FlagsChanged));
    source->addEvent(1000.3, ofType(KesPlatformEventType_LeftMouseUp, {5, 6}));
    source->addEvent(1000.4, ofType(KesPlatformEventType_LeftMouseDragged, {9, 9}));
    std::vector<unsigned> seen;
    // The block answers true each time, so it is the mouse up that ends the loop, after the block
    // has seen it.
    const KesPlatformEvent last = KesEventTrackMouseDragging([&](const KesPlatformEvent &e) {
        seen.push_back(e.type);
        return true;
    });
    // 6 is the drag, 12 the change of flags and 2 the mouse up. The key down at 1000.15 fell
    // between them and was not handed over.
    EXPECT_EQ(seen, (std::vector<unsigned>{6, 12, 2}));
    EXPECT_EQ(last.type, KesPlatformEventType_LeftMouseUp);
    EXPECT_EQ(last.locationOnScreen.x, 5);
    // Of five scripted events four came due by 1000.3. Three were taken by the loop and one was
    // left pending, which gives the two counts of 1.
    EXPECT_EQ(source->scriptedEventCount(), 1u); // the later drag was never waited for
    EXPECT_EQ(source->pendingEventCount(), 1u);  // the key down
}

// The event the block refused is itself the loop's result, so the answer here is a drag and not a
// mouse up.
TEST_F(KesDragLoopTest, ABlockThatAnswersNoEndsTheLoopAtOnce)
{
    source->addEvent(1000.1, ofType(KesPlatformEventType_LeftMouseDragged, {2, 3}));
    source->addEvent(1000.5, ofType(KesPlatformEventType_LeftMouseUp));
    int calls = 0;
    const KesPlatformEvent last = KesEventTrackMouseDragging([&](const KesPlatformEvent &) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last.type, KesPlatformEventType_LeftMouseDragged);
    EXPECT_DOUBLE_EQ(clock->now(), 1000.1); // no wait for the mouse up
    EXPECT_EQ(source->scriptedEventCount(), 1u);
}

TEST_F(NSEventKestorAdditionsTest, PointerInAView)
{
    QWidget window;
    window.setGeometry(100, 200, 300, 200);
    KesPlatformView view(&window);
    view.setFrame(cg::Rect(10, 20, 50, 40)); // unflipped in a plain (flipped) window
    window.show();
    const cg::Point origin = view.convertPointToScreen({0, 0});
    struct Case {
        const char *name;
        cg::Point local;
        // The near edges belong to the view and the far ones do not. In a view of 50 by 40, x = 0
        // and y = 39.5 are inside, x = 50 and y = 40 are outside.
        bool inside;
    } cases[] = {
        {"bounds origin", {0, 0}, true}, {"inside", {25, 39.5}, true}, {"far x edge", {50, 10}, false},
        {"far y edge", {10, 40}, false}, {"below", {10, -1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesPlatformEvent e;
        e.type = KesPlatformEventType_LeftMouseDown;
        e.locationOnScreen = view.convertPointToScreen(c.local);
        EXPECT_EQ(KesEventIsMouseInView(e, &view), c.inside);
        // The point has gone to the screen and back in floating point, hence the tolerance.
        const cg::Point back = KesEventMouseLocationInView(e, &view);
        EXPECT_NEAR(back.x, c.local.x, 1e-9);
        EXPECT_NEAR(back.y, c.local.y, 1e-9);
    }
    // A periodic event carries no place: it is where the pointer is now.
    KesPlatformEvent periodic;
    periodic.type = KesPlatformEventType_Periodic;
    // A place far from the view, so that a yes below can only come from the pointer location set
    // on the input.
    periodic.locationOnScreen = {-500, -500};
    input->setPointerLocation(origin);
    EXPECT_TRUE(KesEventIsMouseInView(periodic, &view));
    EXPECT_FALSE(KesEventIsMouseInView(periodic, nullptr));
}

namespace {
// A control that follows a press with the drag loop, as the custom controls do.
class DraggingView final : public KesPlatformView {
public:
    std::vector<unsigned> seen;
    unsigned last = 0;

protected:
    // The handler does not return until the loop ends. The press is what started it, so the block
    // is not given the press itself.
    void mousePressEvent(QMouseEvent *) override
    {
        last = KesEventTrackMouseDragging([&](const KesPlatformEvent &e) {
            seen.push_back(e.type);
            return true;
        }).type;
    }
};
} // namespace

TEST_F(NSEventKestorAdditionsTest, AWidgetFollowsItsPressUntilTheRelease)
{
    // In force until the end of the test, so the loop started by the press takes its events from
    // the application.
    KesInstalled<KesEventSource>::Override application(std::make_shared<KesApplicationEventSource>());
    DraggingView view;
    view.resize(50, 50);
    view.show();
    // The drag and the release are queued before the press: the press
    // returns only once the loop has taken its release.
    QCoreApplication::postEvent(&view, new QMouseEvent(QEvent::MouseMove, QPointF(5, 5), QPointF(105, 105), Qt::NoButton, Qt::LeftButton,
                                                       Qt::NoModifier));
    QCoreApplication::postEvent(&view, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(6, 6), QPointF(106, 106), Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
    // sendEvent delivers at once and leaves ownership with the caller, so the press may live on
    // the stack. postEvent takes ownership, which is why the two events above are allocated with
    // new.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(104, 104), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_EQ(view.seen, (std::vector<unsigned>{6, 2}));
    EXPECT_EQ(view.last, KesPlatformEventType_LeftMouseUp);
}
