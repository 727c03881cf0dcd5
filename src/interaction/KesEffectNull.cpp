/*
 * Creates the effect that does nothing and the two markers derived from it. They carry no data, so
 * copying and reading simply make a new object, and the class alone tells them apart.
 */
#include "interaction/KesEffectNull.h"

#include "foundation/KesDescription.h"

KesEffectPtr KesEffectNull::effect() { return std::make_shared<const KesEffectNull>(); }
KesObjectPtr KesEffectNull::duplicate() const { return effect(); }
KesObjectPtr KesEffectNull::initWithCoder(KesDecoder &) { return effect(); }
QString KesEffectNull::description() const { return KesDescription::descriptionOfObject(this, std::vector<KesObjectPtr>{}); }

KesEffectPtr KesEffectPerformedByChildInteractor::effect() { return std::make_shared<const KesEffectPerformedByChildInteractor>(); }
// Each marker needs its own override: the inherited one would return a KesEffectNull and lose the
// marker.
KesObjectPtr KesEffectPerformedByChildInteractor::duplicate() const { return effect(); }
KesObjectPtr KesEffectPerformedByChildInteractor::initWithCoder(KesDecoder &) { return effect(); }

KesEffectPtr KesEffectHandledAsDrag::effect() { return std::make_shared<const KesEffectHandledAsDrag>(); }
KesObjectPtr KesEffectHandledAsDrag::duplicate() const { return effect(); }
KesObjectPtr KesEffectHandledAsDrag::initWithCoder(KesDecoder &) { return effect(); }
