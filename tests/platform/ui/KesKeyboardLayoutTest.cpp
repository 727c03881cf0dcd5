#include "KesUiTestSupport.h"

#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesKeyboardLayout.h"

#include "KesTestXServer.h"

#include <QtGui/QKeyEvent>

// The X server's core keyboard, read in a process of its own on an X server
// of the test's own (Xvfb's keyboard is a US one).
TEST(KesKeyboardLayout, TheXServersCoreKeyboard)
{
    if (!qEnvironmentVariableIsEmpty("KES_KEYBOARD_ON_X")) {
        kesTestApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const KesKeyboardLayoutPtr keyboard = KesKeyboardLayout::builtIn();
        ASSERT_TRUE(keyboard);
        EXPECT_EQ(keyboard->characterOfKey(10), U'1');
        EXPECT_EQ(keyboard->characterOfKey(38), U'a');
        EXPECT_EQ(keyboard->characterOfKey(9), 27u); // Escape
        EXPECT_FALSE(keyboard->isCapsLockOn());
        EXPECT_EQ(KesWindowSystemInputState().modifierFlags() & KesPlatformModifierFlag_CapsLock, 0u);
        // Shift-1 as the window system reports it reads "1" ignoring every modifier.
        KesInputConverter converter;
        QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0, 0, QStringLiteral("!"));
        const KesPlatformEvent event = converter.convertKey(&shifted);
        EXPECT_EQ(event.characterIgnoringAllModifiers, u'1');
        EXPECT_EQ(event.charactersIgnoringModifiers, QStringLiteral("!"));
        return;
    }
    // Offscreen there is no X keyboard: keys read Qt's key codes.
    kesTestApplication();
    EXPECT_EQ(KesKeyboardLayout::builtIn(), nullptr);
    KesTestXServer server;
    ASSERT_EQ(server.problem, nullptr) << server.problem;
    QProcess child;
    QProcessEnvironment environment = server.clientEnvironment();
    environment.insert(QStringLiteral("KES_KEYBOARD_ON_X"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KesKeyboardLayout.TheXServersCoreKeyboard")});
    child.waitForFinished(60000);
    const QByteArray output = child.readAllStandardOutput();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << child.errorString().toStdString() << output.toStdString()
                                                         << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString() << child.readAllStandardError().toStdString();
}

TEST(KesKeyboardLayout, LayoutsFromNames)
{
    EXPECT_EQ(KesKeyboardLayout::fromNames(QStringLiteral("no-such-layout")), nullptr);
    const KesKeyboardLayoutPtr french = KesKeyboardLayout::fromNames(QStringLiteral("fr"));
    ASSERT_TRUE(french);
    EXPECT_EQ(french->characterOfKey(24), U'a'); // the AZERTY key where QWERTY has Q
    EXPECT_EQ(french->characterOfKey(10), U'&'); // the key of 1 types & unshifted
    EXPECT_FALSE(french->isCapsLockOn());
}
