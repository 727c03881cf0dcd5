/*
 * Holds the editor's settings as an immutable value. The replacing methods return the receiver
 * itself when nothing changes, so callers can compare pointers, and otherwise a new object built
 * from a changed copy of m_parts. When the document changes, updatingForModel carries the whole
 * state over to the new model and drops what no longer resolves there. The equivalence tests tell
 * whether two settings differ in the edited text or the scene times, and the descriptions turn the
 * state into text.
 */
#include "model/KesModelSettings.h"

#include "foundation/KesDescription.h"
#include "foundation/KesTime.h"
#include "model/KesLayer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <set>

namespace {

// The transition scene's default name: its time survives every model.
const QString kTransitionSceneName = QStringLiteral("#TRANSITION");

// "Same object, or the new one is present and equal".
bool sameOrEqual(const KesObjectPtr &oldValue, const KesObjectPtr &newValue)
{
    // Two nulls are the same through the pointer test. A null new value against a set old one
    // counts as a change, and the guard keeps isEqual from being called on null.
    return oldValue == newValue || (newValue && newValue->isEqual(oldValue.get()));
}

bool sameText(const QString &a, const QString &b)
{
    // QString's == takes a null string and an empty one as equal, but here null means no name at
    // all. The null test therefore comes first: a null and an empty text are different.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a == b;
}

template <class C>
std::shared_ptr<const C> copied(const std::shared_ptr<const C> &collection)
{
    // Null stays null, so code that reads these collections has to test for it.
    return collection ? collection->copy() : nullptr;
}

bool isRootedInModel(const KesSettingsNavigator &navigator)
{
    // KesSettingsModel does not derive from KesObject, so this is a cast across to a sibling base.
    // It succeeds only when the root's own class inherits both; a null root gives false.
    return dynamic_cast<const KesSettingsModel *>(navigator.rootObject().get()) != nullptr;
}

bool isTextNavigator(const KesSettingsLayerNavigatorPtr &navigator)
{
    // No navigator is allowed, as that is how text editing ends. A navigator whose layer is null
    // is not.
    return navigator == nullptr || (navigator->layer() && navigator->layer()->kind() == KesLayerKind_Text);
}

const KesRedovovID *editedTextLayerID(const KesModelSettings &settings)
{
    // The result is only compared by address, never read through. Null stands for no edited text,
    // a navigator without a layer, or a layer without an identity.
    const auto &text = settings.editedText();
    if (!text || !text->layer()) return nullptr;
    return text->layer()->redovovID().get();
}

} // namespace

KesModelSettings::KesModelSettings(Parts parts) : m_parts(std::move(parts))
{
    // A copy of Parts shares its collections by pointer, so they are copied here, in the one place
    // that with(), clone() and updatingForModel all pass through.
    m_parts.timesForScenes = copied(m_parts.timesForScenes);
    m_parts.emptyMasterHooks = copied(m_parts.emptyMasterHooks);
    m_parts.sceneJumpStack = copied(m_parts.sceneJumpStack);
}

KesModelSettingsPtr KesModelSettings::modelSettings()
{
    Parts parts;
    // These collections start empty rather than null; the remaining fields keep the defaults of
    // Parts.
    parts.timesForScenes = ns::Dictionary::dictionary();
    parts.emptyMasterHooks = ns::Set::set();
    parts.collapsedLayersRedovovIDs = ns::Set::set();
    parts.sceneJumpStack = ns::Array::array();
    return std::make_shared<const KesModelSettings>(std::move(parts));
}

// Makes a new object every time, unlike the replacing methods, which may return the receiver.
KesModelSettingsPtr KesModelSettings::clone() const { return std::make_shared<const KesModelSettings>(m_parts); }

template <class F>
KesModelSettingsPtr KesModelSettings::with(F &&set) const
{
    // The change is applied to a copy, so the receiver and anyone who holds it see no difference.
    Parts parts = m_parts;
    set(parts);
    return std::make_shared<const KesModelSettings>(std::move(parts));
}

// ---- value operations

#define KES_SETTINGS_REPLACE(field, value, unchanged)                            \
    if (unchanged) return std::static_pointer_cast<const KesModelSettings>(self()); \
    return with([&](Parts &p) { p.field = value; })

KesModelSettingsPtr KesModelSettings::replacingUIMode(KesUIMode uiMode) const
{
    // The macro expands to a test and a return, so it has to end its function. Its value argument
    // sits inside the lambda and is evaluated only when the field really changes, which saves the
    // copies made for times and jump stack.
    KES_SETTINGS_REPLACE(uiMode, uiMode, uiMode == m_parts.uiMode);
}
KesModelSettingsPtr KesModelSettings::replacingRecordingMode(KesRecordingMode recordingMode) const
{
    KES_SETTINGS_REPLACE(recordingMode, recordingMode, recordingMode == m_parts.recordingMode);
}
KesModelSettingsPtr KesModelSettings::replacingTool(KesTool tool) const
{
    if (tool == m_parts.tool) return std::static_pointer_cast<const KesModelSettings>(self());
    return with([&](Parts &p) {
        p.tool = tool;
        // A symbol scene belongs to the Symbol tool only. Leaving the tool drops it, which keeps
        // the rule that replacingSymbolToolSceneID asserts.
        if (tool != KesTool_Symbol) p.symbolToolSceneID = nullptr;
    });
}
KesModelSettingsPtr KesModelSettings::replacingVisiblePopover(KesVisiblePopover visiblePopover) const
{
    // The argument popover needs a name and is reached only through
    // replacingVisiblePopoverWithArgumentName.
    KES_ASSERT(visiblePopover != KesVisiblePopover_Argument);
    if (visiblePopover == m_parts.visiblePopover) return std::static_pointer_cast<const KesModelSettings>(self());
    return with([&](Parts &p) {
        p.visiblePopover = visiblePopover;
        // Clears the name so that none is left over from an argument popover shown before.
        p.popoverArgumentName = QString();
    });
}
KesModelSettingsPtr KesModelSettings::replacingVisiblePopoverWithArgumentName(const QString &argumentName) const
{
    // The name alone is not enough: the argument popover must also be the visible one, or the call
    // has to switch to it.
    if (m_parts.visiblePopover == KesVisiblePopover_Argument && sameText(m_parts.popoverArgumentName, argumentName))
        return std::static_pointer_cast<const KesModelSettings>(self());
    return with([&](Parts &p) {
        p.visiblePopover = KesVisiblePopover_Argument;
        p.popoverArgumentName = argumentName;
    });
}
KesModelSettingsPtr KesModelSettings::replacingDisclosedSections(std::uint64_t sections) const
{
    KES_SETTINGS_REPLACE(disclosedSections, sections, sections == m_parts.disclosedSections);
}
KesModelSettingsPtr KesModelSettings::addingToDisclosedSections(std::uint64_t sections) const
{
    // Works on bit masks: 0b0101 with 0b0110 added gives 0b0111. If all the bits are already set,
    // the value is unchanged and the receiver comes back.
    return replacingDisclosedSections(m_parts.disclosedSections | sections);
}
KesModelSettingsPtr KesModelSettings::removingFromDisclosedSections(std::uint64_t sections) const
{
    // Clears only the given bits: 0b0111 without 0b0110 gives 0b0001, and bits that were not set
    // do no harm.
    return replacingDisclosedSections(m_parts.disclosedSections & ~sections);
}
KesModelSettingsPtr KesModelSettings::replacingSelectedGradientStop(std::uint64_t stop) const
{
    KES_SETTINGS_REPLACE(selectedGradientStop, stop, stop == m_parts.selectedGradientStop);
}
KesModelSettingsPtr KesModelSettings::replacingTimesForScenes(const ns::DictionaryPtr &times) const
{
    KES_SETTINGS_REPLACE(timesForScenes, copied(times), sameOrEqual(m_parts.timesForScenes, times));
}
KesModelSettingsPtr KesModelSettings::replacingTime(double time, const QString &sceneName) const
{
    // A scene without an entry reads as 0, so asking for time 0 there returns the receiver and
    // stores no entry.
    if (KesTimeEqual(timeForSceneName(sceneName), time)) return std::static_pointer_cast<const KesModelSettings>(self());
    const ns::MutableDictionaryPtr times = m_parts.timesForScenes ? m_parts.timesForScenes->mutableCopy() : ns::MutableDictionary::dictionary();
    times->setObject(ns::Number::numberWithDouble(time), sceneName);
    return replacingTimesForScenes(times->copy());
}
KesModelSettingsPtr KesModelSettings::replacingTimeForAllScenes(double time) const
{
    if (!m_parts.timesForScenes) return std::static_pointer_cast<const KesModelSettings>(self());
    const ns::MutableDictionaryPtr times = m_parts.timesForScenes->mutableCopy();
    bool changed = false;
    // Only scenes that already have an entry are changed; the others are not given one. The loop
    // walks the original and writes to the copy, so the dictionary is not altered while it is
    // being walked. With entries 0 and 2 and time 2, only the first is rewritten.
    m_parts.timesForScenes->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        const auto number = kes_cast<ns::Number>(value);
        if (number && KesTimeEqual(number->doubleValue(), time)) return;
        times->setObject(ns::Number::numberWithDouble(time), key);
        changed = true;
    });
    if (!changed) return std::static_pointer_cast<const KesModelSettings>(self());
    return replacingTimesForScenes(times->copy());
}
KesModelSettingsPtr KesModelSettings::addingEmptyMasterHooks(const std::vector<KesSettingsNavigatorPtr> &hooks) const
{
    // The loop does not stop at the first missing hook, because each hook must pass the assertion.
    // An empty list leaves this true and returns the receiver.
    bool containsAll = true;
    for (const KesSettingsNavigatorPtr &masterHook : hooks) {
        KES_ASSERT_TEXT(masterHook && isRootedInModel(*masterHook), "[KesRootObjectOfNavigator(masterHook) isKindOfClass: KesModel.class]");
        if (!m_parts.emptyMasterHooks || !m_parts.emptyMasterHooks->containsObject(masterHook.get())) containsAll = false;
    }
    if (containsAll) return std::static_pointer_cast<const KesModelSettings>(self());
    const ns::MutableSetPtr set = m_parts.emptyMasterHooks ? m_parts.emptyMasterHooks->mutableCopy() : ns::MutableSet::set();
    for (const KesSettingsNavigatorPtr &hook : hooks) set->addObject(hook);
    return with([&](Parts &p) { p.emptyMasterHooks = set->copy(); });
}
KesModelSettingsPtr KesModelSettings::removingEmptyMasterHook(const KesSettingsNavigatorPtr &newEmptyMasterHook) const
{
    // The caller must know that the hook is in the set; removing an absent one is a programming
    // error, not a request without effect.
    KES_ASSERT_TEXT(m_parts.emptyMasterHooks && newEmptyMasterHook && m_parts.emptyMasterHooks->containsObject(newEmptyMasterHook.get()),
                    "[self.emptyMasterHooks containsObject: newEmptyMasterHook]");
    const ns::MutableSetPtr set = m_parts.emptyMasterHooks->mutableCopy();
    set->removeObject(newEmptyMasterHook.get());
    return with([&](Parts &p) { p.emptyMasterHooks = set->copy(); });
}
KesModelSettingsPtr KesModelSettings::replacingEditedText(const KesSettingsLayerNavigatorPtr &newEditedText) const
{
    KES_ASSERT_TEXT(isTextNavigator(newEditedText), "newEditedText == nil || newEditedText.layer.kind == KesLayerKind_Text");
    // Navigators are compared by pointer here, so an equal but separate navigator still produces
    // new settings.
    KES_SETTINGS_REPLACE(editedText, newEditedText, newEditedText == m_parts.editedText);
}
KesModelSettingsPtr KesModelSettings::replacingImaginaryEvent(const QString &sourceScene, const QString &targetScene, KesPoint2D targetPoint) const
{
    // Source, target and point describe one connection and are replaced together, so the receiver
    // is returned only when all three match.
    if (sameText(sourceScene, m_parts.imaginaryEventSourceScene) && sameText(targetScene, m_parts.imaginaryEventTargetScene)
        && KesPoint2DEqual(targetPoint, m_parts.imaginaryTargetPoint))
        return std::static_pointer_cast<const KesModelSettings>(self());
    return with([&](Parts &p) {
        p.imaginaryEventSourceScene = sourceScene;
        p.imaginaryEventTargetScene = targetScene;
        p.imaginaryTargetPoint = targetPoint;
    });
}
KesModelSettingsPtr KesModelSettings::replacingClickThroughSelection(bool clickThrough) const
{
    KES_SETTINGS_REPLACE(clickThroughSelection, clickThrough, clickThrough == m_parts.clickThroughSelection);
}
KesModelSettingsPtr KesModelSettings::replacingSnapSettings(std::uint64_t snapSettings) const
{
    KES_SETTINGS_REPLACE(snapSettings, snapSettings, snapSettings == m_parts.snapSettings);
}
KesModelSettingsPtr KesModelSettings::replacingRunloopType(long runloopType) const
{
    KES_SETTINGS_REPLACE(runloopType, runloopType, runloopType == m_parts.runloopType);
}
KesModelSettingsPtr KesModelSettings::replacingIsPlaying(bool isPlaying) const
{
    KES_SETTINGS_REPLACE(isPlaying, isPlaying, isPlaying == m_parts.isPlaying);
}
KesModelSettingsPtr KesModelSettings::replacingIsShowingHints(bool isShowingHints) const
{
    KES_SETTINGS_REPLACE(isShowingHints, isShowingHints, isShowingHints == m_parts.isShowingHints);
}
KesModelSettingsPtr KesModelSettings::replacingCollapsedLayersRedovovIDs(const ns::SetPtr &layerIDs) const
{
    KES_SETTINGS_REPLACE(collapsedLayersRedovovIDs, layerIDs, sameOrEqual(m_parts.collapsedLayersRedovovIDs, layerIDs));
}
KesModelSettingsPtr KesModelSettings::replacingSymbolToolSceneID(const KesRedovovIDPtr &sceneID) const
{
    // Only setting a scene requires the Symbol tool; clearing it with null is allowed under any
    // tool.
    if (sceneID) KES_ASSERT_TEXT(m_parts.tool == KesTool_Symbol, "self.tool == KesTool_Symbol", "Can only set for Symbol tool.");
    KES_SETTINGS_REPLACE(symbolToolSceneID, sceneID, sameOrEqual(m_parts.symbolToolSceneID, sceneID));
}
KesModelSettingsPtr KesModelSettings::replacingAllowsSymbolAnimations(bool allows) const
{
    KES_SETTINGS_REPLACE(allowsSymbolAnimations, allows, allows == m_parts.allowsSymbolAnimations);
}
KesModelSettingsPtr KesModelSettings::replacingSymbolsOverrideParametrizedValueProviders(bool overrideProviders) const
{
    KES_SETTINGS_REPLACE(symbolsOverrideParametrizedValueProviders, overrideProviders,
                         overrideProviders == m_parts.symbolsOverrideParametrizedValueProviders);
}
KesModelSettingsPtr KesModelSettings::replacingEventAddingInfo(const KesSettingsEventAddingInfoPtr &info) const
{
    // Compared by pointer: a new info object counts as a change whatever it holds.
    KES_SETTINGS_REPLACE(eventAddingInfo, info, info == m_parts.eventAddingInfo);
}
KesModelSettingsPtr KesModelSettings::replacingJumpStack(const ns::ArrayPtr &jumpStack) const
{
    KES_SETTINGS_REPLACE(sceneJumpStack, copied(jumpStack), sameOrEqual(m_parts.sceneJumpStack, jumpStack));
}

#undef KES_SETTINGS_REPLACE

// ---- jump stack

KesModelSettingsPtr KesModelSettings::pushingToJumpStack(const KesRedovovIDPtr &sceneID, const KesRedovovIDPtr &fromSceneID) const
{
    KES_ASSERT(sceneID && fromSceneID);
    const ns::ArrayPtr &stack = m_parts.sceneJumpStack;
    // The stack grows only when the jump starts at its top; otherwise a new trail begins. From an
    // empty stack, A to B gives [A, B] and B to C gives [A, B, C]. A jump from A to D then finds C
    // on top and starts over with [A, D].
    if (stack && !stack->isEmpty() && sameOrEqual(stack->lastObject(), fromSceneID)) {
        ns::Array::Storage grown = stack->objects();
        grown.push_back(sceneID);
        return replacingJumpStack(ns::Array::arrayWithObjects(std::move(grown)));
    }
    return replacingJumpStack(ns::Array::arrayWithObjects({fromSceneID, sceneID}));
}
KesModelSettingsPtr KesModelSettings::poppingJumpStack() const
{
    const ns::ArrayPtr &stack = m_parts.sceneJumpStack;
    // A trail needs a start and a target. [A, B, C] pops to [A, B], but popping [A, B] would leave
    // a single scene, so the stack is emptied instead.
    if (!stack || stack->count() < 3) return replacingJumpStack(ns::Array::array());
    ns::Array::Storage shorter = stack->objects();
    shorter.pop_back();
    return replacingJumpStack(ns::Array::arrayWithObjects(std::move(shorter)));
}
KesModelSettingsPtr KesModelSettings::clearingJumpStack() const { return replacingJumpStack(ns::Array::array()); }

// ---- queries

double KesModelSettings::timeForSceneName(const QString &sceneName) const
{
    // A missing dictionary, a scene without an entry and a value that is not a number all read as
    // 0.
    if (!m_parts.timesForScenes) return 0;
    const auto number = kes_cast<ns::Number>(m_parts.timesForScenes->objectForKey(sceneName));
    return number ? number->doubleValue() : 0;
}

bool KesModelSettings::isUIModeCompatibleWithModel(KesUIMode uiMode, const KesSettingsModel &model)
{
    // Transition is the only mode that asks something of the model; the other modes fit any model.
    return uiMode != KesUIMode_Transition || model.hasSelectedTransition();
}

// ---- bringing the settings up to date for a model

KesModelSettingsPtr KesModelSettings::updatingForModel(const KesSettingsModel &model) const
{
    // All steps edit this copy and the result is always a new object, even if nothing changed, so
    // comparing pointers does not tell whether the update had an effect. The scene names of step 1
    // serve steps 2 and 7, its IDs serve step 5, and the edited layers read in step 6 serve step
    // 8.
    Parts p = m_parts;

    // 1. What the model has.
    std::set<QString> sceneNames;
    for (const QString &name : model.sceneNames()) sceneNames.insert(name);
    // Being in this set also lets step 7 accept the name as the source or target of a connection.
    sceneNames.insert(kTransitionSceneName);
    const std::vector<KesRedovovIDPtr> sceneIDVector = model.sceneIDs();
    const ns::SetPtr sceneIDs = ns::Set::setWithObjects(std::vector<KesObjectPtr>(sceneIDVector.begin(), sceneIDVector.end()));

    // 2. Times of scenes that still exist.
    if (p.timesForScenes) {
        const ns::MutableDictionaryPtr times = ns::MutableDictionary::dictionary();
        p.timesForScenes->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            const auto name = kes_cast<ns::String>(key);
            // Entries are kept under their old key and value; a key that is not a string is
            // dropped.
            if (name && sceneNames.count(name->text()) > 0) times->setObject(value, key);
        });
        p.timesForScenes = times->copy();
    }

    // 3. Hooks found again in the new model.
    if (p.emptyMasterHooks) {
        // Created with the old set's behavior() so that the updated set keeps it. Step 8 does the
        // same for the collapsed layers.
        const ns::MutableSetPtr hooks = ns::MutableSet::set(p.emptyMasterHooks->behavior());
        p.emptyMasterHooks->forEach([&](const KesObjectPtr &object) {
            const auto hook = kes_cast<KesSettingsNavigator>(object);
            // A hook that cannot be found again gives null and is left out without an error.
            const KesSettingsNavigatorPtr equivalentMasterHook = hook ? hook->equivalentNavigatorWithNewRootObject(model) : nullptr;
            KES_ASSERT_TEXT(equivalentMasterHook == nullptr || isRootedInModel(*equivalentMasterHook),
                            "equivalentMasterHook == nil || [KesRootObjectOfNavigator(equivalentMasterHook) isKindOfClass: KesModel.class]");
            if (equivalentMasterHook) hooks->addObject(equivalentMasterHook);
        });
        p.emptyMasterHooks = hooks->copy();
    }

    // 4. The Symbol tool's scene.
    if (p.symbolToolSceneID && !model.hasSceneWithID(*p.symbolToolSceneID)) {
        p.tool = KesTool_Select;
        p.symbolToolSceneID = nullptr;
    }

    // 5. Jump stack: up to the last visit of the one selected scene.
    const std::vector<KesRedovovIDPtr> selected = model.selectedSceneIDs();
    // Stays empty, which clears the trail, unless exactly one scene is selected and the old stack
    // contains it.
    ns::Array::Storage stack;
    if (selected.size() == 1 && p.sceneJumpStack) {
        const ns::Array::Storage &old = p.sceneJumpStack->objects();
        std::size_t last = old.size();
        // Searches from the end, with old.size() standing for not found. The test runs before the
        // decrement, so the unsigned index never wraps inside the body. For [A, B, A, C] with A
        // selected, C at 3 fails and A at 2 matches, so [A, B, A] is kept and C is cut off.
        for (std::size_t i = old.size(); i-- > 0;) {
            if (sameOrEqual(old[i], selected.front())) {
                last = i;
                break;
            }
        }
        if (last < old.size()) {
            // Scenes that no longer exist are taken out of the kept part. If [A, B] loses A, a
            // single entry is left, which is no trail, so the stack is cleared.
            for (std::size_t i = 0; i <= last; ++i)
                if (sceneIDs->containsObject(old[i].get())) stack.push_back(old[i]);
            if (stack.size() < 2) stack.clear();
        }
    }
    p.sceneJumpStack = ns::Array::arrayWithObjects(std::move(stack));

    // 6. Edited text: only while its parent is still the deepest edited layer
    // and the text layer is that parent's whole selection.
    const KesLayerArray editedLayers = model.deepestEditedLayers();
    // The last layer of the chain is the deepest; it is null when no scene is edited, and text
    // editing then ends.
    const KesLayerPtr deepestEdited = editedLayers.empty() ? nullptr : editedLayers.back();
    if (p.editedText) {
        // The navigator is moved to the new model first, so every layer compared below comes from
        // that model and not from the old one.
        const auto newEditedText = std::dynamic_pointer_cast<const KesSettingsLayerNavigator>(p.editedText->equivalentNavigatorWithNewRootObject(model));
        KES_ASSERT_TEXT(isTextNavigator(newEditedText), "newEditedText == nil || newEditedText.layer.kind == KesLayerKind_Text");
        bool survives = false;
        if (newEditedText && deepestEdited) {
            const KesSettingsLayerNavigatorPtr parent = newEditedText->parentLayerNavigator();
            const KesLayerPtr parentLayer = parent ? parent->layer() : nullptr;
            // Layers are compared by pointer, here and for the selection: the parent must be the
            // very object the model lists as deepest, not just one with the same identity.
            if (parentLayer && parentLayer == deepestEdited) {
                const KesLayerArray &selection = parentLayer->selectedSublayers();
                survives = selection.size() == 1 && selection.front() == newEditedText->layer();
                if (survives)
                    KES_ASSERT_TEXT(newEditedText->layer()->kind() == KesLayerKind_Text, "newEditedText.layer.kind == KesLayerKind_Text");
            }
        }
        // Ending text editing is a normal outcome here, for instance when a second layer joins the
        // selection.
        p.editedText = survives ? newEditedText : nullptr;
    }

    // 7. The event connection being drawn.
    const bool sourceExists = !p.imaginaryEventSourceScene.isNull() && sceneNames.count(p.imaginaryEventSourceScene) > 0;
    const bool targetFits = p.imaginaryEventTargetScene.isNull() || sceneNames.count(p.imaginaryEventTargetScene) > 0;
    if (!(sourceExists && targetFits)) {
        p.imaginaryEventSourceScene = QString();
        p.imaginaryEventTargetScene = QString();
        p.imaginaryTargetPoint = {0, 0};
    }

    // 8. Collapsed layers that exist and are not on the edited path. Nothing
    // collapsed stays nothing collapsed without reading the document's layers.
    if (p.collapsedLayersRedovovIDs) {
        const ns::MutableSetPtr collapsed = ns::MutableSet::set(p.collapsedLayersRedovovIDs->behavior());
        if (p.collapsedLayersRedovovIDs->count() != 0) {
            // Holds every layer ID of the model less those on the edited path, so one lookup
            // answers both conditions. With layers 1, 2 and 3, an edited path of 1 and 2, and 2
            // and 3 collapsed, remaining is {3} and only 3 stays collapsed.
            const ns::MutableSetPtr remaining = ns::MutableSet::set();
            for (const KesRedovovIDPtr &layerID : model.allLayerIDs())
                if (layerID) remaining->addObject(layerID);
            for (const KesLayerPtr &edited : editedLayers)
                if (edited && edited->redovovID()) remaining->removeObject(edited->redovovID().get());
            p.collapsedLayersRedovovIDs->forEach([&](const KesObjectPtr &layerID) {
                if (remaining->containsObject(layerID.get())) collapsed->addObject(layerID);
            });
        }
        p.collapsedLayersRedovovIDs = collapsed->copy();
    }

    // 9. The add-event drag.
    if (p.eventAddingInfo) p.eventAddingInfo = p.eventAddingInfo->updatingForModel(model);
    // Runs after the info is updated, so a drag that has just been dropped also gives up its tool.
    // The tool falls back as well when there was no info to begin with.
    if (!p.eventAddingInfo && p.tool == KesTool_EventTarget) p.tool = KesTool_Select;

    return std::make_shared<const KesModelSettings>(std::move(p));
}

bool KesModelSettings::isEquivalentForValueProviderEvaluationToSettings(const KesModelSettings &other) const
{
    // The edited layer's identity is compared by address and the times as whole dictionaries, so a
    // changed time in any scene makes the settings differ. The per-scene test below is narrower.
    return editedTextLayerID(*this) == editedTextLayerID(other) && sameOrEqual(m_parts.timesForScenes, other.m_parts.timesForScenes);
}

bool KesModelSettings::isEquivalentForValueProviderEvaluationOfScene(const KesObject *scene, const QString &sceneName,
                                                                     const KesModelSettings &other) const
{
    // A change of edited text matters only to the scenes holding the old or the new text. If
    // editing moves from scene A to scene B, both answer false, while scene C is judged by its
    // time alone. Without a scene object this test is skipped.
    if (editedTextLayerID(*this) != editedTextLayerID(other)) {
        const auto parentSceneOf = [](const KesModelSettings &settings) -> const KesObject * {
            return settings.m_parts.editedText ? settings.m_parts.editedText->parentScene() : nullptr;
        };
        if (scene && (parentSceneOf(*this) == scene || parentSceneOf(other) == scene)) return false;
    }
    // Fetches the stored object rather than a number, so a time stored here but absent in the
    // other settings is a difference, even if it is 0 and timeForSceneName would read both alike.
    const auto timeOf = [&](const KesModelSettings &settings) -> KesObjectPtr {
        return settings.m_parts.timesForScenes ? settings.m_parts.timesForScenes->objectForKey(sceneName) : nullptr;
    };
    return sameOrEqual(timeOf(*this), timeOf(other));
}

// ---- descriptions

namespace {

QString uiModeName(KesUIMode mode)
{
    switch (mode) {
    case KesUIMode_Normal: return QStringLiteral("KesUIMode_Normal");
    case KesUIMode_Animation: return QStringLiteral("KesUIMode_Animation");
    case KesUIMode_Transition: return QStringLiteral("KesUIMode_Transition");
    case KesUIMode_Hooks: return QStringLiteral("KesUIMode_Hooks");
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new mode is not handled above.
    return QStringLiteral("<uiMode?>");
}

// Puts a null object in place of an absent collection, so that the text tells it from an empty
// one.
KesObjectPtr describedOrNull(const KesObjectPtr &object) { return object ? object : KesObjectPtr(ns::Null::null()); }
KesObjectPtr text(const QString &s) { return ns::String::string(s); }

} // namespace

QString KesModelSettings::visiblePopoverDescription() const
{
    switch (m_parts.visiblePopover) {
    case KesVisiblePopover_None: return QStringLiteral("None");
    case KesVisiblePopover_Fill: return QStringLiteral("Fill");
    case KesVisiblePopover_Stroke: return QStringLiteral("Stroke");
    case KesVisiblePopover_Shadow: return QStringLiteral("Shadow");
    // Only this popover has a name to show; the other cases ignore popoverArgumentName.
    case KesVisiblePopover_Argument: return QStringLiteral("Agrument: ") + m_parts.popoverArgumentName;
    }
    return QStringLiteral("<visiblePopover?>");
}

QString KesModelSettings::disclosedSectionsDescription() const
{
    // Handled first because the joined list below would be empty.
    if (m_parts.disclosedSections == 0) return QStringLiteral("No disclosed sections");
    static const std::pair<std::uint64_t, const char *> names[] = {
        {KesDisclosedSection_Transform, "Transform"},
        {KesDisclosedSection_PositionDimensions, "PositionDimensions"},
        {KesDisclosedSection_Text, "Text"},
        {KesDisclosedSection_Event, "Event"},
        {KesDisclosedSection_Oval, "Oval"},
        {KesDisclosedSection_PathPoint, "PathPoint"},
        {KesDisclosedSection_Star, "Star"},
        {KesDisclosedSection_Polygon, "Polygon"},
        {KesDisclosedSection_Rectangle, "Rectangle"},
        {KesDisclosedSection_LayerEvents, "LayerEvents"},
        {KesDisclosedSection_SceneEvents, "SceneEvents"},
        {KesDisclosedSection_ParametersArguments, "ParametersArguments"},
    };
    QStringList set;
    // Names come out in table order, not in the order the sections were opened: Star and Text give
    // "Disclosed sections: Text, Star". A bit without an entry in the table is not mentioned, so a
    // new section needs a row here to show up.
    for (const auto &[mask, name] : names)
        if (m_parts.disclosedSections & mask) set << QString::fromLatin1(name);
    return KesFormat("Disclosed sections: %@", set.join(QStringLiteral(", ")));
}

QString KesModelSettings::description() const
{
    const KesObjectPtr editedText = m_parts.editedText;
    // Leaves out some fields, among them the snap settings, the play state and the jump stack, so
    // equal descriptions do not prove equal settings. Null scene names are written as "(null)" to
    // tell them from empty ones.
    return KesDescription::descriptionOfObject(
        this,
        {
            text(uiModeName(m_parts.uiMode)),
            text(m_parts.recordingMode == KesRecordingMode_Basic ? QStringLiteral("KesRecordingMode_Basic") : QStringLiteral("KesRecordingMode_Recording")),
            text(NSStringFromKesTool(m_parts.tool)),
            text(visiblePopoverDescription()),
            text(disclosedSectionsDescription()),
            text(KesFormat("Selected gradient stop: %lu", static_cast<unsigned long>(m_parts.selectedGradientStop))),
            text(KesFormat("Times for Scenes: %@", describedOrNull(m_parts.timesForScenes))),
            text(KesFormat("Empty Master Hooks: %@", describedOrNull(m_parts.emptyMasterHooks))),
            text(KesFormat("Edited Text: %@", editedText)),
            text(KesFormat("Imaginary Source Scene: %@", m_parts.imaginaryEventSourceScene.isNull() ? QStringLiteral("(null)") : m_parts.imaginaryEventSourceScene)),
            text(KesFormat("Imaginary Target Scene: %@", m_parts.imaginaryEventTargetScene.isNull() ? QStringLiteral("(null)") : m_parts.imaginaryEventTargetScene)),
            text(KesFormat("Imaginary Target Scene: %@",
                           KesFormat("[%g, %g]", m_parts.imaginaryTargetPoint.x, m_parts.imaginaryTargetPoint.y))),
            text(KesFormat("Collapsed Layers RedovovIDs: %@", describedOrNull(m_parts.collapsedLayersRedovovIDs))),
        },
        true);
}
