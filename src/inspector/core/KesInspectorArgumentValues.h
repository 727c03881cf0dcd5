#pragma once
// The values an argument box shows, without a view: for each selected
// instance its own argument when it overrides the symbol scene's value,
// else the symbol scene's default for the parameter (the linked attribute's
// current value; nothing when the scene is gone), and the first argument
// of that name only when no instance gave a value. Also whether
// the arguments header shows its reset button (some instance overrides an
// argument) and its arrow (one instance with arguments).

#include "animation/KesAttribute.h"
#include "editor/KesContext.h"
#include "model/KesLayer.h"

#include <QtCore/QString>
#include <vector>

class KesInspectorArgumentValues {
public:
    // The argument name of the parameter name and type ("argument_color_Tint").
    static QString argumentName(const QString &parameterName, long type);
    // The first argument of the name in the layers' symbols; none is an internal error.
    static KesAttributePtr someAttribute(const KesLayerArray &layers, const QString &argumentName);
    static std::vector<KesAttributePtr> allAttributes(const KesLayerArray &layers, const QString &argumentName, const QString &parameterName,
                                                      const KesContext &context);
    // Every selected instance's arguments are all defaults.
    static bool allDefaults(const KesLayerArray &layers);
    // The arguments of the one selected symbol layer; empty otherwise.
    static std::vector<KesAttributePtr> headerArguments(const KesModelPtr &model);
};
