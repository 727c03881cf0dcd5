/*
 * Answers two kinds of question about effects. For a type number, one table gives the menu title,
 * the effect class name and the snapshot style, and menuSections groups the numbers for the
 * pop-up. For an existing effect object the table is not used: its title and editor follow from
 * its dynamic class. Nothing is stored apart from the constant table.
 */
#include "inspector/core/KesInspectorEffectTypes.h"

#include "interaction/KesEffectCommand.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "platform/core/KesAssert.h"

namespace {

// Rows of classes other than the snapshot transition also hold CrossFade, so the style means a
// cross fade only together with the class name. Titles contain arrows and are read as UTF-8, while
// class names are read as Latin-1.
struct TypeEntry {
    const char *title;
    const char *effectClass;
    KesTransitionSnapshotStyle style;
};

// The row position is the enum value: type 7, KesEffectType_SlideFromBottom, reads the eighth row,
// the slide with the up arrow. Enum, table and count must change together. A surplus row does not
// compile, but a missing one leaves a zero-filled last row with null strings.
const TypeEntry &entryFor(long type)
{
    static const TypeEntry entries[KesInspectorEffectTypes::count] = {
        {"Magic Move", "KesEffectTransition_MagicMove", KesTransitionSnapshotStyle_CrossFade},
        {"Jump", "KesEffectTransition_Instant", KesTransitionSnapshotStyle_CrossFade},
        {"Cross Fade", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_CrossFade},
        {"Push \u2191", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_PushUp},
        {"Push \u2193", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_PushDown},
        {"Push \u2190", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_PushLeft},
        {"Push \u2192", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_PushRight},
        {"Slide In \u2191", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_SlideFromBottom},
        {"Slide In \u2193", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_SlideFromTop},
        {"Slide In \u2190", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_SlideFromRight},
        {"Slide In \u2192", "KesEffectTransition_Snapshot", KesTransitionSnapshotStyle_SlideFromLeft},
        {"Send Command", "KesEffectCommand", KesTransitionSnapshotStyle_CrossFade},
        {"Send Notification To Enclosing Symbol", "KesEffectNotification", KesTransitionSnapshotStyle_CrossFade},
    };
    // Must precede the indexing, because -1 or 13 would read outside the array.
    KES_ASSERT_TEXT(type >= 0 && type < KesInspectorEffectTypes::count, "type >= 0 && type < count",
                    "effectType: Unexpected enum %@ value of %ld. %@", QStringLiteral("KesEffectType"), type, QStringLiteral("KesInspectorEffectTypes"));
    return entries[type];
}

} // namespace

QString KesInspectorEffectTypes::titleForEffectType(long type) { return QString::fromUtf8(entryFor(type).title); }

QString KesInspectorEffectTypes::effectClassForEffectType(long type) { return QString::fromLatin1(entryFor(type).effectClass); }

KesTransitionSnapshotStyle KesInspectorEffectTypes::snapshotStyleForEffectType(long type) { return entryFor(type).style; }

// Returns five sections in either case, and only the last varies: types 11 and 12 with receivers,
// 12 alone without. The entries are type numbers, not menu positions, so an item's type cannot be
// derived from its row.
std::vector<std::vector<long>> KesInspectorEffectTypes::menuSections(bool sceneHasCommandReceivers)
{
    std::vector<std::vector<long>> sections = {{KesEffectType_MagicMove},
                                               {KesEffectType_Jump, KesEffectType_CrossFade},
                                               {KesEffectType_PushUp, KesEffectType_PushDown, KesEffectType_PushLeft, KesEffectType_PushRight},
                                               {KesEffectType_SlideFromBottom, KesEffectType_SlideFromTop, KesEffectType_SlideFromRight,
                                                KesEffectType_SlideFromLeft}};
    if (sceneHasCommandReceivers)
        sections.push_back({KesEffectType_SendCommand, KesEffectType_SendNotification});
    else
        sections.push_back({KesEffectType_SendNotification});
    return sections;
}

// The card's wording for a notification is shorter than the menu's, which adds "To Enclosing
// Symbol"; the two titles are kept separately.
QString KesInspectorEffectTypes::titleForEffect(const KesEffect &effect)
{
    if (dynamic_cast<const KesEffectNotification *>(&effect)) return QStringLiteral("Send Notification");
    return effect.inspectorTitle();
}

// Null is accepted: dynamic_cast of a null pointer gives null, so every test fails and the result
// is None. Subclasses match as well as the named classes.
KesEffectEditorKind KesInspectorEffectTypes::editorKindForEffect(const KesEffect *effect)
{
    if (dynamic_cast<const KesEffectTransition *>(effect)) return KesEffectEditorKind::Transition;
    if (dynamic_cast<const KesEffectCommand *>(effect)) return KesEffectEditorKind::Command;
    if (dynamic_cast<const KesEffectNotification *>(effect)) return KesEffectEditorKind::Notification;
    return KesEffectEditorKind::None;
}
