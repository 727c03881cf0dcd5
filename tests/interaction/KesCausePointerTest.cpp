/*
 * Covers the causes that react to the pointer on a named layer. Such a cause depends on its layer
 * by name: it fits scenes that have the layer, follows a rename and is lost when the layer is
 * deleted, while the kind of layer does not matter. Replacing the name or duplicating must keep
 * the concrete class, since that class is what tells a click from a double click.
 */
#include "interaction/KesCausePointer.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"
#include "interaction/KesEffectNull.h"
#include "platform/core/KesDynamicType.h"

using namespace kes_test;

namespace {
// Builds an event on the scene "Home" with an effect that plays no part, so that what happens to
// the event after an edit depends on its cause.
KesEventPtr clickOn(const char *layerName)
{
    return KesEvent::eventWithSceneName(QStringLiteral("Home"), KesCausePointerClick::causeWithLayerName(QString::fromUtf8(layerName)),
                                        KesEffectNull::effect());
}
} // namespace

TEST(KesCausePointer, ReplacingTheLayerNameKeepsTheKind)
{
    const auto cause = KesCausePointerDoubleClick::causeWithLayerName(QStringLiteral("Card"));
    EXPECT_EQ(cause->replacingLayerName(QStringLiteral("Card")), cause) << "an equal name, another string";
    const KesCausePointerPtr renamed = cause->replacingLayerName(QStringLiteral("Photo"));
    ASSERT_NE(renamed, cause);
    // The result is typed as the common pointer class, so the concrete kind has to be checked at
    // run time.
    EXPECT_EQ(KesDynamicType(renamed), typeid(KesCausePointerDoubleClick));
    EXPECT_EQ(renamed->layerName(), QStringLiteral("Photo"));
    // The receiver is left as it was; the new name lives in the new object.
    EXPECT_EQ(cause->layerName(), QStringLiteral("Card"));
    const auto duplicate = kes_cast<KesCausePointerDoubleClick>(cause->duplicate());
    ASSERT_TRUE(duplicate);
    // Unlike replacing with an equal name, duplicating gives a new object even though nothing
    // differs.
    EXPECT_NE(duplicate, cause);
    EXPECT_EQ(duplicate->layerName(), cause->layerName());
}

TEST(KesCausePointer, DependsOnItsLayerAndFitsScenesThatHaveIt)
{
    const auto cause = KesCausePointerClick::causeWithLayerName(QStringLiteral("Card"));
    EXPECT_TRUE(cause->dependsOnObjectWithName(QStringLiteral("Card")));
    EXPECT_FALSE(cause->dependsOnObjectWithName(QStringLiteral("Button")));
    EXPECT_FALSE(cause->dependsOnObjectWithName(std::nullopt));
    // A missing name matches a missing name, just as two empty optionals compare equal. Yet such a
    // cause does not fit the scene, as the last check shows.
    EXPECT_TRUE(KesCausePointerClick::causeWithLayerName(std::nullopt)->dependsOnObjectWithName(std::nullopt));
    EXPECT_TRUE(cause->isCompatibleWithScene(*home()));
    EXPECT_FALSE(cause->isCompatibleWithScene(*removing(home(), "Card")));
    EXPECT_FALSE(KesCausePointerClick::causeWithLayerName(std::nullopt)->isCompatibleWithScene(*home()));
}

TEST(KesCausePointer, FollowsARenamedLayerAndGoesWithADeletedOne)
{
    const KesEventPtr event = clickOn("Card");
    const KesEventPtr renamed = eventAfterEdit(event, [](const KesScenePtr &s) { return renaming(s, "Card", "Photo"); });
    ASSERT_TRUE(renamed);
    // The updated event is a new version of the same event, so its identity must survive the
    // rename.
    EXPECT_EQ(renamed->redovovID(), event->redovovID());
    EXPECT_EQ(renamed->cause()->layerName(), QStringLiteral("Photo"));
    EXPECT_EQ(KesDynamicType(renamed->cause()), typeid(KesCausePointerClick));

    EXPECT_FALSE(eventAfterEdit(event, [](const KesScenePtr &s) { return removing(s, "Card"); }));
    // Another kind of layer under the same name still takes clicks.
    const KesEventPtr kept = eventAfterEdit(event, [](const KesScenePtr &s) { return replacingKind(s, "Card", KesLayerKind_Oval); });
    ASSERT_TRUE(kept);
    // Nothing about the cause had to change, so the very same object is kept rather than an equal
    // copy.
    EXPECT_EQ(kept->cause(), event->cause());
}

TEST(KesCausePointer, StoredFormKeepsTheLayerName)
{
    // The class name in the stored text is the concrete one, which is how the kind is found again
    // on reading.
    const StoredForm s = storedForm(KesCausePointerExit::causeWithLayerName(QStringLiteral("Card")));
    EXPECT_EQ(s.text, QByteArray(R"({"#c":"KesCausePointerExit","#r":"id0","layerName":"Card"})"));
    const auto read = kes_cast<KesCausePointerExit>(s.readBack);
    ASSERT_TRUE(read) << s.error.message.toStdString();
    EXPECT_EQ(read->layerName(), QStringLiteral("Card"));
    EXPECT_EQ(s.textAgain, s.text);

    // The abstract class is no stored class.
    KesError error;
    EXPECT_FALSE(decodeTexts({QStringLiteral(R"({"#c":"KesCausePointer","#r":"id0","layerName":"Card"})")}, &error));
    KesError wrong;
    // A number in place of the name is refused, and the message has to say which entry was wrong.
    EXPECT_FALSE(decodeTexts({QStringLiteral(R"({"#c":"KesCausePointerClick","#r":"id0","layerName":5})")}, &wrong));
    EXPECT_TRUE(wrong.message.contains(QStringLiteral("layerName"))) << wrong.message.toStdString();
}
