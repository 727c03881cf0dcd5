/*
 * Performs the debugging effects and checks what comes out, then sends them through duplication
 * and storage. KesBeepCounter and KesLogCapture are created before perform runs, so that they are
 * in place to record its beeps and log lines. The storage test puts an effect through storedForm,
 * which yields the written text, the object read back and a second text; the two texts must agree.
 */
#include "interaction/KesEffectDebug.h"

#include "KesBeepCounter.h"
#include "KesInteractionFixtures.h"
#include "KesLogCapture.h"
#include "KesTestSupport.h"

using namespace kes_test;

TEST(KesEffectDebug, OnlyTheBeepBeeps)
{
    KesBeepCounter recorder;
    KesLogCapture log;
    // Both objects are called through a KesEffectDebug reference, so the count reaches 1 below
    // only if perform follows the class of the object and not the type of the reference.
    static_cast<const KesEffectDebug &>(*KesEffectDebug::effect()).perform();
    EXPECT_EQ(recorder.beeps, 0);
    static_cast<const KesEffectDebug &>(*KesEffectDebugBeep::effect()).perform();
    EXPECT_EQ(recorder.beeps, 1);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(KesEffectDebug, TheLogWritesOneLineWithItsClassAndQuotedMessage)
{
    KesLogCapture log;
    const auto effect = std::static_pointer_cast<const KesEffectDebugLog>(KesEffectDebugLog::effectWithMessage(QStringLiteral("Tapped")));
    effect->perform();
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("KesEffectDebugLog")));
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("\u201cTapped\u201d"))) << log.lines[0].toStdString();

    // A message cannot start a line of its own in the log.
    for (const QString &message : {QStringLiteral("a\rFAKE"), QStringLiteral("a\nFAKE"), QStringLiteral("a") + QChar(0x2028) + QStringLiteral("FAKE"),
                                   QStringLiteral("a") + QChar(0x0085) + QStringLiteral("FAKE"), QStringLiteral("a") + QChar(0x2029) + QStringLiteral("FAKE")}) {
        // A fresh capture for each message keeps the count at 1; the outer capture already holds
        // the line for "Tapped".
        KesLogCapture lines;
        std::static_pointer_cast<const KesEffectDebugLog>(KesEffectDebugLog::effectWithMessage(message))->perform();
        ASSERT_EQ(lines.lines.size(), 1);
        const QString line = lines.lines[0];
        // One captured entry could still hold a raw line break inside it, so the count alone
        // proves too little and the text is searched for all five breaking characters.
        for (const QChar breaking : {QChar(u'\r'), QChar(u'\n'), QChar(0x0085), QChar(0x2028), QChar(0x2029)})
            EXPECT_FALSE(line.contains(breaking)) << line.toStdString();
    }
}

TEST(KesEffectDebug, TheLogKeepsItsMessageThroughDuplicatesAndStorage)
{
    const auto effect = std::static_pointer_cast<const KesEffectDebugLog>(KesEffectDebugLog::effectWithMessage(QStringLiteral("Hi")));
    const auto duplicate = kes_cast<KesEffectDebugLog>(effect->duplicate());
    ASSERT_TRUE(duplicate);
    EXPECT_NE(duplicate, effect);
    EXPECT_EQ(duplicate->message(), QStringLiteral("Hi"));

    const StoredForm s = storedForm(effect);
    EXPECT_EQ(s.text, QByteArray(R"({"#c":"KesEffectDebugLog","#r":"id0","message":"Hi"})"));
    const auto read = kes_cast<KesEffectDebugLog>(s.readBack);
    ASSERT_TRUE(read) << s.error.message.toStdString();
    EXPECT_EQ(read->message(), QStringLiteral("Hi"));
    EXPECT_EQ(s.textAgain, s.text);

    // An absent message is written as null and read back absent.
    const StoredForm absent = storedForm(KesEffectDebugLog::effectWithMessage(std::nullopt));
    EXPECT_EQ(absent.text, QByteArray(R"({"#c":"KesEffectDebugLog","#r":"id0","message":null})"));
    ASSERT_TRUE(kes_cast<KesEffectDebugLog>(absent.readBack));
    // The message is optional: a present but empty string would fail here, so null in the text
    // must come back as no value.
    EXPECT_FALSE(kes_cast<KesEffectDebugLog>(absent.readBack)->message());
    EXPECT_EQ(absent.textAgain, absent.text);

    for (const char *kind : {"KesEffectDebug", "KesEffectDebugBeep"}) {
        // Wrapping one side in std::string compares the characters; two const char pointers would
        // compare addresses.
        const StoredForm plain = storedForm(kind == std::string("KesEffectDebug") ? KesEffectDebug::effect() : KesEffectDebugBeep::effect());
        ASSERT_TRUE(plain.readBack) << kind;
        EXPECT_EQ(plain.readBack->className(), QString::fromUtf8(kind));
        EXPECT_EQ(plain.textAgain, plain.text) << kind;
    }
}
