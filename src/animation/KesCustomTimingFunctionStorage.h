#pragma once
// The user's saved custom curves, kept in the user default
// "KesCustomFunctions" as an array of raw definitions
// {"label": text, "cp1": [x, y], "cp2": [x, y]} in the user's order. Nothing
// is kept in memory: every read goes to the defaults, every change writes the
// whole list. Within the store a missing and an empty label are the same
// label, so a curve saved without one reads back without one and is never
// stored twice.

#include "animation/KesTimingFunction_Custom.h"

#include <vector>

class KesObject;

class KesCustomTimingFunctionStorage {
public:
    static KesCustomTimingFunctionStorage &shared();

    static QString keyForFunctions() { return QStringLiteral("KesCustomFunctions"); }

    // The stored curves in order, each once; malformed entries are skipped.
    std::vector<KesTimingFunction_CustomPtr> functions() const;
    // Appends the curves not yet stored and answers how many were added.
    long storeFunctions(const std::vector<KesTimingFunction_CustomPtr> &functions);
    // Removes the stored curve equal to the given one; answers whether one was removed.
    bool deleteFunction(const KesTimingFunction_CustomPtr &function);

    void setFunctions(const std::vector<KesTimingFunction_CustomPtr> &functions);
    std::vector<KesTimingFunction_CustomPtr> mutableFunctions() const;

    // A curve from one raw definition, or nullptr when the entry is malformed.
    static KesTimingFunction_CustomPtr functionFromRawDefinition(const KesObject *definition);
    static std::shared_ptr<const KesObject> rawDefinitionForFunction(const KesTimingFunction_Custom &function);
    // Equality within the store: points within 1e-4, missing label = empty label.
    static bool isStoredAlike(const KesTimingFunction_Custom &a, const KesTimingFunction_Custom &b);
};
