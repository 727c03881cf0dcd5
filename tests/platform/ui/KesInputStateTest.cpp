/*
 * Checks how the state of modifier keys and pointer is found: the mapping of Qt's modifiers to
 * platform flags, the static queries that go to the installed source, and the window system source
 * behind them. That source is built with counting callbacks in place of real queries, so a test
 * sees both the answer and how often the window system was asked for it. Events are sent through
 * the application to a plain window, and the queries are read after each one.
 */
#include "KesUiTestSupport.h"

#include "platform/ui/KesPlatformEvent.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

#include <functional>

TEST(KesInputState, QtModifiersMapThroughTheKeyTable)
{
    struct Case {
        Qt::KeyboardModifiers qt;
        std::uint64_t flags;
    };
    // Each modifier has a bit of its own, so a combination is their sum: 0x20000 + 0x100000 +
    // 0x80000 + 0x40000 = 0x1e0000.
    const Case cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, 0x20000},
        {Qt::ControlModifier, 0x100000}, // Ctrl is Command
        {Qt::AltModifier, 0x80000},      // Alt is Option
        {Qt::MetaModifier, 0x40000},     // Meta is Control
        {Qt::KeypadModifier, 0x200000},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, 0x1e0000},
    };
    for (const Case &c : cases) EXPECT_EQ(KesModifierFlagsFromQt(c.qt), c.flags) << int(c.qt);
}

TEST_F(KesInputTest, QueriesReadTheInstalledSource)
{
    input->setModifierFlags(KesPlatformModifierFlag_Option | KesPlatformModifierFlag_Shift | KesPlatformModifierFlag_CapsLock);
    input->setPointerLocation({12, 34});
    EXPECT_TRUE(KesInputState::isOptionPressed());
    EXPECT_TRUE(KesInputState::isShiftPressed());
    EXPECT_FALSE(KesInputState::isCommandPressed());
    EXPECT_FALSE(KesInputState::isControlPressed());
    EXPECT_EQ(KesInputState::pointerLocation().x, 12);
    // Overriding with null does not leave the queries without a source: the current one is then
    // the window system's.
    const KesInstalled<KesInputStateSource>::Override none(nullptr);
    EXPECT_NE(dynamic_cast<KesWindowSystemInputState *>(KesInstalled<KesInputStateSource>::current().get()), nullptr);
    // The offscreen window system holds no key.
    EXPECT_EQ(KesInputState::modifierFlags(), 0u);
}

// While the application is active, the keys held come from the input events
// it receives: a pointer's moves never ask the window system, a key event
// tells its own key's change and has the caps lock asked once more, and
// becoming active again asks afresh.
TEST_F(KesInputTest, TheWindowSystemIsAskedOnlyWhenNoEventHasTold)
{
    int modifierQueries = 0, capsQueries = 0;
    // The callbacks below capture these by reference, so a step can change what the window system
    // would answer without the source being told.
    Qt::KeyboardModifiers serverHolds = Qt::AltModifier;
    bool serverCaps = false, active = true;
    const auto state = std::make_shared<KesWindowSystemInputState>(KesWindowSystemInputState::Queries{
        [&] { ++modifierQueries; return serverHolds; },
        [&] { ++capsQueries; return serverCaps; },
        [&] { return active; },
    });
    const KesInstalled<KesInputStateSource>::Override installed(state);
    // The source is not given this window, so it has to learn of the events from their passage
    // through the application.
    QWindow window;

    EXPECT_EQ(KesInputState::modifierFlags(), KesPlatformModifierFlag_Option);
    // The second read answers from what the first one learned; both counters stay at 1.
    EXPECT_EQ(KesInputState::modifierFlags(), KesPlatformModifierFlag_Option);
    EXPECT_EQ(modifierQueries, 1);
    EXPECT_EQ(capsQueries, 1);

    const auto move = [&](Qt::KeyboardModifiers held) {
        QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, held);
        QCoreApplication::sendEvent(&window, &event);
    };
    const auto key = [&](QEvent::Type type, int code, Qt::KeyboardModifiers held) {
        QKeyEvent event(type, code, held);
        QCoreApplication::sendEvent(&window, &event);
    };
    struct Step {
        const char *name;
        std::function<void()> event;
        std::uint64_t flags;
        int modifierQueries, capsQueries; // counted from the start
    };
    // The steps build on one another and the query counts are running totals. A move replaces the
    // held modifiers by those in its event and costs no query. A press of Alt adds Option although
    // the event does not list it, and its release removes it although the event still does; each
    // asks for the caps lock once, taking that count from 1 to 3.
    const Step steps[] = {
        {"a move with shift", [&] { move(Qt::ShiftModifier); }, KesPlatformModifierFlag_Shift, 1, 1},
        {"a hundred moves", [&] { for (int i = 0; i < 100; ++i) move(Qt::ShiftModifier | Qt::ControlModifier); },
         KesPlatformModifierFlag_Shift | KesPlatformModifierFlag_Command, 1, 1},
        {"the keypad flag is a key event's", [&] { move(Qt::KeypadModifier); }, 0, 1, 1},
        {"alt pressed (its own flag not yet in the event)", [&] { key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier); },
         KesPlatformModifierFlag_Option, 1, 2},
        {"alt released (its flag still in the event)", [&] { key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier); }, 0, 1, 3},
        {"the caps lock pressed", [&] { serverCaps = true; key(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier); },
         KesPlatformModifierFlag_CapsLock, 1, 4},
        {"moves keep the caps lock", [&] { move(Qt::NoModifier); move(Qt::NoModifier); }, KesPlatformModifierFlag_CapsLock, 1, 4},
        {"the application active again", [&] {
             // The held key changes while no event tells of it. Becoming active must discard what
             // was remembered, or the flags would lack Control.
             serverHolds = Qt::MetaModifier;
             QApplicationStateChangeEvent event(Qt::ApplicationActive);
             QCoreApplication::sendEvent(qApp, &event);
         },
         KesPlatformModifierFlag_Control | KesPlatformModifierFlag_CapsLock, 2, 5},
    };
    for (const Step &step : steps) {
        step.event();
        EXPECT_EQ(KesInputState::modifierFlags(), step.flags) << step.name;
        // Reading twice shows that the answer is remembered: a second query would push the
        // counters checked below over their totals.
        EXPECT_EQ(KesInputState::modifierFlags(), step.flags) << step.name;
        EXPECT_EQ(modifierQueries, step.modifierQueries) << step.name;
        EXPECT_EQ(capsQueries, step.capsQueries) << step.name;
    }

    // Not active, every question goes to the window system.
    active = false;
    // Both counters restart so that the two reads below can be matched to exactly two queries of
    // each kind.
    modifierQueries = capsQueries = 0;
    // The Shift of this move must not show up: the answers remain Control and caps lock, which the
    // callbacks still report.
    move(Qt::ShiftModifier);
    EXPECT_EQ(KesInputState::modifierFlags(), KesPlatformModifierFlag_Control | KesPlatformModifierFlag_CapsLock);
    EXPECT_EQ(KesInputState::modifierFlags(), KesPlatformModifierFlag_Control | KesPlatformModifierFlag_CapsLock);
    EXPECT_EQ(modifierQueries, 2);
    EXPECT_EQ(capsQueries, 2);
}
