/*
 * Covers the three effects that carry no values of their own, for which the class is the whole
 * content. Duplicating or storing one must therefore give back the same dynamic type, and its text
 * holds nothing but class name and reference. The second test shares one such object between two
 * events and renames their scene, to see that the model rebuilds the events without splitting the
 * shared effect.
 */
#include "interaction/KesEffectNull.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"
#include "interaction/KesCauseTimer.h"
#include "platform/core/KesDynamicType.h"

using namespace kes_test;

TEST(KesEffectNull, MarkersStayMarkersThroughDuplicatesAndStorage)
{
    const KesEffectPtr kinds[] = {KesEffectNull::effect(), KesEffectPerformedByChildInteractor::effect(), KesEffectHandledAsDrag::effect()};
    for (const KesEffectPtr &effect : kinds) {
        const std::string kind = effect->className().toStdString();
        const KesEffectPtr duplicate = effect->duplicateEffect();
        // The pointers are typed as the base class, so the dynamic type is what tells one marker
        // from another.
        EXPECT_EQ(KesDynamicType(duplicate), KesDynamicType(effect)) << kind;
        const StoredForm s = storedForm(effect);
        EXPECT_EQ(s.text, QByteArray(R"({"#c":")") + effect->className().toUtf8() + QByteArray(R"(","#r":"id0"})")) << kind;
        ASSERT_TRUE(s.readBack) << kind << s.error.message.toStdString();
        EXPECT_EQ(KesDynamicType(s.readBack), KesDynamicType(effect)) << kind;
        EXPECT_EQ(s.textAgain, s.text) << kind;
    }
}

TEST(KesEffectNull, OneObjectInTwoEventsStaysShared)
{
    const KesEffectPtr nothing = KesEffectNull::effect();
    const KesCausePtr click = KesCauseTimer::timerWithDelay(1);
    const KesEventArray events = {KesEvent::eventWithSceneName(QStringLiteral("Home"), KesCauseTimer::timerWithDelay(1), nothing),
                                  KesEvent::eventWithSceneName(QStringLiteral("Home"), KesCauseTimer::timerWithDelay(2), nothing)};
    const KesModelPtr model = KesModel::modelWithScenes({home()}, {events.begin(), events.end()});
    const KesModelPtr renamed = model->replacingScenes({model->scenes()[0]->replacingName(QStringLiteral("Start"))});
    const KesEventArray after = eventsOf(renamed);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]->sceneName(), QStringLiteral("Start"));
    // Pointer comparison: an equal copy of the marker would fail here, although the events
    // themselves were replaced to take the new scene name.
    EXPECT_EQ(after[0]->effect(), nothing);
    EXPECT_EQ(after[1]->effect(), nothing);
}
