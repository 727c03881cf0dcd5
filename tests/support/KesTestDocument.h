#pragma once
// Small real documents for the suites from the model upward: layers of a
// kind by name, with numeric attributes and sublayers; rectangles and
// groups; instances of a symbol scene; scenes by name, layers and frame; models of scenes and events;
// attribute dictionaries of changes or numbers; and the double a stored
// number holds. The layers carry the defaults of their kind, as new layers
// do, plus exactly the attributes given, so a test states only what it
// relies on:
//
//     using namespace kes_test_document;
//     const KesModelPtr doc = model({scene("Home", {rect("Title"), group("Card", {rect("Photo")}, {{"left", 10}})})});
//
// Suites whose documents need another default (a smaller frame, a sized
// rectangle) say so in a one-line helper of their own built on these.

#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/geometry/CGGeometry.h"

#include <initializer_list>
#include <utility>
#include <vector>

class KesAttribute;

namespace kes_test_document {

using Numbers = std::initializer_list<std::pair<const char *, double>>;
using Changes = std::initializer_list<std::pair<const char *, KesObjectPtr>>;

// An attribute dictionary of the values, by attribute name.
ns::DictionaryPtr changes(Changes pairs);
// An attribute dictionary of the numbers as stored numbers; null when there are none.
ns::DictionaryPtr numbers(Numbers pairs);

KesLayerPtr layer(KesLayerKind kind, const char *name, KesLayerArray sublayers = {});
KesLayerPtr layer(KesLayerKind kind, const char *name, Numbers numbers, KesLayerArray sublayers = {});
KesLayerPtr rect(const char *name, KesLayerArray sublayers = {});
KesLayerPtr group(const char *name, KesLayerArray sublayers, Numbers numbers = {});

// An instance of the symbol scene whose arguments are the scene's defaults
// (its linked attributes' current values) except the overrides (argument
// name → value); the numbers as for `layer`.
KesLayerPtr symbolInstance(const KesScenePtr &symbolScene, const char *name, std::vector<std::pair<QString, KesObjectPtr>> overrides = {},
                           Numbers numbers = {});

// A scene of the frame; the default is a phone screen at the origin.
KesScenePtr scene(const char *name, KesLayerArray layers = {}, cg::Rect frame = cg::Rect(0, 0, 320, 480));
KesModelPtr model(KesSceneArray scenes, KesModelEventSourceArray events = {});

// The double of a stored number; NaN for anything else (and for nothing).
double numberOf(const KesObjectPtr &value);
// The double an attribute's value holds.
double numberOf(const std::shared_ptr<const KesAttribute> &attribute);
// The double of the layer's attribute of that name.
double numberOf(const KesLayerPtr &layer, const char *attribute);

} // namespace kes_test_document
