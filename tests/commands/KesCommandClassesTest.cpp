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
    {2, "KesAction_RefreshDefaultCursor"},
    {4, "KesAction_RefreshHovers"},
    {5, "KesAction_ZoomWithTool"},
    {17, "KesAction_CleanupAfterFloatingMenuWithCommand"},
    {19, "KesAction_CreateScene"},
    {20, "KesAction_CreateSceneWithCommand"},
    {21, "KesAction_TogglePerspectiveWithCommand"},
    {22, "KesAction_ToggleBlurWithCommand"},
    {24, "KesAction_SelectScene"},
    {25, "KesAction_MoveScene"},
    {26, "KesAction_CreateLayer"},
    {27, "KesAction_ResizeScene"},
    {54, "KesAction_ResizeScrollLayerContent"},
    {55, "KesAction_MoveLayerScrollOffset"},
    {56, "KesAction_RotateLayer"},
    {57, "KesAction_ResizeLayer"},
    {58, "KesAction_MoveLayerAnchor"},
    {59, "KesAction_MoveVanishingPoint"},
    {73, "KesAction_SelectLayer"},
    {76, "KesAction_ChangeLayerIsVisible"},
    {78, "KesAction_MoveLayerSelection"},
    {79, "KesAction_MoveLayerSelectionWithKeyboard"},
    {82, "KesAction_ToggleResizing"},
    {85, "KesAction_ToggleClickThroughSelection"},
    {86, "KesAction_SelectScenesWithCommand"},
    {87, "KesAction_SelectLayersWithCommand"},
    {89, "KesAction_SelectAllScenes"},
    {90, "KesAction_SelectAllLayers"},
    {94, "KesAction_RearrangeScenesWithCommand"},
    {99, "KesAction_MoveAnchorToCenter"},
    {138, "KesAction_ChangeTool"},
    {140, "KesAction_CloseSection"},
    {141, "KesAction_DiscloseSection"},
    {142, "KesAction_ToggleScrolling"},
    {145, "KesAction_ChangeUIModeWithCommand"},
    {148, "KesAction_ChangeCollapsedLayersWithCommand"},
    {149, "KesAction_ReplaceRunloopTypeWithCommand"},
    {150, "KesAction_ToggleSnapSettingWithCommand"},
    {151, "KesAction_ToggleIsShowingHintsWithCommand"},
    {156, "KesAction_RepositoryFocusWithCommand"},
    {168, "KesAction_ClosePopovers"},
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
