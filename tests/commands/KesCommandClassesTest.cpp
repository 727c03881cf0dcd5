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
    {26, "KesAction_CreateLayer"},
    {48, "KesAction_AddGradientStop"},
    {49, "KesAction_MoveGradientPoint"},
    {50, "KesAction_MoveGradientStop"},
    {51, "KesAction_ChangeGradientRadius"},
    {52, "KesAction_ReverseGradient"},
    {53, "KesAction_AddGradientStopAtPosition"},
    {56, "KesAction_RotateLayer"},
    {57, "KesAction_ResizeLayer"},
    {58, "KesAction_MoveLayerAnchor"},
    {73, "KesAction_SelectLayer"},
    {78, "KesAction_MoveLayerSelection"},
    {79, "KesAction_MoveLayerSelectionWithKeyboard"},
    {85, "KesAction_ToggleClickThroughSelection"},
    {87, "KesAction_SelectLayersWithCommand"},
    {89, "KesAction_SelectAllScenes"},
    {90, "KesAction_SelectAllLayers"},
    {99, "KesAction_MoveAnchorToCenter"},
    {124, "KesAction_ApplyFill"},
    {125, "KesAction_ApplyStroke"},
    {127, "KesAction_DeleteSelectionInSceneEditor"},
    {143, "KesAction_ChangeSelectedGradientStop"},
    {156, "KesAction_RepositoryFocusWithCommand"},
    {157, "KesAction_Copy"},
    {158, "KesAction_Cut"},
    {159, "KesAction_Paste"},
    {160, "KesAction_PasteStyle"},
    {161, "KesAction_Duplicate"},
    {162, "KesAction_Import"},
    {165, "KesAction_DeleteSymbolScenes"},
    {166, "KesAction_DetachSymbol"},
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
