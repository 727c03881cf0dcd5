// The effect types an event card offers: each type's title, class and
// snapshot style, the menu's sections with and without command receivers,
// and the editor each effect family takes.

#include "KesEventFixtures.h"
#include "KesTestSupport.h"
#include "inspector/core/KesInspectorEffectTypes.h"

#include <gtest/gtest.h>

namespace {

// Pins down how a numeric effect type turns into a menu entry and an effect, and how an effect
// turns back into an editor. Types 0 to 12 each map to a title, an effect class and a snapshot
// style, and the same numbers fill the menu's sections. Values on either side of that range must
// raise an assertion. The last test starts from built effects instead of numbers, so it covers
// effects that have no type number in the table, such as the beep.
struct TypeCase {
    long type;
    const char *title;
    const char *effectClass;
    long style;
};

TEST(KesInspectorEffectTypes, EachTypeHasItsTitleClassAndStyle)
{
    // Pushes take the type minus 2 as their style, but slides are swapped in pairs: type 7 has
    // style 6 and type 8 has style 5, then 9 has 8 and 10 has 7. One offset for all would reverse
    // the slides. Style 0 is shared by Cross Fade and the types that are no snapshot at all, so
    // only the class tells those apart.
    const TypeCase cases[] = {
        {0, "Magic Move", "KesEffectTransition_MagicMove", 0},
        {1, "Jump", "KesEffectTransition_Instant", 0},
        {2, "Cross Fade", "KesEffectTransition_Snapshot", 0},
        {3, "Push \u2191", "KesEffectTransition_Snapshot", 1},
        {4, "Push \u2193", "KesEffectTransition_Snapshot", 2},
        {5, "Push \u2190", "KesEffectTransition_Snapshot", 3},
        {6, "Push \u2192", "KesEffectTransition_Snapshot", 4},
        {7, "Slide In \u2191", "KesEffectTransition_Snapshot", 6},
        {8, "Slide In \u2193", "KesEffectTransition_Snapshot", 5},
        {9, "Slide In \u2190", "KesEffectTransition_Snapshot", 8},
        {10, "Slide In \u2192", "KesEffectTransition_Snapshot", 7},
        {11, "Send Command", "KesEffectCommand", 0},
        {12, "Send Notification To Enclosing Symbol", "KesEffectNotification", 0},
    };
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.type);
        // The titles hold arrows outside Latin-1, so they must be read as UTF-8.
        EXPECT_EQ(KesInspectorEffectTypes::titleForEffectType(c.type), QString::fromUtf8(c.title));
        EXPECT_EQ(KesInspectorEffectTypes::effectClassForEffectType(c.type), QString::fromLatin1(c.effectClass));
        EXPECT_EQ(long(KesInspectorEffectTypes::snapshotStyleForEffectType(c.type)), c.style);
    }
    // The snapshot titles are the transitions' own.
    for (long type = 2; type <= 10; ++type)
        EXPECT_EQ(KesInspectorEffectTypes::titleForEffectType(type),
                  KesEffectTransition_Snapshot::inspectorTitleForStyle(KesInspectorEffectTypes::snapshotStyleForEffectType(type)));
}

TEST(KesInspectorEffectTypes, ATypeOutsideTheListIsAnInternalError)
{
    // 13 is the first value past the list and -1 the first below it.
    EXPECT_KES_ASSERTION(KesInspectorEffectTypes::titleForEffectType(13), "effectType: Unexpected enum KesEffectType value of 13.");
    EXPECT_KES_ASSERTION(KesInspectorEffectTypes::effectClassForEffectType(-1), "KesEffectType value of -1");
    EXPECT_KES_ASSERTION(KesInspectorEffectTypes::snapshotStyleForEffectType(13), "KesEffectType value of 13");
}

TEST(KesInspectorEffectTypes, SendCommandIsOfferedOnlyWithCommandReceivers)
{
    using Sections = std::vector<std::vector<long>>;
    // The vectors are compared whole, so the order of the sections and of the types within them
    // counts too.
    const Sections transitions = {{0}, {1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10}};
    Sections without = transitions;
    without.push_back({12});
    Sections with = transitions;
    // Type 11 goes ahead of 12 in the same last section; it doesn't open one of its own.
    with.push_back({11, 12});
    EXPECT_EQ(KesInspectorEffectTypes::menuSections(false), without);
    EXPECT_EQ(KesInspectorEffectTypes::menuSections(true), with);
}

TEST(KesInspectorEffectTypes, EffectsWithoutAnEditorShowTheirOwnTitle)
{
    struct Case {
        KesEffectPtr effect;
        KesEffectEditorKind kind;
        const char *title;
    };
    // A notification effect reads "Send Notification" here, while type 12 reads "Send Notification
    // To Enclosing Symbol", so the two title lookups can't stand in for each other.
    const Case cases[] = {
        {KesEffectTransition_Instant::transitionFromSceneNamed(kes_navigators::qs("A"), kes_navigators::qs("B")), KesEffectEditorKind::Transition, "Jump"},
        {kes_navigators::snapshot("A", "B", KesTransitionSnapshotStyle_PushRight), KesEffectEditorKind::Transition, "Push \u2192"},
        {kes_navigators::command("Button", "play"), KesEffectEditorKind::Command, "Send Command"},
        {KesEffectNotification::effectWithNotification(kes_navigators::qs("Done")), KesEffectEditorKind::Notification, "Send Notification"},
        {KesEffectDebugBeep::effect(), KesEffectEditorKind::None, "Beep"},
        {KesEffectNull::effect(), KesEffectEditorKind::None, "Nothing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(KesInspectorEffectTypes::editorKindForEffect(c.effect.get()), c.kind);
        EXPECT_EQ(KesInspectorEffectTypes::titleForEffect(*c.effect), QString::fromUtf8(c.title));
    }
    // Null is a valid argument for the editor kind, whereas the title takes a reference and needs
    // an effect.
    EXPECT_EQ(KesInspectorEffectTypes::editorKindForEffect(nullptr), KesEffectEditorKind::None);
}

} // namespace
