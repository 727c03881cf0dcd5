#include "KesUiTestSupport.h"

#include "platform/ui/KesPlatformEvent.h"

TEST(KesInputState, QtModifiersMapThroughTheKeyTable)
{
    struct Case {
        Qt::KeyboardModifiers qt;
        std::uint64_t flags;
    };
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
    const KesInstalled<KesInputStateSource>::Override none(nullptr);
    EXPECT_NE(dynamic_cast<KesWindowSystemInputState *>(KesInstalled<KesInputStateSource>::current().get()), nullptr);
    // The offscreen window system holds no key.
    EXPECT_EQ(KesInputState::modifierFlags(), 0u);
}
