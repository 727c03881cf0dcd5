/*
 * Looks up the inspector's navigators for a model, remembering the last result per thread while an
 * UpdateScope is open. Scopes are counted, and the end of the outermost one drops the model and
 * its navigators.
 */
#include "inspector/core/KesInspectorSelection.h"

#include "navigators/KesModelNavigator.h"

namespace {

struct KesInspectorSelectionMemo {
    int scopes = 0;
    KesModelPtr model;
    KesNavigatorArray navigators;
};

KesInspectorSelectionMemo &kesInspectorSelectionMemo()
{
    thread_local KesInspectorSelectionMemo memo;
    return memo;
}

} // namespace

KesInspectorSelection::UpdateScope::UpdateScope() { ++kesInspectorSelectionMemo().scopes; }

KesInspectorSelection::UpdateScope::~UpdateScope()
{
    KesInspectorSelectionMemo &memo = kesInspectorSelectionMemo();
    // An inner scope must leave the memo alone, since the outer one still shares it.
    if (--memo.scopes > 0) return;
    memo.model.reset();
    memo.navigators.clear();
}

KesNavigatorArray KesInspectorSelection::navigatorsForModel(const KesModelPtr &model)
{
    if (!model) return {};
    KesInspectorSelectionMemo &memo = kesInspectorSelectionMemo();
    if (memo.scopes == 0) return KesModelNavigator::navigatorWithModel(model)->inspectorSelectionNavigators();
    // One model is remembered at a time, so alternating between two models rebuilds the navigators
    // at each switch.
    if (memo.model != model) {
        memo.navigators = KesModelNavigator::navigatorWithModel(model)->inspectorSelectionNavigators();
        memo.model = model;
    }
    return memo.navigators;
}
