#pragma once
// The editing context of a two-scene document (KesTransitionFixtures.h) and
// the mixed model of its selected transition, for the mixer's suites: the
// mixer reads values, times and layouts through the real editing context.

#include "KesTransitionFixtures.h"
#include "editor/KesContext.h"
#include "model/KesModelSettings.h"
#include "navigators/KesTransitionModelMixer.h"

namespace kes_navigators {

inline KesContextPtr contextOf(const KesModelPtr &model)
{
    return KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings(), KesEmptyInterfaceArray());
}

// The mixed model of the document's selected transition.
inline KesModelPtr mixed(const KesModelPtr &model) { return KesTransitionModelMixer::transitionModelWithModel(model, *contextOf(model)); }

} // namespace kes_navigators
