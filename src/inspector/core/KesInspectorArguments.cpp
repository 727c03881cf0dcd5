/*
 * Turns argument names back into pairs of parameter name and type, then narrows the first layer's
 * pairs by those of each further layer.
 */
#include "inspector/core/KesInspectorArguments.h"

#include "animation/KesAttribute.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

std::vector<KesInspectorArgumentPair> KesInspectorArguments::parameterNamesTypesForLayer(const KesLayer &layer)
{
    std::vector<KesInspectorArgumentPair> pairs;
    if (!layer.symbol()) return pairs;
    for (const KesAttributePtr &argument : layer.symbol()->arguments()) {
        // Starts at 0, a type checkedArgumentType refuses, so a type left unset cannot pass for a
        // real one.
        long type = 0;
        const QString name = KesParameter::parameterNameAndType(&type, argument->name());
        const KesInspectorArgumentPair pair{name, type};
        if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
    }
    return pairs;
}

std::vector<KesInspectorArgumentPair> KesInspectorArguments::commonArguments(const std::vector<KesObjectPtr> &objects)
{
    std::vector<KesInspectorArgumentPair> common;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto layer = kes_cast<KesLayer>(objects[i]);
        if (!layer || layer->kind() != KesLayerKind_Symbol) return {};
        const std::vector<KesInspectorArgumentPair> own = parameterNamesTypesForLayer(*layer);
        // Tests the index, not an empty list, because a list already narrowed to nothing must not
        // be refilled by a later layer.
        if (i == 0) {
            common = own;
            continue;
        }
        // Name and type must both match: (Tint, 3) is dropped when the next layer has (Tint, 4).
        std::erase_if(common, [&own](const KesInspectorArgumentPair &pair) { return std::find(own.begin(), own.end(), pair) == own.end(); });
    }
    return common;
}

long KesInspectorArguments::checkedArgumentType(long type, const QString &parameterName)
{
    if (type < 1 || type > 6) KES_FAIL("Unhandled attribute type: %td of parameter: %@", type, parameterName);
    return type;
}
