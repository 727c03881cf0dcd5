// Event boxes kept across the events' new versions.

#include "KesTestInteractionEvents.h"
#include "inspector/core/KesInspectorEventBoxCache.h"
#include "interaction/KesCauseTimer.h"

#include <gtest/gtest.h>

namespace {

class Box final : public KesInspectorBoxDescription {
public:
    QString nibName() const override { return QStringLiteral("KesInspectorBox_Event"); }
    QString sectionName() const override { return QStringLiteral("layerEvents"); }
    bool isCompatibleWithObject(const KesObjectPtr &, const KesContext *) const override { return true; }
    bool hasBinder() const override { return true; }
    void setHasBinder(bool) override {}
};

} // namespace

TEST(KesInspectorEventBoxCacheTest, ABoxSurvivesTheEventsVersionsUntilItsCauseChangesClass)
{
    KesInspectorEventBoxCache cache;
    int made = 0;
    const auto make = [&made] {
        ++made;
        return std::make_shared<Box>();
    };
    const KesEventPtr beep = kes_test::beepEvent(QStringLiteral("Home"));
    const KesInspectorBoxDescriptionPtr box = cache.boxForEvent(beep, make);
    // A new version: another effect, the same logical event.
    const KesEventPtr jumping = beep->replacingEffect(KesEffectTransition_Instant::transitionFromSceneNamed(QStringLiteral("Home"), QStringLiteral("Card")));
    ASSERT_NE(jumping, beep);
    EXPECT_EQ(cache.boxForEvent(jumping, make), box);
    EXPECT_EQ(made, 1);
    // Another cause of the same class keeps it too; a timer's needs its own box.
    EXPECT_EQ(cache.boxForEvent(jumping->replacingCause(KesCausePointerClick::causeWithLayerName(QStringLiteral("Title"))), make), box);
    const KesInspectorBoxDescriptionPtr timerBox = cache.boxForEvent(jumping->replacingCause(KesCauseTimer::timerWithDelay(1.0)), make);
    EXPECT_NE(timerBox, box);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(cache.count(), 1u);

    // Another event gets its own; trimming keeps only the events listed.
    const KesEventPtr other = kes_test::beepEvent(QStringLiteral("Card"));
    EXPECT_NE(cache.boxForEvent(other, make), timerBox);
    EXPECT_EQ(cache.count(), 2u);
    cache.onlyKeep({jumping});
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.boxForEvent(jumping->replacingCause(KesCauseTimer::timerWithDelay(1.0)), make), timerBox);
    cache.onlyKeep({});
    EXPECT_EQ(cache.count(), 0u);
}
