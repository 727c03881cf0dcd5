/*
 * Checks that the command registry and the library's class list agree in both directions. The
 * table below fixes which name stands at which place; the tests hand the library's classes to the
 * registry, then compare its entries with the table and with the list. The registry is reached
 * through static calls, so each test that reads it sets the classes first. The failure case builds
 * separate lists of its own and leaves the shared registry alone.
 */
#include "KesTestProcessing.h"
#include "KesTestSupport.h"

#include "commands/KesCommandClasses.h"

#include <QtCore/QSet>

namespace {

// The names whose classes this library builds, with their 1-based places.
struct BuiltEntry {
    // Counts from 1, so index place - 1 is read. A place of 0 would wrap round, the type being
    // unsigned.
    std::size_t place;
    // Compared with the class's own name character for character.
    const char *name;
};
const BuiltEntry kBuiltEntries[] = {
    {1, "KesAction_StopEditingLayerText"},
    {2, "KesAction_RefreshDefaultCursor"},
    {3, "KesAction_ContinueAddingEventTarget"},
    {4, "KesAction_RefreshHovers"},
    {5, "KesAction_ZoomWithTool"},
    {6, "KesAction_HoverDragged"},
    {7, "KesAction_AcceptDrop"},
    {8, "KesAction_FinishAddingEventTarget"},
    {9, "KesAction_BezierStartExtending"},
    {10, "KesAction_BezierFinishExtending"},
    {11, "KesAction_BezierAppendControlPoint"},
    {12, "KesAction_BezierInsertPoint"},
    {13, "KesAction_BezierAddContour"},
    {14, "KesAction_BezierEditSegment"},
    {15, "KesAction_BezierRemoveSegment"},
    {16, "KesAction_ShowMenu"},
    {17, "KesAction_CleanupAfterFloatingMenuWithCommand"},
    {18, "KesAction_OpenURLWithCommand"},
    {19, "KesAction_CreateScene"},
    {20, "KesAction_CreateSceneWithCommand"},
    {21, "KesAction_TogglePerspectiveWithCommand"},
    {22, "KesAction_ToggleBlurWithCommand"},
    {23, "KesAction_ChangeSceneAnimationDurationWithCommand"},
    {24, "KesAction_SelectScene"},
    {25, "KesAction_MoveScene"},
    {26, "KesAction_CreateLayer"},
    {27, "KesAction_ResizeScene"},
    {28, "KesAction_StartAddingEventTarget"},
    {29, "KesAction_AddEvent"},
    {30, "KesAction_AddEventWithCommand"},
    {31, "KesAction_ChangeHomeScene"},
    {32, "KesAction_ChangeHomeSceneWithCommand"},
    {33, "KesAction_DeleteEventWithCommand"},
    {34, "KesAction_ChangeCauseWithCommand"},
    {35, "KesAction_UpdateEventKeyWithCommand"},
    {36, "KesAction_UpdateEventDelayWithCommand"},
    {37, "KesAction_UpdateTargetSceneWithCommand"},
    {38, "KesAction_ChangeEffectTypeWithCommand"},
    {39, "KesAction_ChangeTransitionDurationWithCommand"},
    {40, "KesAction_UpdateCommandEffectWithCommand"},
    {41, "KesAction_UpdateNotificationEffectWithCommand"},
    {42, "KesAction_UpdateCommandCauseWithCommand"},
    {43, "KesAction_UpdateNotificationCauseWithCommand"},
    {44, "KesAction_UpdateSceneAppearedCauseWithCommand"},
    {45, "KesAction_AddParameterWithCommand"},
    {46, "KesAction_DeleteParameterWithCommand"},
    {47, "KesAction_ReplaceParameterWithCommand"},
    {48, "KesAction_AddGradientStop"},
    {49, "KesAction_MoveGradientPoint"},
    {50, "KesAction_MoveGradientStop"},
    {51, "KesAction_ChangeGradientRadius"},
    {52, "KesAction_ReverseGradient"},
    {53, "KesAction_AddGradientStopAtPosition"},
    {54, "KesAction_ResizeScrollLayerContent"},
    {55, "KesAction_MoveLayerScrollOffset"},
    {56, "KesAction_RotateLayer"},
    {57, "KesAction_ResizeLayer"},
    {58, "KesAction_MoveLayerAnchor"},
    {59, "KesAction_MoveVanishingPoint"},
    {60, "KesAction_BezierSelectControlPoint"},
    {61, "KesAction_BezierToggleControlPoint"},
    {62, "KesAction_BezierMoveControlPoint"},
    {63, "KesAction_BezierMoveControlPointWithKeyboard"},
    {64, "KesAction_SelectEvent"},
    {65, "KesAction_EditTransitionWithCommand"},
    {66, "KesAction_EditTransition"},
    {67, "KesAction_StartEditingLayerPath"},
    {68, "KesAction_StartEditingLayerText"},
    {69, "KesAction_StartEditingLayer"},
    {70, "KesAction_ChangeString"},
    {71, "KesAction_DeleteSlaveHook"},
    {72, "KesAction_DeleteMasterHook"},
    {73, "KesAction_SelectLayer"},
    {74, "KesAction_ShowContextualMenuForSceneEditorSelection"},
    {75, "KesAction_RenameObject"},
    {76, "KesAction_ChangeLayerIsVisible"},
    {77, "KesAction_ChangeLayerIsLocked"},
    {78, "KesAction_MoveLayerSelection"},
    {79, "KesAction_MoveLayerSelectionWithKeyboard"},
    {80, "KesAction_AdjustAttributeValue"},
    {81, "KesAction_AdjustTimelineAttributeValue"},
    {82, "KesAction_ToggleResizing"},
    {83, "KesAction_EmbedSelection"},
    {84, "KesAction_UnembedSelection"},
    {85, "KesAction_ToggleClickThroughSelection"},
    {86, "KesAction_SelectScenesWithCommand"},
    {87, "KesAction_SelectLayersWithCommand"},
    {88, "KesAction_DeselectEverything"},
    {89, "KesAction_SelectAllScenes"},
    {90, "KesAction_SelectAllLayers"},
    {91, "KesAction_SelectAllControlPoints"},
    {92, "KesAction_SelectAllControlPointsInContourWithCommand"},
    {93, "KesAction_HoverWithCommand"},
    {94, "KesAction_RearrangeScenesWithCommand"},
    {95, "KesAction_RearrangeLayersWithCommand"},
    {96, "KesAction_AlignLayersSelection"},
    {97, "KesAction_DistributeLayersSelection"},
    {98, "KesAction_FlipLayersSelection"},
    {99, "KesAction_MoveAnchorToCenter"},
    {100, "KesAction_BringLayersForward"},
    {101, "KesAction_BringLayersToFront"},
    {102, "KesAction_SendLayersBackward"},
    {103, "KesAction_SendLayersToBack"},
    {104, "KesAction_ToggleHookKeyframe"},
    {105, "KesAction_ChangeKeyframeValuesWithCommand"},
    {106, "KesAction_EditPlayhead"},
    {107, "KesAction_MovePlayheadInTimeline"},
    {108, "KesAction_MovePlayheadInTransitionTimeline"},
    {109, "KesAction_MovePlayheadInHookTimeline"},
    {110, "KesAction_RetimeAnimationGroupInTimeline"},
    {111, "KesAction_RetimeAnimationGroupInTransitionTimeline"},
    {112, "KesAction_SelectInTimeline"},
    {113, "KesAction_SelectInTransitionTimeline"},
    {114, "KesAction_MoveSelectionInTimeline"},
    {115, "KesAction_InsertKeyframeInTimeline"},
    {116, "KesAction_DeleteSelectionInTimeline"},
    {117, "KesAction_MoveSelectionInTransitionTimeline"},
    {118, "KesAction_MergeTransitionContext"},
    {119, "KesAction_ToggleAnimationGroup"},
    {120, "KesAction_MakePointsRound"},
    {121, "KesAction_MakePointsSharp"},
    {122, "KesAction_StopEditingLayerPath"},
    {123, "KesAction_MergePoints"},
    {124, "KesAction_ApplyFill"},
    {125, "KesAction_ApplyStroke"},
    {126, "KesAction_EscapeEditingContent"},
    {127, "KesAction_DeleteSelectionInSceneEditor"},
    {128, "KesAction_RemovePointAndOpenPath"},
    {129, "KesAction_DuplicatePointAndOpenPath"},
    {130, "KesAction_ConvertToBezier"},
    {131, "KesAction_ConvertStrokeToBezier"},
    {132, "KesAction_ProjectToPlane"},
    {133, "KesAction_Union"},
    {134, "KesAction_Intersection"},
    {135, "KesAction_Difference"},
    {136, "KesAction_ToggleBold"},
    {137, "KesAction_ToggleItalic"},
    {138, "KesAction_ChangeTool"},
    {139, "KesAction_ChangeVisiblePopover"},
    {140, "KesAction_CloseSection"},
    {141, "KesAction_DiscloseSection"},
    {142, "KesAction_ToggleScrolling"},
    {143, "KesAction_ChangeSelectedGradientStop"},
    {144, "KesAction_ChangeTimeWithCommand"},
    {145, "KesAction_ChangeUIModeWithCommand"},
    {146, "KesAction_ChangeRecordingModeWithCommand"},
    {147, "KesAction_ChangeIsPlayingWithCommand"},
    {148, "KesAction_ChangeCollapsedLayersWithCommand"},
    {149, "KesAction_ReplaceRunloopTypeWithCommand"},
    {150, "KesAction_ToggleSnapSettingWithCommand"},
    {151, "KesAction_ToggleIsShowingHintsWithCommand"},
    {152, "KesAction_AddMasterHookWithCommand"},
    {153, "KesAction_AddSlaveHook"},
    {154, "KesAction_ChangeDriver"},
    {155, "KesAction_AddSlaveHookWithCommand"},
    {156, "KesAction_RepositoryFocusWithCommand"},
    {157, "KesAction_Copy"},
    {158, "KesAction_Cut"},
    {159, "KesAction_Paste"},
    {160, "KesAction_PasteStyle"},
    {161, "KesAction_Duplicate"},
    {162, "KesAction_Import"},
    {163, "KesAction_ExtractSymbol"},
    {164, "KesAction_JumpToScene"},
    {165, "KesAction_DeleteSymbolScenes"},
    {166, "KesAction_DetachSymbol"},
    {167, "KesAction_ResetSymbolWithCommand"},
    {168, "KesAction_ClosePopovers"},
    {169, "KesAction_RefreshHovers"},
};

} // namespace

// Goes from the table to the registry, then over the remaining places, and at the end from the
// registry back to the library's list.
TEST(KesCommandClasses, TheListTakesItsEntriesAndLeavesTheRestStandIns)
{
    // Kept in a local because the list is used three times: to fill the registry, to look up each
    // entry, and for the final comparison.
    const KesActionClassList classes = KesCommandClasses();
    KesCommandRegistry::setApplicationClasses(classes);
    // Must come after the classes are set, since the entries read here are the ones made from
    // them.
    const KesActionClassList &registry = KesCommandRegistry::actionClasses();
    // An assertion that ends the test, because the loops below index the registry by place and
    // their results mean nothing at another size.
    ASSERT_EQ(registry.size(), KesCommandRegistry::entryCount);
    // Collects the places the table accounts for, so the second loop can test exactly the others.
    QSet<std::size_t> builtPlaces;
    for (const BuiltEntry &entry : kBuiltEntries) {
        const KesActionClass *actionClass = registry[entry.place - 1];
        // A wrong name is reported and the loop goes on, so one run shows every place that has
        // moved.
        EXPECT_EQ(actionClass->className(), QString::fromLatin1(entry.name));
        // The name alone would not prove that the class is built, so the entry is also asked
        // whether it only fills the place.
        EXPECT_FALSE(KesCommandRegistry::isStandIn(actionClass)) << entry.name;
        // Compares pointers, not names: the registry must hold the very object the library listed,
        // not another one of the same name.
        EXPECT_NE(std::find(classes.begin(), classes.end(), actionClass), classes.end()) << entry.name;
        builtPlaces.insert(entry.place);
    }
    // Covers the places missing from the table. While the table names them all, this loop has
    // nothing to check; it acts when the registry grows before the table does.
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
    // Equality works both ways: it fails for a listed class that no place uses, and for a real
    // entry that is not in the list.
    EXPECT_EQ(real, QSet<const KesActionClass *>(classes.begin(), classes.end()));
}

// Proves that the registration check can fail, without which its silence in the first test would
// say little.
TEST(KesCommandClasses, AClassLeftOutOfTheRegistryFailsTheCheck)
{
    // A local copy that can be extended; the list handed to the registry in other tests does not
    // change.
    KesActionClassList classes = KesCommandClasses();
    // The two callbacks take any arguments and return false and a null stream, because only the
    // name matters here. The object lives on the stack, so it must not go into the shared
    // registry, which would keep its address after the test.
    const KesActionClass unlisted(QStringLiteral("KesAction_NotInTheRegistry"), [](auto &&...) { return false; },
                                  [](auto &&...) { return KesSystemEventStreamPtr(); });
    classes.push_back(&unlisted);
    // Resolves the registry's real names against the extended list. No name asks for the extra
    // class, so it is in the classes but not in the result, which is the situation the check looks
    // for.
    const KesActionClassList registry = KesCommandRegistry::actionClassesForNames(
        [] {
            // The names come as C strings and are converted to QString one by one, keeping their
            // order and so their places.
            std::vector<QString> names;
            for (const char *name : KesCommandRegistry::entryNames()) names.push_back(QString::fromLatin1(name));
            return names;
        }(),
        classes);
    // Uses the form that takes both lists, so the shared registry plays no part. The message has
    // to name the class that was left out.
    EXPECT_KES_ASSERTION(KesCommandRegistry::verifyClassesAreRegistered(classes, registry),
                         "LOL you forgot to add KesAction_NotInTheRegistry to the list of processed KesActions");
}

TEST(KesCommandClasses, NoPlaceHoldsAStandIn)
{
    // Set again here so that the result does not depend on which tests ran before, or on whether
    // this one runs alone.
    KesCommandRegistry::setApplicationClasses(KesCommandClasses());
    const KesActionClassList &registry = KesCommandRegistry::actionClasses();
    for (std::size_t place = 1; place <= registry.size(); ++place)
        if (KesCommandRegistry::isStandIn(registry[place - 1])) ADD_FAILURE() << "stand-in at " << place << ": " << registry[place - 1]->className().toStdString();
}
