/*
 * Checks the immutable settings that go with a model: tool, popover, scene times, jump stack,
 * edited text and the like. An operation answers the receiver when nothing would change and
 * otherwise a new object, so callers can detect a change by comparing pointers. updatingForModel
 * is the exception: it always answers new settings, with references to vanished scenes and layers
 * removed. Most tests start from one shared default object, apply operations to it and, where
 * needed, hold the result against the small document built by Document.
 */
#include "KesTestInteractionEvents.h"
#include "KesTestModelNavigators.h"
#include "KesTestSupport.h"
#include "model/KesModelSettings.h"
#include "platform/core/NSScalars.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

#include <functional>

using kes_test_document::layer;

namespace {

using Settings = KesModelSettingsPtr;

// Builds the dictionary from scene name to time that the settings store, boxing each time as a
// number; the copy is no longer mutable.
ns::DictionaryPtr times(std::initializer_list<std::pair<const char *, double>> entries)
{
    const ns::MutableDictionaryPtr d = ns::MutableDictionary::dictionary();
    for (const auto &[name, time] : entries) d->setObject(ns::Number::numberWithDouble(time), QString::fromUtf8(name));
    return d->copy();
}

// Keeps the given order, which matters because the jump stack is compared as an array, oldest
// scene first.
ns::ArrayPtr ids(std::initializer_list<KesRedovovIDPtr> list)
{
    return ns::Array::arrayWithObjects(ns::Array::Storage(list.begin(), list.end()));
}

// One object for the whole run. Tests compare the address of a result with defaults().get(), which
// would fail if each call made new settings. Sharing is harmless because operations leave the
// receiver alone.
const Settings &defaults()
{
    static const Settings settings = KesModelSettings::modelSettings();
    return settings;
}

} // namespace

TEST(KesModelSettings, DefaultsOpenTheNamedSectionsSnapToBothAndShowHints)
{
    const Settings s = defaults();
    EXPECT_EQ(s->disclosedSections(), 0x1a7ecu);
    // Both snap bits are set; guides alone are 1, as a later case shows.
    EXPECT_EQ(s->snapSettings(), 3u);
    EXPECT_TRUE(s->isShowingHints());
    EXPECT_TRUE(s->allowsSymbolAnimations());
    EXPECT_EQ(s->uiMode(), KesUIMode_Normal);
    EXPECT_EQ(s->recordingMode(), KesRecordingMode_Basic);
    EXPECT_EQ(s->tool(), KesTool_Select);
    EXPECT_EQ(s->visiblePopover(), KesVisiblePopover_None);
    // No name is stored while the argument popover is closed, and null stands for that.
    EXPECT_TRUE(s->popoverArgumentName().isNull());
    EXPECT_EQ(s->selectedGradientStop(), 0u);
    EXPECT_TRUE(s->timesForScenes()->isEmpty());
    EXPECT_TRUE(s->emptyMasterHooks()->isEmpty());
    EXPECT_EQ(s->editedText(), nullptr);
    EXPECT_TRUE(s->imaginaryEventSourceScene().isNull());
    EXPECT_TRUE(s->imaginaryEventTargetScene().isNull());
    EXPECT_EQ(s->imaginaryTargetPoint().x, 0);
    EXPECT_EQ(s->imaginaryTargetPoint().y, 0);
    EXPECT_FALSE(s->clickThroughSelection());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->runloopType(), 0);
    EXPECT_TRUE(s->collapsedLayersRedovovIDs()->isEmpty());
    EXPECT_EQ(s->symbolToolSceneID(), nullptr);
    EXPECT_TRUE(s->sceneJumpStack()->isEmpty());
    EXPECT_FALSE(s->symbolsOverrideParametrizedValueProviders());
    EXPECT_EQ(s->eventAddingInfo(), nullptr);
    EXPECT_EQ(s->storedZoom(), 1.0);
    EXPECT_EQ(s->storedNormalizedFocusPoint().x, 0.5);
    EXPECT_EQ(s->storedNormalizedFocusPoint().y, 0.5);
    // Pins the whole text, so the order of the names is part of what is checked.
    EXPECT_EQ(s->disclosedSectionsDescription(),
              "Disclosed sections: PositionDimensions, Text, Oval, PathPoint, Star, Polygon, Rectangle, LayerEvents, SceneEvents, ParametersArguments");
}

// Each operation with the current value answers the receiver; with another
// value it answers new settings holding it and leaves the receiver alone.
TEST(KesModelSettings, ValueOperationsAnswerTheReceiverOnlyForTheSameValue)
{
    // One row per operation: same asks for the value already there, other asks for a new one, and
    // holdsOther tells whether settings have that new value.
    struct Case {
        const char *name;
        std::function<Settings(const Settings &)> same;
        std::function<Settings(const Settings &)> other;
        std::function<bool(const Settings &)> holdsOther;
    };
    // Two of the lambdas below capture these by reference. That works because the rows are used up
    // inside this function.
    const KesRedovovIDPtr a = KesRedovovID::random(), b = KesRedovovID::random();
    // The values in same must match the defaults. Some are no-ops in a less obvious way: removing
    // sections that are not open, adding Text when it is open, or moving the imaginary point by
    // 0.00005, which is within the tolerance. Switching to Hooks must also bring timelineMode to
    // 1.
    const Case cases[] = {
        {"uiMode", [](auto &s) { return s->replacingUIMode(KesUIMode_Normal); }, [](auto &s) { return s->replacingUIMode(KesUIMode_Hooks); },
         [](auto &s) { return s->uiMode() == KesUIMode_Hooks && s->timelineMode() == 1; }},
        {"recordingMode", [](auto &s) { return s->replacingRecordingMode(KesRecordingMode_Basic); },
         [](auto &s) { return s->replacingRecordingMode(KesRecordingMode_Recording); }, [](auto &s) { return s->recordingMode() == KesRecordingMode_Recording; }},
        {"tool", [](auto &s) { return s->replacingTool(KesTool_Select); }, [](auto &s) { return s->replacingTool(KesTool_Oval); },
         [](auto &s) { return s->tool() == KesTool_Oval; }},
        {"popover", [](auto &s) { return s->replacingVisiblePopover(KesVisiblePopover_None); },
         [](auto &s) { return s->replacingVisiblePopover(KesVisiblePopover_Stroke); }, [](auto &s) { return s->visiblePopoverDescription() == "Stroke"; }},
        {"sections", [](auto &s) { return s->removingFromDisclosedSections(KesDisclosedSection_Transform | KesDisclosedSection_Event); },
         [](auto &s) { return s->addingToDisclosedSections(KesDisclosedSection_Transform); },
         [](auto &s) { return s->disclosedSections() == (0x1a7ecu | 0x2u); }},
        {"sectionsRemoved", [](auto &s) { return s->addingToDisclosedSections(KesDisclosedSection_Text); },
         [](auto &s) { return s->removingFromDisclosedSections(0x1a7ec); }, [](auto &s) { return s->disclosedSectionsDescription() == "No disclosed sections"; }},
        {"gradientStop", [](auto &s) { return s->replacingSelectedGradientStop(0); }, [](auto &s) { return s->replacingSelectedGradientStop(2); },
         [](auto &s) { return s->selectedGradientStop() == 2u; }},
        {"snap", [](auto &s) { return s->replacingSnapSettings(3); }, [](auto &s) { return s->replacingSnapSettings(KesSnapSettings_Guides); },
         [](auto &s) { return s->snapSettings() == 1u; }},
        {"runloop", [](auto &s) { return s->replacingRunloopType(0); }, [](auto &s) { return s->replacingRunloopType(7); },
         [](auto &s) { return s->runloopType() == 7; }},
        {"clickThrough", [](auto &s) { return s->replacingClickThroughSelection(false); }, [](auto &s) { return s->replacingClickThroughSelection(true); },
         [](auto &s) { return s->clickThroughSelection(); }},
        {"playing", [](auto &s) { return s->replacingIsPlaying(false); }, [](auto &s) { return s->replacingIsPlaying(true); },
         [](auto &s) { return s->isPlaying(); }},
        {"hints", [](auto &s) { return s->replacingIsShowingHints(true); }, [](auto &s) { return s->replacingIsShowingHints(false); },
         [](auto &s) { return !s->isShowingHints(); }},
        {"symbolAnimations", [](auto &s) { return s->replacingAllowsSymbolAnimations(true); },
         [](auto &s) { return s->replacingAllowsSymbolAnimations(false); }, [](auto &s) { return !s->allowsSymbolAnimations(); }},
        {"symbolOverride", [](auto &s) { return s->replacingSymbolsOverrideParametrizedValueProviders(false); },
         [](auto &s) { return s->replacingSymbolsOverrideParametrizedValueProviders(true); },
         [](auto &s) { return s->symbolsOverrideParametrizedValueProviders(); }},
        {"timesEqual", [](auto &s) { return s->replacingTimesForScenes(ns::Dictionary::dictionary()); },
         [](auto &s) { return s->replacingTimesForScenes(times({{"A", 1}})); }, [](auto &s) { return s->timeForSceneName("A") == 1; }},
        {"collapsedEqual", [](auto &s) { return s->replacingCollapsedLayersRedovovIDs(ns::Set::set()); },
         [&](auto &s) { return s->replacingCollapsedLayersRedovovIDs(ns::Set::setWithObjects({a})); },
         [](auto &s) { return s->collapsedLayersRedovovIDs()->count() == 1; }},
        {"jumpStackEqual", [](auto &s) { return s->clearingJumpStack(); },
         [&](auto &s) { return s->replacingJumpStack(ids({a, b})); },
         [](auto &s) { return s->sceneJumpStack()->count() == 2; }},
        {"imaginaryWithinTolerance", [](auto &s) { return s->replacingImaginaryEvent(QString(), QString(), {0.00005, -0.00005}); },
         [](auto &s) { return s->replacingImaginaryEvent("A", QString(), {0, 0}); }, [](auto &s) { return s->imaginaryEventSourceScene() == "A"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Settings s = defaults();
        // Compares addresses: an equal but newly made object would count as a change for callers.
        EXPECT_EQ(c.same(s).get(), s.get());
        const Settings changed = c.other(s);
        EXPECT_NE(changed.get(), s.get());
        EXPECT_TRUE(c.holdsOther(changed));
        // The receiver must not have taken on the new value, which would spoil the shared defaults
        // for later tests.
        EXPECT_FALSE(c.holdsOther(s));
        // For times, collapsed layers and the jump stack, other builds a new collection on each
        // call, so this passes only if contents and not pointers are compared.
        EXPECT_EQ(c.other(changed).get(), changed.get()) << "the new value again answers the receiver";
    }
}

TEST(KesModelSettings, ToolSymbolSceneAndPopoverAreLinked)
{
    const KesRedovovIDPtr scene = KesRedovovID::random();
    // The tool has to be set before the scene, because a scene ID is refused for any other tool.
    const Settings symbol = defaults()->replacingTool(KesTool_Symbol)->replacingSymbolToolSceneID(scene);
    EXPECT_EQ(symbol->symbolToolSceneID(), scene);
    EXPECT_EQ(symbol->replacingTool(KesTool_Symbol).get(), symbol.get()) << "the same tool keeps the scene";
    // The ID is read back from its text, so IDs are matched by value.
    EXPECT_EQ(symbol->replacingSymbolToolSceneID(KesRedovovID::redovovIDFromStringRepresentation(scene->stringRepresentation())).get(), symbol.get());
    // Leaving the Symbol tool clears its scene; otherwise the ID would linger with a tool that
    // must not have one.
    const Settings select = symbol->replacingTool(KesTool_Select);
    EXPECT_EQ(select->symbolToolSceneID(), nullptr);
    EXPECT_KES_ASSERTION(defaults()->replacingSymbolToolSceneID(scene), "Can only set for Symbol tool.");
    // Null is accepted whatever the tool, since there is nothing to refuse, and it changes nothing
    // here.
    EXPECT_EQ(defaults()->replacingSymbolToolSceneID(nullptr).get(), defaults().get());

    // Opens the argument popover and stores its name in one step, so the two cannot get out of
    // line.
    const Settings argument = defaults()->replacingVisiblePopoverWithArgumentName("size");
    EXPECT_EQ(argument->visiblePopover(), KesVisiblePopover_Argument);
    EXPECT_EQ(argument->visiblePopoverDescription(), "Agrument: size");
    // The name is put together at run time to show that its characters are compared.
    EXPECT_EQ(argument->replacingVisiblePopoverWithArgumentName(QStringLiteral("si") + "ze").get(), argument.get());
    EXPECT_NE(argument->replacingVisiblePopoverWithArgumentName("color").get(), argument.get());
    // Changing to another popover drops the argument name along with the old popover.
    const Settings fill = argument->replacingVisiblePopover(KesVisiblePopover_Fill);
    EXPECT_TRUE(fill->popoverArgumentName().isNull());
    EXPECT_EQ(fill->visiblePopoverDescription(), "Fill");
    // Without a name the argument popover would not know what it edits, so the plain setter
    // refuses it.
    EXPECT_KES_ASSERTION(defaults()->replacingVisiblePopover(KesVisiblePopover_Argument), "visiblePopover != KesVisiblePopover_Argument");
    // A number without a popover of its own is stored as it is and described by a placeholder
    // text.
    EXPECT_EQ(defaults()->replacingVisiblePopover(KesVisiblePopover(9))->visiblePopoverDescription(), "<visiblePopover?>");
}

TEST(KesModelSettings, SceneTimesCompareWithinTheTimeTolerance)
{
    const Settings s = defaults()->replacingTime(1.0, "A");
    EXPECT_EQ(s->timeForSceneName("A"), 1.0);
    EXPECT_EQ(s->timeForSceneName("B"), 0.0);
    // A difference of 0.000001 counts as the same time, while 0.00002 below is a change.
    EXPECT_EQ(s->replacingTime(1.000001, "A").get(), s.get());
    EXPECT_EQ(s->replacingTime(0, "B").get(), s.get()) << "a scene without a time reads 0";
    EXPECT_NE(s->replacingTime(1.00002, "A").get(), s.get());
    // The defaults hold no times, so there is nothing to set and the receiver comes back.
    EXPECT_EQ(defaults()->replacingTimeForAllScenes(3).get(), defaults().get());

    const Settings two = s->replacingTime(2.0, "B");
    // A goes from 1 to 2 and B already has 2. Scenes of a model do not come into it, just the
    // names already in the dictionary.
    const Settings all = two->replacingTimeForAllScenes(2.0);
    EXPECT_EQ(all->timeForSceneName("A"), 2.0);
    EXPECT_EQ(all->timeForSceneName("B"), 2.0);
    EXPECT_EQ(all->timesForScenes()->count(), 2u) << "no scene is added";
    // The tolerance holds for the whole dictionary too: with each stored time close enough, no
    // copy is made.
    EXPECT_EQ(all->replacingTimeForAllScenes(2.000001).get(), all.get());
    EXPECT_EQ(two->timeForSceneName("A"), 1.0) << "the receiver is unchanged";
}

TEST(KesModelSettings, JumpStackPushesPopsAndRestarts)
{
    const KesRedovovIDPtr a = KesRedovovID::random(), b = KesRedovovID::random(), c = KesRedovovID::random(), d = KesRedovovID::random(),
                          x = KesRedovovID::random();
    // The target comes first and the scene left behind second. From an empty stack both are
    // stored, giving a, b.
    const Settings ab = defaults()->pushingToJumpStack(b, a);
    EXPECT_TRUE(ab->sceneJumpStack()->isEqual(ids({a, b}).get()));
    // The scene left behind is b, equal by value to the top of the stack, so only c is added.
    const Settings abc = ab->pushingToJumpStack(c, KesRedovovID::redovovIDFromStringRepresentation(b->stringRepresentation()));
    EXPECT_TRUE(abc->sceneJumpStack()->isEqual(ids({a, b, c}).get()));
    // The jump starts at x, which is not the top. The old trail no longer leads there, so the
    // stack starts again as x, d.
    EXPECT_TRUE(abc->pushingToJumpStack(d, x)->sceneJumpStack()->isEqual(ids({x, d}).get()));
    EXPECT_TRUE(abc->poppingJumpStack()->sceneJumpStack()->isEqual(ids({a, b}).get()));
    // Popping b would leave a alone, and a single scene is no trail to go back along, so the stack
    // becomes empty.
    EXPECT_TRUE(ab->poppingJumpStack()->sceneJumpStack()->isEmpty());
    // Popping an empty stack is allowed and answers the receiver.
    EXPECT_EQ(defaults()->poppingJumpStack().get(), defaults().get());
}

namespace {

KesScenePtr sceneOf(const char *name, const KesLayerArray &layers = {})
{
    return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect{{0, 0}, {100, 50}}, layers);
}

// Points at a layer by its ID within a model, so the same navigator can be looked up again in a
// newer model.
KesSettingsLayerNavigatorPtr navigatorTo(const KesModelPtr &model, const KesLayerPtr &layer)
{
    return KesTestModelLayerNavigator::to(model, *layer->redovovID());
}

// Scenes A, B and C; A's root layer edits a group that selects a text layer,
// and A is the selected and edited scene.
struct Document {
    // Initialised before the constructor body runs, which may then swap in a copy with an older
    // identity.
    KesLayerPtr text = layer(KesLayerKind_Text, "Text");
    KesLayerPtr group;
    KesLayerPtr rootA;
    KesModelPtr model;
    KesRedovovIDPtr sceneA, sceneB, sceneC;

    // With identities given, the text and the group take theirs: a newer
    // model of the same document.
    explicit Document(bool selectText = true, bool editGroup = true, const Document *older = nullptr)
    {
        // Must happen before the group is built, because the group holds the layer object itself
        // and would keep the one with the wrong identity.
        if (older) text = withID(text, older->text->redovovID());
        group = layer(KesLayerKind_Group, "Group", {text, layer(KesLayerKind_Oval, "Oval")});
        if (older) group = withID(group, older->group->redovovID());
        // Each replacing call answers a new layer, so the selection is set last and the finished
        // group is the one put into the root layer.
        if (selectText) group = group->replacingSelectedSublayers({text}, nullptr);
        KesScenePtr a = sceneOf("A", {group});
        rootA = a->rootLayer();
        // Passes the group twice: once as the selection and once as the sublayer being edited.
        // Without this the root layer neither selects nor edits it.
        if (editGroup) rootA = rootA->replacingSelectedSublayers({group}, group);
        // The scene still has the old root layer until it is replaced here.
        a = a->replacingRootLayer(rootA);
        const KesModelPtr plain = KesModel::modelWithScenes({a, sceneOf("B"), sceneOf("C")}, {});
        model = select({plain->scenes()[0]}, plain);
        // Read from the finished model, so the tests refer to the scenes they really pass on.
        sceneA = model->scenes()[0]->redovovID();
        sceneB = model->scenes()[1]->redovovID();
        sceneC = model->scenes()[2]->redovovID();
    }
    static KesModelPtr select(const KesSceneArray &scenes, const KesModelPtr &model)
    {
        // The second argument is scene A for any selection that is not empty, even when A is not
        // part of it, and null for an empty one.
        return model->replacingSelectedScenes(scenes, scenes.empty() ? nullptr : model->scenes()[0], {}, nullptr);
    }
    static KesLayerPtr withID(const KesLayerPtr &layer, const KesRedovovIDPtr &id)
    {
        // Layers cannot be changed in place, so the copy is made from the layer's parts with just
        // the ID exchanged.
        KesLayer::Parts parts = layer->parts();
        parts.redovovID = id;
        return KesLayer::layerWithParts(parts);
    }
};

} // namespace

TEST(KesModelSettings, EmptyMasterHooksMustBeRootedInAModelAndPresentToBeRemoved)
{
    const Document doc;
    // The two hooks differ in their attribute alone, so the set has to take it into account to
    // tell them apart.
    const auto hook = std::make_shared<const KesTestModelAttributeNavigator>(doc.model, doc.rootA->redovovID(), "left");
    const auto other = std::make_shared<const KesTestModelAttributeNavigator>(doc.model, doc.rootA->redovovID(), "top");

    const Settings one = defaults()->addingEmptyMasterHooks({hook});
    EXPECT_TRUE(one->emptyMasterHooks()->containsObject(hook.get()));
    // Adding a hook that is already there changes nothing.
    EXPECT_EQ(one->addingEmptyMasterHooks({hook}).get(), one.get());
    // One of the two is already in the set, so the count rises from 1 to 2 and not to 3.
    const Settings two = one->addingEmptyMasterHooks({hook, other});
    EXPECT_EQ(two->emptyMasterHooks()->count(), 2u);
    EXPECT_EQ(two->removingEmptyMasterHook(hook)->emptyMasterHooks()->count(), 1u);
    // Removing a hook that is not in the set is a caller's mistake and asserts, unlike adding one
    // twice.
    EXPECT_KES_ASSERTION(one->removingEmptyMasterHook(other), "[self.emptyMasterHooks containsObject: newEmptyMasterHook]");

    // The same layer and attribute, but reached from a scene instead of a model, which is refused.
    const auto sceneRooted = std::make_shared<const KesTestModelAttributeNavigator>(doc.model->scenes()[0], doc.rootA->redovovID(), "left");
    EXPECT_KES_ASSERTION(defaults()->addingEmptyMasterHooks({sceneRooted}), "[KesRootObjectOfNavigator(masterHook) isKindOfClass: KesModel.class]");
}

TEST(KesModelSettings, EditedTextMustBeATextLayerAndIsKeptByIdentity)
{
    const Document doc;
    // The oval is the group's second sublayer, after the text.
    const KesLayerPtr oval = doc.group->sublayers()[1];
    const KesSettingsLayerNavigatorPtr toText = navigatorTo(doc.model, doc.text);
    const Settings editing = defaults()->replacingEditedText(toText);
    EXPECT_EQ(editing->editedText(), toText);
    EXPECT_EQ(editing->replacingEditedText(toText).get(), editing.get());
    // Null ends the editing, so it passes the check on the layer's kind.
    EXPECT_EQ(editing->replacingEditedText(nullptr)->editedText(), nullptr);
    EXPECT_KES_ASSERTION(defaults()->replacingEditedText(navigatorTo(doc.model, oval)), "newEditedText == nil || newEditedText.layer.kind == KesLayerKind_Text");
}

TEST(KesModelSettings, UpdatingForAModelKeepsTimesOfItsScenesAndOfTheTransition)
{
    const Document doc;
    // Scene A is in the model, "Old A" is not. "#TRANSITION" is no scene either, but its time is
    // kept on purpose.
    const Settings s = defaults()->replacingTimesForScenes(times({{"A", 1}, {"#TRANSITION", 2}, {"Old A", 3}}));
    const Settings updated = s->updatingForModel(*doc.model);
    EXPECT_NE(updated.get(), s.get());
    EXPECT_EQ(updated->timeForSceneName("A"), 1);
    EXPECT_EQ(updated->timeForSceneName("#TRANSITION"), 2);
    EXPECT_EQ(updated->timesForScenes()->count(), 2u);
    // Unlike the other operations this one makes a new object even when nothing changes, so its
    // result says nothing by its address.
    EXPECT_NE(defaults()->updatingForModel(*doc.model).get(), defaults().get()) << "always new settings";
}

TEST(KesModelSettings, UpdatingForAModelCutsTheJumpStackAtTheSelectedScene)
{
    const Document doc;
    const KesRedovovIDPtr gone = KesRedovovID::random();
    // With A selected, the stack B, gone, A, B is first cut after the last A, giving B, gone, A.
    // Dropping the vanished scene then leaves B, A.
    const Settings s = defaults()->replacingJumpStack(ids({doc.sceneB, gone, doc.sceneA, doc.sceneB}));
    EXPECT_TRUE(s->updatingForModel(*doc.model)->sceneJumpStack()->isEqual(ids({doc.sceneB, doc.sceneA}).get()))
        << "cut after the last A, the vanished scene dropped";
    // Dropping the vanished scene leaves A alone, and a stack of one is emptied.
    const Settings lone = defaults()->replacingJumpStack(ids({gone, doc.sceneA}));
    EXPECT_TRUE(lone->updatingForModel(*doc.model)->sceneJumpStack()->isEmpty()) << "fewer than two left";
    const KesSceneArray &scenes = doc.model->scenes();
    // The remaining cases all empty the stack: it survives only with exactly one selected scene
    // that it contains.
    EXPECT_TRUE(s->updatingForModel(*Document::select({scenes[2]}, doc.model))->sceneJumpStack()->isEmpty()) << "the selected scene is not in the stack";
    EXPECT_TRUE(s->updatingForModel(*Document::select({scenes[0], scenes[1]}, doc.model))->sceneJumpStack()->isEmpty()) << "two selected scenes";
    EXPECT_TRUE(s->updatingForModel(*Document::select({}, doc.model))->sceneJumpStack()->isEmpty()) << "no selected scene";
}

TEST(KesModelSettings, UpdatingForAModelReturnsToSelectWhenTheSymbolSceneOrTheEventDragIsGone)
{
    const Document doc;
    // Scene B exists in the document, so both the tool and its scene stay.
    const Settings symbol = defaults()->replacingTool(KesTool_Symbol)->replacingSymbolToolSceneID(doc.sceneB);
    EXPECT_EQ(symbol->updatingForModel(*doc.model)->tool(), KesTool_Symbol);
    // A random ID matches no scene. The tool has to go together with the ID, since Symbol would
    // otherwise point at nothing.
    const Settings vanished = defaults()->replacingTool(KesTool_Symbol)->replacingSymbolToolSceneID(KesRedovovID::random())->updatingForModel(*doc.model);
    EXPECT_EQ(vanished->tool(), KesTool_Select);
    EXPECT_EQ(vanished->symbolToolSceneID(), nullptr);

    // The drag refers to scene B by name, which the model has; the one below uses "Z", which it
    // lacks.
    const auto kept = std::make_shared<const KesTestModelEventAddingInfo>("B");
    const Settings dragging = defaults()->replacingTool(KesTool_EventTarget)->replacingEventAddingInfo(kept)->updatingForModel(*doc.model);
    EXPECT_EQ(dragging->eventAddingInfo(), kept);
    EXPECT_EQ(dragging->tool(), KesTool_EventTarget);
    const Settings lost = defaults()
                              ->replacingTool(KesTool_EventTarget)
                              ->replacingEventAddingInfo(std::make_shared<const KesTestModelEventAddingInfo>("Z"))
                              ->updatingForModel(*doc.model);
    EXPECT_EQ(lost->eventAddingInfo(), nullptr);
    EXPECT_EQ(lost->tool(), KesTool_Select);
    // This tool makes sense only during a drag, so without the drag's information it falls back to
    // Select.
    EXPECT_EQ(defaults()->replacingTool(KesTool_EventTarget)->updatingForModel(*doc.model)->tool(), KesTool_Select);
}

TEST(KesModelSettings, UpdatingForAModelKeepsTheEditedTextOnlyWhileItsParentIsEditedAndSelectsOnlyIt)
{
    // The editing starts in this document; each round then builds a newer one to update to.
    const Document before;
    const Settings editing = defaults()->replacingEditedText(navigatorTo(before.model, before.text));
    struct Case {
        const char *name;
        bool selectText, editGroup, survives;
    };
    // The second and third rows each take away one of the two conditions, so both are shown to be
    // necessary.
    for (const Case c : {Case{"edited and selected", true, true, true}, Case{"not selected", false, true, false},
                         Case{"parent not edited", true, false, false}}) {
        SCOPED_TRACE(c.name);
        // A newer model with the same layer identities.
        const Document after(c.selectText, c.editGroup, &before);
        // The text and the group took over the older identities, so the layer can be found again
        // although it is another object.
        const Settings updated = editing->updatingForModel(*after.model);
        if (c.survives) {
            ASSERT_NE(updated->editedText(), nullptr);
            // The navigator must lead to the layer in the new model; holding on to the one from
            // before would show outdated text.
            EXPECT_EQ(updated->editedText()->layer(), after.text);
        } else {
            EXPECT_EQ(updated->editedText(), nullptr);
        }
    }
    EXPECT_EQ(editing->updatingForModel(*KesModel::empty())->editedText(), nullptr) << "gone from the model";
}

TEST(KesModelSettings, UpdatingForAModelClearsWhatPointsAtVanishedScenesAndLayers)
{
    const Document doc;
    // Neither coordinate is 0, so a point that was reset can be told from one that was kept.
    const KesPoint2D point{3, 4};
    struct Case {
        QString source, target;
        bool kept;
    };
    // A missing target is fine, as the drag may not have reached a scene yet, but a name that is
    // given must exist. "#TRANSITION" is accepted as a source.
    for (const Case &c : {Case{"A", QString(), true}, Case{"A", "B", true}, Case{"A", "Z", false}, Case{"Z", "A", false}, Case{"#TRANSITION", "A", true}}) {
        SCOPED_TRACE(c.source.toStdString() + ">" + c.target.toStdString());
        const Settings updated = defaults()->replacingImaginaryEvent(c.source, c.target, point)->updatingForModel(*doc.model);
        // The event is cleared as a whole: if the target alone is gone, the source is emptied too
        // and the point returns to 0.
        EXPECT_EQ(updated->imaginaryEventSourceScene().isNull(), !c.kept);
        EXPECT_EQ(updated->imaginaryTargetPoint().x, c.kept ? 3 : 0);
    }

    // Collapsed: the edited group and its ancestors open, vanished layers dropped.
    const KesLayerPtr oval = doc.group->sublayers()[1];
    // Of the four, the group is being edited and the root layer contains it, so both must open;
    // the random ID belongs to no layer. That leaves the oval.
    const ns::SetPtr collapsed = ns::Set::setWithObjects({doc.group->redovovID(), doc.rootA->redovovID(), oval->redovovID(), KesRedovovID::random()});
    const Settings updated = defaults()->replacingCollapsedLayersRedovovIDs(collapsed)->updatingForModel(*doc.model);
    EXPECT_TRUE(updated->collapsedLayersRedovovIDs()->isEqual(ns::Set::setWithObjects({oval->redovovID()}).get()));

    // Hooks found again in the new model; one whose layer is gone is dropped.
    const auto kept = std::make_shared<const KesTestModelAttributeNavigator>(doc.model, oval->redovovID(), "left");
    const auto lost = std::make_shared<const KesTestModelAttributeNavigator>(doc.model, KesRedovovID::random(), "top");
    const Settings hooks = defaults()->addingEmptyMasterHooks({kept, lost})->updatingForModel(*doc.model);
    // Stops here if the count is wrong, because the next line takes any object from the set.
    ASSERT_EQ(hooks->emptyMasterHooks()->count(), 1u);
    const auto found = kes_cast<KesTestModelAttributeNavigator>(hooks->emptyMasterHooks()->anyObject());
    ASSERT_NE(found, nullptr);
    // The attribute shows that the hook on the oval was the one kept.
    EXPECT_EQ(found->attribute(), "left");
}

TEST(KesModelSettings, EvaluationEquivalenceComparesEditedTextIdentityAndSceneTimes)
{
    const Document doc;
    const Settings base = defaults()->replacingTime(1, "A");
    // Tool and UI mode have no effect on computed values, so changing them must not force a new
    // evaluation.
    EXPECT_TRUE(base->replacingTool(KesTool_Oval)->replacingUIMode(KesUIMode_Animation)->isEquivalentForValueProviderEvaluationToSettings(*base));
    // Both sides build their own dictionary, so the times are compared by content.
    EXPECT_TRUE(defaults()->replacingTime(1, "A")->isEquivalentForValueProviderEvaluationToSettings(*base)) << "equal times";
    EXPECT_FALSE(base->replacingTime(2, "A")->isEquivalentForValueProviderEvaluationToSettings(*base));
    // Base has no edited text, so starting to edit one is a difference in itself.
    const Settings editing = base->replacingEditedText(navigatorTo(doc.model, doc.text));
    EXPECT_FALSE(editing->isEquivalentForValueProviderEvaluationToSettings(*base));

    const KesScene &sceneA = *doc.model->scenes()[0];
    const KesScene &sceneB = *doc.model->scenes()[1];
    // For a single scene just its own text and time count. The edited text belongs to A, so A has
    // to be evaluated again and B does not.
    EXPECT_FALSE(editing->isEquivalentForValueProviderEvaluationOfScene(sceneA, *base)) << "the edited text's scene";
    EXPECT_TRUE(editing->isEquivalentForValueProviderEvaluationOfScene(sceneB, *base));
    // The same split for times: a new time for B matters to B and leaves A equivalent.
    EXPECT_FALSE(base->replacingTime(3, "B")->isEquivalentForValueProviderEvaluationOfScene(sceneB, *base));
    EXPECT_TRUE(base->replacingTime(3, "B")->isEquivalentForValueProviderEvaluationOfScene(sceneA, *base));
}

TEST(KesModelSettings, UIModesFitModelsAndDescribe)
{
    const KesModelEventSourcePtr transition = kes_test::jumpEvent(QStringLiteral("A"), QStringLiteral("B"));
    // The model has a transition, but that is not enough for the Transition mode while it is not
    // selected.
    const KesModelPtr model = KesModel::modelWithScenes({sceneOf("A"), sceneOf("B")}, {transition});
    EXPECT_TRUE(KesModelSettings::isUIModeCompatibleWithModel(KesUIMode_Hooks, *model));
    EXPECT_FALSE(KesModelSettings::isUIModeCompatibleWithModel(KesUIMode_Transition, *model));
    // Selects the event and no scene, after which the Transition mode fits.
    const KesModelPtr selecting = model->replacingSelectedScenes({}, nullptr, {model->events()[0]}, nullptr);
    EXPECT_TRUE(KesModelSettings::isUIModeCompatibleWithModel(KesUIMode_Transition, *selecting));

    // Starts from values other than the defaults, so the text has to show the current mode and
    // names.
    const QString text = defaults()->replacingUIMode(KesUIMode_Hooks)->replacingImaginaryEvent("A", "B", {1.5, 2})->description();
    // Looks for pieces instead of the full text, so the layout between them is free to change. A
    // failure prints the missing piece and the whole description.
    for (const char *part : {"KesUIMode_Hooks", "KesRecordingMode_Basic", "Select", "None", "Disclosed sections: PositionDimensions",
                             "Selected gradient stop: 0", "Times for Scenes:", "Empty Master Hooks:", "Edited Text: (null)",
                             "Imaginary Source Scene: A", "Imaginary Target Scene: B", "Imaginary Target Scene: [1.5, 2]", "Collapsed Layers RedovovIDs:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}
