#pragma once
// The inspector's selection (the model navigator's
// inspectorSelectionNavigators), which the binder, the show rule and many
// boxes each ask for within one update. While an update scope is open the
// navigators of one model are made once and shared; with no scope open
// nothing is kept, so no model outlives the update that showed it.

#include "model/KesModel.h"
#include "navigators/KesNavigator.h"

class KesInspectorSelection {
public:
    // Open for the length of one inspector update (nested scopes share it).
    class UpdateScope {
    public:
        UpdateScope();
        ~UpdateScope();
        UpdateScope(const UpdateScope &) = delete;
        UpdateScope &operator=(const UpdateScope &) = delete;
    };
    // The model's inspector selection; none for no model.
    static KesNavigatorArray navigatorsForModel(const KesModelPtr &model);
};
