#pragma once
// What the checks and the evaluator ask of the world outside the tree:
// variables, functions and properties. The language never looks a name up
// by itself.

#include "language/LLNode.h"

#include <optional>
#include <vector>

// "Number", "String", … "Unknown"; "!ErrorType!" for 1 and unknown values.
QString LLTypeName(long type);
// "a Number", "an Image": the name with its article, as messages quote it.
QString LLTypeNameWithArticle(long type);

class LLContext : public KesObject {
public:
    virtual KesObjectPtr valueForVariable(const QString &name) const = 0;
    virtual LLType typeForVariable(const QString &name) const = 0;
    virtual bool hasVariable(const QString &name) const = 0;
    virtual bool hasFunction(const QString &identifier) const = 0;
    // nothing for an unknown function
    virtual std::optional<std::vector<LLType>> argumentTypesForFunction(const QString &identifier) const = 0;
    // LLTypeUnknown for an unknown function
    virtual LLType typeForFunction(const QString &identifier) const = 0;
    virtual KesObjectPtr valueForFunction(const QString &identifier, const std::vector<KesObjectPtr> &arguments) const = 0;
    // The record (a KesLanguageFunction) of the function that valueForFunction
    // calls for the identifier, for a checked tree to resolve its calls once;
    // nullptr where the context keeps no records (its calls go by name).
    virtual KesObjectPtr functionRecordForIdentifier(const QString &identifier) const { (void)identifier; return nullptr; }
    virtual bool hasProperty(const QString &name, LLType type) const = 0;
    virtual LLType typeOfProperty(const QString &name, LLType type) const = 0;
    virtual KesObjectPtr valueOfProperty(const QString &name, const KesObjectPtr &value, LLType type) const = 0;
    // A null string when there is nothing to suggest.
    virtual QString closestAvailableVariableIdentifierForIdentifier(const QString &name) const = 0;
    virtual QString closestAvailableFunctionIdentifierForIdentifier(const QString &name) const = 0;
};
