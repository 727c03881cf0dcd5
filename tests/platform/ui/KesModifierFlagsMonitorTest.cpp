/*
 * Sends made-up key and pointer events through the application and checks what the modifier
 * monitor tells its observers. The fixture registers one observer that collects the events in a
 * list, and the tests compare the length of that list before and after an input, then the flags in
 * the last entry. An observer is registered for as long as its token is held. The monitor
 * remembers the last known state, so the order in which events are sent matters.
 */
#include "KesUiTestSupport.h"

#include "platform/ui/KesModifierFlagsMonitor.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include <vector>

namespace {

class KesModifierFlagsMonitorTest : public KesInputTest {
protected:
    // Sends an event to the receiver through the application, as the window system would.
    static void send(QObject *receiver, QEvent &&event) { QCoreApplication::sendEvent(receiver, &event); }
    // The base fixture goes first, since a new observer starts from the modifier state held at
    // that moment.
    void SetUp() override
    {
        KesInputTest::SetUp();
        token = KesModifierFlagsMonitor::addObserver([this](const KesPlatformEvent &e) { seen.push_back(e); });
    }
    QObject receiver;
    KesModifierFlagsMonitor::Token token;
    std::vector<KesPlatformEvent> seen;
};

} // namespace

TEST_F(KesModifierFlagsMonitorTest, EveryChangeOfTheModifierKeysIsToldOnce)
{
    // The cases run in order and each builds on the state the one before left. "Ctrl up" still
    // carries Ctrl among its modifiers, as the event is made here, so the released key has to be
    // taken out: Ctrl and Shift less Ctrl leaves Shift. The repeated Shift release must change
    // nothing, or the pointer move after it would have no change left to tell.
    const struct {
        const char *name;
        std::function<void()> input;
        std::uint64_t flags; // after the input; 0 with `told` false means no event
        bool told;
    } cases[] = {
        {"Ctrl down", [&] { send(&receiver, QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier)); },
         KesPlatformModifierFlag_Command, true},
        // The same event delivered again as it propagates to a parent.
        {"Ctrl down again", [&] { send(&receiver, QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier)); }, 0, false},
        {"a letter with Ctrl held", [&] { send(&receiver, QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"))); }, 0,
         false},
        {"Shift down", [&] { send(&receiver, QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier)); },
         KesPlatformModifierFlag_Command | KesPlatformModifierFlag_Shift, true},
        {"Ctrl up", [&] { send(&receiver, QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier)); },
         KesPlatformModifierFlag_Shift, true},
        {"Shift repeating", [&] { send(&receiver, QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, QString(), true)); }, 0,
         false},
        // Shift went up while another application had the keyboard: the next pointer event tells.
        {"a move without Shift",
         [&] { send(&receiver, QMouseEvent(QEvent::MouseMove, QPointF(1, 1), QPointF(5, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier)); }, 0,
         true},
        {"keypad and caps lock", [&] { send(&receiver, QKeyEvent(QEvent::KeyPress, Qt::Key_CapsLock, Qt::KeypadModifier)); }, 0, false},
    };
    for (const auto &c : cases) {
        // The list is never emptied, so a case is judged by its growth: one entry if told, none
        // otherwise.
        const std::size_t before = seen.size();
        c.input();
        ASSERT_EQ(seen.size(), before + (c.told ? 1 : 0)) << c.name;
        if (!c.told) continue;
        EXPECT_EQ(seen.back().type, KesPlatformEventType_FlagsChanged) << c.name;
        // Only the watched flags are compared; the event may carry others.
        EXPECT_EQ(seen.back().modifierFlags & KesModifierFlagsMonitor::watchedFlags, c.flags) << c.name;
        EXPECT_EQ(KesModifierFlagsMonitor::modifierFlags(), c.flags) << c.name;
    }
}

TEST_F(KesModifierFlagsMonitorTest, AReleasedTokenHearsNoMore)
{
    int other = 0;
    KesModifierFlagsMonitor::Token second = KesModifierFlagsMonitor::addObserver([&](const KesPlatformEvent &) { ++other; });
    // One press reaches both observers, once each.
    send(&receiver, QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(other, 1);
    token.reset();
    // The release is a change too, but only the second observer is left to count it: it goes from
    // 1 to 2 while the list stays at 1.
    send(&receiver, QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(other, 2);
    second.reset();
    // With no observer left the filter is gone; a new observer starts from the state held now.
    input->setModifierFlags(KesPlatformModifierFlag_Option);
    KesModifierFlagsMonitor::Token third = KesModifierFlagsMonitor::addObserver([&](const KesPlatformEvent &) { ++other; });
    // Option is known at once, without any event having been sent to the new observer.
    EXPECT_EQ(KesModifierFlagsMonitor::modifierFlags(), KesPlatformModifierFlag_Option);
}
