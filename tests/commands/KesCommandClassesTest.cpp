#include "KesTestProcessing.h"
#include "KesTestSupport.h"

#include "commands/KesCommandClasses.h"

#include <QtCore/QSet>

namespace {

// The names whose classes this library builds, with their 1-based places.
struct BuiltEntry {
    std::size_t place;
    const char *name;
};
const BuiltEntry kBuiltEntries[] = {
    {1, "KesAction_StopEditingLayerText"},
    {2, "KesAction_RefreshDefaultCursor"},
    {4, "KesAction_RefreshHovers"},
    {6, "KesAction_HoverDragged"},
    {7, "KesAction_AcceptDrop"},
    {18, "KesAction_OpenURLWithCommand"},
    {26, "KesAction_CreateLayer"},
    {45, "KesAction_AddParameterWithCommand"},
    {46, "KesAction_DeleteParameterWithCommand"},
    {47, "KesAction_ReplaceParameterWithCommand"},
    {56, "KesAction_RotateLayer"},
    {57, "KesAction_ResizeLayer"},
    {58, "KesAction_MoveLayerAnchor"},
    {68, "KesAction_StartEditingLayerText"},
    {69, "KesAction_StartEditingLayer"},
    {70, "KesAction_ChangeString"},
    {73, "KesAction_SelectLayer"},
    {75, "KesAction_RenameObject"},
    {77, "KesAction_ChangeLayerIsLocked"},
    {78, "KesAction_MoveLayerSelection"},
    {79, "KesAction_MoveLayerSelectionWithKeyboard"},
    {80, "KesAction_AdjustAttributeValue"},
    {83, "KesAction_EmbedSelection"},
    {84, "KesAction_UnembedSelection"},
    {85, "KesAction_ToggleClickThroughSelection"},
    {87, "KesAction_SelectLayersWithCommand"},
    {88, "KesAction_DeselectEverything"},
    {89, "KesAction_SelectAllScenes"},
    {90, "KesAction_SelectAllLayers"},
    {93, "KesAction_HoverWithCommand"},
    {95, "KesAction_RearrangeLayersWithCommand"},
    {96, "KesAction_AlignLayersSelection"},
    {97, "KesAction_DistributeLayersSelection"},
    {98, "KesAction_FlipLayersSelection"},
    {99, "KesAction_MoveAnchorToCenter"},
    {100, "KesAction_BringLayersForward"},
    {101, "KesAction_BringLayersToFront"},
    {102, "KesAction_SendLayersBackward"},
    {103, "KesAction_SendLayersToBack"},
    {126, "KesAction_EscapeEditingContent"},
    {132, "KesAction_ProjectToPlane"},
    {136, "KesAction_ToggleBold"},
    {137, "KesAction_ToggleItalic"},
    {139, "KesAction_ChangeVisiblePopover"},
    {156, "KesAction_RepositoryFocusWithCommand"},
    {163, "KesAction_ExtractSymbol"},
    {167, "KesAction_ResetSymbolWithCommand"},
    {169, "KesAction_RefreshHovers"},
};

} // namespace

TEST(KesCommandClasses, TheListTakesItsEntriesAndLeavesTheRestStandIns)
{
    const KesActionClassList classes = KesCommandClasses();
    KesCommandRegistry::setApplicationClasses(classes);
    const KesActionClassList &registry = KesCommandRegistry::actionClasses();
    ASSERT_EQ(registry.size(), KesCommandRegistry::entryCount);
    QSet<std::size_t> builtPlaces;
    for (const BuiltEntry &entry : kBuiltEntries) {
        const KesActionClass *actionClass = registry[entry.place - 1];
        EXPECT_EQ(actionClass->className(), QString::fromLatin1(entry.name));
        EXPECT_FALSE(KesCommandRegistry::isStandIn(actionClass)) << entry.name;
        EXPECT_NE(std::find(classes.begin(), classes.end(), actionClass), classes.end()) << entry.name;
        builtPlaces.insert(entry.place);
    }
    for (std::size_t place = 1; place <= registry.size(); ++place) {
        if (!builtPlaces.contains(place)) {
            EXPECT_TRUE(KesCommandRegistry::isStandIn(registry[place - 1])) << place;
        }
    }
    // Every class of the list has its entry.
    KesCommandRegistry::verifyAllKesActionClassesAreRegistered();
    // The real entries are exactly the listed classes.
    QSet<const KesActionClass *> real;
    for (const KesActionClass *entry : registry)
        if (!KesCommandRegistry::isStandIn(entry)) real.insert(entry);
    EXPECT_EQ(real, QSet<const KesActionClass *>(classes.begin(), classes.end()));
}

TEST(KesCommandClasses, AClassLeftOutOfTheRegistryFailsTheCheck)
{
    KesActionClassList classes = KesCommandClasses();
    const KesActionClass unlisted(QStringLiteral("KesAction_NotInTheRegistry"), [](auto &&...) { return false; },
                                  [](auto &&...) { return KesSystemEventStreamPtr(); });
    classes.push_back(&unlisted);
    const KesActionClassList registry = KesCommandRegistry::actionClassesForNames(
        [] {
            std::vector<QString> names;
            for (const char *name : KesCommandRegistry::entryNames()) names.push_back(QString::fromLatin1(name));
            return names;
        }(),
        classes);
    EXPECT_KES_ASSERTION(KesCommandRegistry::verifyClassesAreRegistered(classes, registry),
                         "LOL you forgot to add KesAction_NotInTheRegistry to the list of processed KesActions");
}
