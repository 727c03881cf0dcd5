/*
 * Covers the key down and key up causes: where they belong, how they are stored and how they
 * describe their key. Both are tied to the scene as a whole rather than to a layer, and a key
 * without modifiers has a shorter stored form that must read back to the same values.
 */
#include "interaction/KesCauseKeyboard.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"

using namespace kes_test;

TEST(KesCauseKeyboard, BelongsToTheWholeSceneWithoutDependingOnItsRootLayer)
{
    const auto cause = KesCauseKeyboardUp::causeWithKey(u'a', 0);
    // The name is for the scene as a whole. The cause reports no dependence on it, and an empty
    // scene still suits the cause.
    EXPECT_EQ(cause->layerName(), QStringLiteral("Scene Background"));
    EXPECT_FALSE(cause->dependsOnObjectWithName(QStringLiteral("Scene Background")));
    EXPECT_TRUE(cause->isCompatibleWithScene(*scene("Empty", {})));
    const auto duplicate = kes_cast<KesCauseKeyboardUp>(cause->duplicate());
    ASSERT_TRUE(duplicate);
    EXPECT_NE(duplicate, cause);
    EXPECT_EQ(duplicate->key(), u'a');
}

TEST(KesCauseKeyboard, NoModifiersAreLeftOutOfTheStoredFormAndReadAsNone)
{
    const StoredForm plain = storedForm(KesCauseKeyboardDown::causeWithKey(u'a', 0));
    // The key is written as its character code, 97 for 'a', and modifiers of 0 leave no
    // "modifiers" entry.
    EXPECT_EQ(plain.text, QByteArray(R"({"#c":"KesCauseKeyboardDown","#r":"id0","key":97})"));
    const auto read = kes_cast<KesCauseKeyboardDown>(plain.readBack);
    ASSERT_TRUE(read) << plain.error.message.toStdString();
    EXPECT_EQ(read->key(), u'a');
    EXPECT_EQ(read->modifiers(), 0u);
    EXPECT_EQ(plain.textAgain, plain.text);

    // Bit 20 is 1048576, the decimal number expected in the stored text below.
    const std::uint64_t command = 1u << 20;
    const StoredForm withShortcut = storedForm(KesCauseKeyboardUp::causeWithKey(u'k', command));
    EXPECT_TRUE(withShortcut.text.contains("\"modifiers\":1048576")) << withShortcut.text.constData();
    const auto up = kes_cast<KesCauseKeyboardUp>(withShortcut.readBack);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->modifiers(), command);
    EXPECT_EQ(withShortcut.textAgain, withShortcut.text);

    // Without "key" the key reads 0.
    KesError error;
    const ns::ArrayPtr keyless = decodeTexts({QStringLiteral(R"({"#c":"KesCauseKeyboardDown","#r":"id0"})")}, &error);
    ASSERT_TRUE(keyless) << error.message.toStdString();
    // A missing key is no damage: the cause is still read.
    EXPECT_EQ(kes_cast<KesCauseKeyboardDown>(keyless->objectAtIndex(0))->key(), 0);
}

TEST(KesCauseKeyboard, DescribesTheKeyWithItsModifierGlyphs)
{
    // The key is given as a small k and shown as a capital K.
    const auto cause = KesCauseKeyboardDown::causeWithKey(u'k', (1u << 20) | (1u << 17));
    // Shift, then Command, then the key.
    EXPECT_EQ(cause->keyDescription(), QStringLiteral("Ctrl+Shift+K"));
    // Code 32 is the space character, which would be invisible in a label, so it is shown by name.
    EXPECT_EQ(KesCauseKeyboardDown::causeWithKey(32, 0)->keyDescription(), QStringLiteral("Space"));
    const QString description = cause->description();
    EXPECT_TRUE(description.contains(QStringLiteral("K")) && description.contains(QStringLiteral("Ctrl+Shift"))) << description.toStdString();
}
