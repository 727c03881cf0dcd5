/*
 * Checks the event helpers that give a key's character without its modifiers, tell a stepping
 * wheel from a continuous scroll device, and find the pointer for an event. The events are built
 * by hand, and only the pointer test needs the input fixture.
 */
#include "KesUiTestSupport.h"

#include "platform/ui/KesPlatformEvent.h"

TEST(KesPlatformEvent, CharacterIgnoringAllModifiers)
{
    struct Case {
        char16_t layout;
        QString ignoring;
        char16_t expected;
    };
    // A nonzero layout character wins: 8 with 127 gives 8. With 0 the character in `ignoring` is
    // used, and 0 comes back if that is empty.
    const Case cases[] = {
        {u'a', QStringLiteral("A"), u'a'},              // the layout's character wins
        {0, QString(QChar(0xF700)), 0xF700},            // keys that type nothing: the platform character
        {8, QString(QChar(127)), 8},                    // backspace
        {127, QString(QChar(8)), 8},
        {9, QString(QChar(9)), 9},
        {0, QString(), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(KesCharacterIgnoringAllModifiers(c.layout, c.ignoring), c.expected) << int(c.layout);
}

TEST(KesPlatformEvent, DiscreteScrollDevices)
{
    KesPlatformEvent wheel;
    wheel.type = KesPlatformEventType_ScrollWheel;
    EXPECT_TRUE(KesIsDiscreteScrollDevice(wheel));
    KesPlatformEvent trackpad = wheel;
    trackpad.subtype = KesPlatformEventSubtype_Tablet;
    EXPECT_TRUE(KesIsDiscreteScrollDevice(trackpad)); // neither phase nor momentum
    // Either phase alone makes the device continuous, so each is tried with the other at none.
    trackpad.phase = KesPlatformEventPhase_Changed;
    EXPECT_FALSE(KesIsDiscreteScrollDevice(trackpad));
    trackpad.phase = KesPlatformEventPhase_None;
    trackpad.momentumPhase = KesPlatformEventPhase_Changed;
    EXPECT_FALSE(KesIsDiscreteScrollDevice(trackpad));
}

TEST_F(KesInputTest, PeriodicEventsAreWhereThePointerIsNow)
{
    input->setPointerLocation({7, 8});
    KesPlatformEvent periodic;
    periodic.type = KesPlatformEventType_Periodic;
    // Must be ignored for a periodic event: the answer is 7 from the pointer, not 1. The press
    // below is the reverse, 2 and not 8.
    periodic.locationOnScreen = {1, 1};
    EXPECT_EQ(KesMouseLocationOnScreen(periodic).x, 7);
    KesPlatformEvent press;
    press.type = KesPlatformEventType_LeftMouseDown;
    press.locationOnScreen = {1, 2};
    EXPECT_EQ(KesMouseLocationOnScreen(press).y, 2);
}
