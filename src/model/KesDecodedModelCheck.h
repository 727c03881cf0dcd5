#pragma once
// The checks a decoded model goes through, made cheap for the models of one
// history: consecutive versions share all but a few scenes and layers, so
// what depends on one immutable scene or layer alone is worked out once per
// object and reused by every model that holds it; what joins the scenes of a
// model is compared on pointers and identifier bytes.
//
// Both questions answer "surely" or "not known". Only "surely" skips work: a
// model for which either answers false goes through the full checks
// (KesModel+Coding.cpp), so a damaged model gets exactly the messages and
// validation reports it always got. The memo of an object lives beside it
// in a per-thread table, tied to the object by a weak reference: it never
// keeps a model alive and is never reused for another object.

#include "foundation/KesUniversalID.h"
#include "model/KesModel.h"

#include <optional>
#include <vector>

class KesAxisLayout;

class KesDecodedModelCheck {
public:
    struct Verdict {
        // The scenes surely keep every invariant that decoding refuses a
        // model for (names and identifiers, one layer per place, one layout
        // per layer, what an evaluation context needs).
        bool keepsInvariants = false;
        // With the selections sound too, a whole-model KesValidator walk
        // would surely report nothing.
        bool passesValidation = false;
    };
    static Verdict verdictForParts(const KesModel::Parts &parts);

    // The value providers of the layer's attributes in the order
    // KesLayer::visitAttributes hands them (nil for a field without one),
    // as a check of the layer on this thread recorded them while it read
    // the values; nil when none did (a layer checked by the validator's
    // walk, or one whose visit lists descriptors). The layer is immutable,
    // so they stay what a visit would collect while it lives. With them,
    // whether every one of them is a plain value (isKesValue), as the check
    // asked each.
    static const std::vector<const KesValueProvider *> *recordedProvidersOfLayer(const KesLayer &layer, bool *allPlainValues = nullptr);
    // Whether every value provider of the layer's attributes is a plain
    // value (isKesValue), as a check of the layer on this thread found;
    // nothing when none checked it.
    static std::optional<bool> knownPlainValuesOfLayer(const KesLayer &layer);

    // The scenes of the last model whose check on this thread found them
    // keeping every invariant, until taken; nothing when none or one of
    // them is gone.
    static std::optional<KesSceneArray> scenesKeepingInvariants();
    // What that check learnt of them, for checks of later scenes beside
    // them (a merge beside an ancestor read from the file), taken once: the
    // identifier of every layer (sorted by its bytes), every axis layout
    // (sorted) and, per scene, whether a layer's values may read others.
    // Nothing when the scenes are gone or not those of the check.
    struct ScenesKeepingInvariants {
        std::vector<KesID> identifiers;
        std::vector<const KesAxisLayout *> layouts;
        std::vector<bool> layersMayRead;
    };
    static std::optional<ScenesKeepingInvariants> takeScenesKeepingInvariants(const KesSceneArray &scenes);
};
