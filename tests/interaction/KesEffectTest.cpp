/*
 * Pins down the base class contract: operations without an override raise an assertion, and the
 * sharing callbacks accept nothing but effects. A table then runs one object of each concrete kind
 * through the same checks of texts, type queries and duplication. The closing test uses the hash
 * and equality callbacks together as the behaviour of a set, where the hash depends on the class
 * and equality decides between objects of one class.
 */
#include "interaction/KesEffect.h"

#include "KesTestSupport.h"
#include "foundation/KesCollectionBehavior.h"
#include "platform/core/NSScalars.h"

namespace {

// A kind that overrides nothing: every abstract operation must say so.
class KesBareEffect final : public KesEffect {
public:
    // This name ends up in the assertion messages below, which shows that they report the class of
    // the object and not KesEffect.
    QString className() const override { return QStringLiteral("KesBareEffect"); }
};

} // namespace

TEST(KesEffect, AbstractOperationsReportTheOperationAndTheClass)
{
    const auto effect = std::make_shared<const KesBareEffect>();
    EXPECT_KES_ASSERTION(effect->inspectorTitle(), "Abstract method inspectorTitle in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->inspectorDescription(), "Abstract method inspectorDescription in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->duplicate(), "Abstract method duplicate in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->navigatorClass(), "Abstract method navigatorClass in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->allTransitiveValueProviders(), "Abstract method allTransitiveValueProviders in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->hasKesCosmosID(), "Abstract method hasKesCosmosID in class KesBareEffect.");
}

TEST(KesEffect, SharingCallbacksTakeOnlyEffects)
{
    const auto text = ns::String::string(QStringLiteral("Home"));
    // A Home string object is no effect, so the callback must stop and name the class it was
    // given.
    EXPECT_KES_ASSERTION(KesHashForEffectInstanceSharing(text.get()), "Object must be of class KesEffect (is class NSString)");
    const auto effect = std::make_shared<const KesBareEffect>();
    // The effect comes first and the string second, so this passes only if the second argument is
    // checked as well.
    EXPECT_KES_ASSERTION(KesIsEqualForEffectInstanceSharing(effect.get(), text.get()), "Object must be of class KesEffect");
    EXPECT_TRUE(KesIsEqualForEffectInstanceSharing(effect.get(), effect.get()));
}

#include "interaction/KesEffectCommand.h"
#include "interaction/KesEffectDebug.h"
#include "interaction/KesEffectDrag.h"
#include "interaction/KesEffectNull.h"
#include "platform/core/KesDynamicType.h"

namespace {
// One row of the table: an effect with the inspector texts expected of it, both read as UTF-8.
struct EffectTexts {
    KesEffectPtr effect;
    const char *title;
    const char *description;
};
} // namespace

TEST(KesEffect, EveryKindHasItsTitleAndDescription)
{
    const std::optional<QString> card = QStringLiteral("Card");
    // Several rows share a text, such as "Nothing" for the three markers, and the beep and the log
    // have titles of their own but the description of the plain debugging effect.
    const EffectTexts cases[] = {
        {KesEffectNull::effect(), "Nothing", "Nothing"},
        {KesEffectPerformedByChildInteractor::effect(), "Nothing", "Nothing"},
        {KesEffectHandledAsDrag::effect(), "Nothing", "Nothing"},
        {KesEffectScroll::effectWithLayerName(card, {1, 2}), "Scroll", "Scroll"},
        {KesEffectMagicDrag::effectWithLayerName(card, {1, 2}, nullptr), "Magic Drag", "Magic Drag"},
        {KesEffectFollowPointer::effectWithLayerName(card, {1, 2, 3}), "Follow Mouse", "Follow Mouse"},
        {KesEffectNotification::effectWithNotification(QStringLiteral("tap")), "Send Notification To Enclosing Symbol", "tap()"},
        {KesEffectCommand::effectWithLayerName(QStringLiteral("Button"), QStringLiteral("go")), "Send Command", "Button.go()"},
        {KesEffectDebug::effect(), "Debugging", "Debugging"},
        {KesEffectDebugBeep::effect(), "Beep", "Debugging"},
        {KesEffectDebugLog::effectWithMessage(QStringLiteral("hello")), "Log", "Debugging"},
    };
    for (const EffectTexts &c : cases) {
        const QString kind = c.effect->className();
        EXPECT_EQ(c.effect->inspectorTitle(), QString::fromUtf8(c.title)) << kind.toStdString();
        EXPECT_EQ(c.effect->inspectorDescription(), QString::fromUtf8(c.description)) << kind.toStdString();
        // What every kind that is no transition shares.
        EXPECT_FALSE(c.effect->navigatorClass()) << kind.toStdString();
        EXPECT_TRUE(c.effect->allTransitiveValueProviders().empty()) << kind.toStdString();
        EXPECT_TRUE(c.effect->hasKesCosmosID()) << kind.toStdString();
        EXPECT_FALSE(c.effect->isTransition()) << kind.toStdString();
        // For these kinds sharing goes by identity: a duplicate with the same values is still
        // unequal, so two effects that merely look alike are not merged.
        EXPECT_FALSE(c.effect->isEqualForEffectInstanceSharing(*c.effect->duplicateEffect())) << kind.toStdString();
        // The callback must agree that an object equals itself, or a set could hold the same
        // effect twice.
        EXPECT_TRUE(KesIsEqualForEffectInstanceSharing(c.effect.get(), c.effect.get())) << kind.toStdString();
        const KesEffectPtr duplicate = c.effect->duplicateEffect();
        EXPECT_NE(duplicate, c.effect) << kind.toStdString();
        EXPECT_EQ(KesDynamicType(duplicate), KesDynamicType(c.effect)) << kind.toStdString();
    }
    EXPECT_EQ(KesEffectCommand::classInspectorTitle(), QStringLiteral("Send Command"));
    EXPECT_EQ(KesEffectNotification::classInspectorTitle(), QStringLiteral("Send Notification To Enclosing Symbol"));
}

TEST(KesEffect, AllEffectsOfOneClassHashAlikeAndOnlyTheSameObjectIsShared)
{
    const KesEffectPtr a = KesEffectCommand::effectWithLayerName(QStringLiteral("Button"), QStringLiteral("go"));
    const KesEffectPtr b = KesEffectCommand::effectWithLayerName(QStringLiteral("Toggle"), QStringLiteral("stop"));
    // The layer names and commands differ, yet the hashes agree. That is allowed, since equal
    // hashes only lead to the equality test, which tells the two apart.
    EXPECT_EQ(KesHashForEffectInstanceSharing(a.get()), KesHashForEffectInstanceSharing(b.get()));
    EXPECT_NE(KesHashForEffectInstanceSharing(a.get()), KesHashForEffectInstanceSharing(KesEffectNull::effect().get()));
    EXPECT_FALSE(KesIsEqualForEffectInstanceSharing(a.get(), a->duplicateEffect().get()));

    // A set with the sharing behaviour keeps two beeps apart and one beep once.
    const KesEffectPtr beep = KesEffectDebugBeep::effect();
    const ns::MutableSetPtr set = kes::setWithBehavior(KesEffectInstanceSharingBehavior());
    // The count goes 1, 1, 2: the second call adds the same object again, while the third brings a
    // new beep that has the same hash but is not equal.
    set->addObject(beep);
    set->addObject(beep);
    set->addObject(KesEffectDebugBeep::effect());
    EXPECT_EQ(set->count(), 2u);
}
