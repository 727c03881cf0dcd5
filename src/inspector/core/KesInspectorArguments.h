#pragma once
// Which symbol arguments the inspector shows for a selection: the pairs of
// parameter name and value type (1 number, 2 string, 3 colour, 4 gradient,
// 5 shadow, 6 image) that every inspected Symbol layer's symbol has, in the
// first layer's order. Anything but Symbol layers shows none. An argument
// of another type is an internal error.

#include "model/KesLayer.h"

#include <QtCore/QString>
#include <utility>
#include <vector>

using KesInspectorArgumentPair = std::pair<QString, long>;

class KesInspectorArguments {
public:
    // One pair per argument of the layer's symbol, in order.
    static std::vector<KesInspectorArgumentPair> parameterNamesTypesForLayer(const KesLayer &layer);
    // The pairs all the objects share; none unless every object is a Symbol layer.
    static std::vector<KesInspectorArgumentPair> commonArguments(const std::vector<KesObjectPtr> &objects);
    // The type of an argument box; a type outside 1 to 6 fails.
    static long checkedArgumentType(long type, const QString &parameterName);
};
