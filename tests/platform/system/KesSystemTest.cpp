/*
 * Checks how call stack lines are formatted, both from separate values and from glibc's backtrace
 * text, and how bundle information is looked up, overridden and reset. The stack checks use fixed
 * input except for one live capture, while the bundle checks depend on the names this test program
 * was built with.
 */
#include "platform/system/KesBundle.h"
#include "platform/system/KesCallStack.h"

#include <gtest/gtest.h>

namespace {

TEST(KesCallStackTest, LinesFollowThePlatformLayout)
{
    EXPECT_EQ(KesCallStackLine(3, "Tirra", 0x1000a1b2cULL, "-[A b]", 42),
              QStringLiteral("3   Tirra                               0x00000001000a1b2c -[A b] + 42"));
    // Three shapes of glibc line: symbol with offset, offset alone, and neither. The module is the
    // file name without its directory.
    const std::vector<std::pair<const char *, QString>> glibc = {
        {"/usr/lib/libfoo.so.1(_ZN3Foo3barEi+0x1c) [0x7f00deadbeef]", "libfoo.so.1"},
        {"./test(+0x1234) [0x55d0c0a1b2c4]", "test"},
        {"/lib/libc.so.6 [0x7f0000000010]", "libc.so.6"},
    };
    for (const auto &[line, module] : glibc) {
        const QString formatted = KesCallStackLineFromGlibc(1, line);
        EXPECT_TRUE(formatted.startsWith(QStringLiteral("1   ") + module)) << formatted.toStdString();
        EXPECT_TRUE(formatted.contains(" 0x")) << formatted.toStdString();
        EXPECT_TRUE(formatted.contains(" + ")) << formatted.toStdString();
    }
    // The mangled name is turned into readable C++ and the hexadecimal offset into decimal: 0x1c
    // is 28.
    EXPECT_TRUE(KesCallStackLineFromGlibc(0, glibc[0].first).contains("Foo::bar(int) + 28"));
    // No symbol: the address stands in for it.
    EXPECT_TRUE(KesCallStackLineFromGlibc(0, glibc[2].first).endsWith("0x7f0000000010 + 0"));
    EXPECT_FALSE(KesCallStackSymbols().isEmpty());
}

TEST(KesBundleTest, InformationFromTheBuild)
{
    EXPECT_EQ(KesBundle::objectForInfoDictionaryKey("CFBundleName"), QStringLiteral("Tirra"));
    EXPECT_FALSE(KesBundle::bundleIdentifier().isEmpty());
    EXPECT_EQ(KesBundle::executableName(), "test_platform_system");
    EXPECT_FALSE(KesBundle::objectForInfoDictionaryKey("NoSuchKey").has_value());
    // Setting nullopt hides the key. The dictionary is shared by the process, so the reset keeps
    // this change from reaching later tests.
    KesBundle::setInfoDictionaryValue("CFBundleName", std::nullopt);
    EXPECT_FALSE(KesBundle::objectForInfoDictionaryKey("CFBundleName").has_value());
    KesBundle::resetInfoDictionary();
    EXPECT_FALSE(KesOperatingSystemVersionString().isEmpty());
}

} // namespace
