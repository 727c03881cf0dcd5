#pragma once
// How layouts and geometries treat the value providers they store as fields:
// the cast from a stored or handed object, the duplicate, the provider an
// edit's dictionary asks for and the provider a transitive mapping answers.
// Each answers the stored provider itself when nothing changes, so that a
// caller clones only at the first field that does.

#include "values/KesValueProvider.h"

class KesDecoder;
namespace ns { class Dictionary; }
using KesAttributeDictionaryPtr = std::shared_ptr<const ns::Dictionary>;

// The object as a value provider (nil for anything else).
KesValueProviderPtr KesAsValueProvider(const KesObjectPtr &object);
// A duplicate of the provider (nil for nil).
KesValueProviderPtr KesDuplicateProvider(const KesValueProviderPtr &provider);
// The stored provider after the mapping: itself when pruned or unchanged,
// else a copy of the provider the mapping answered. Asserts it answered one.
KesValueProviderPtr KesMappedProvider(const KesValueProviderPtr &stored, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune);
// Refuses, through decoder.fail(…), a stored provider that an edit could not
// adjust (the scene time): moving or resizing the layer would stop on it.
// True when the provider may be stored in a geometry field.
bool KesAcceptsAdjustableProvider(KesDecoder &decoder, const KesValueProviderPtr &provider, const QString &key);

struct KesFieldRules;

namespace kes_geometry {
// The geometry's rules for a field table (animation/KesFieldTable.h): a changed
// entry must be a value provider ("KesIsValueProvider(provider)"), a mapped
// provider is stored as its copy, providers must be number providers that
// edits can adjust, and every value is written and read with the defaults
// the owner hands to the table (KesDefaultCoding).
const KesFieldRules &fieldRules();
} // namespace kes_geometry
