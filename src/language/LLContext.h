#pragma once
// What the checks and the evaluator ask of the world outside the tree:
// variables, functions and properties. The language never looks a name up
// by itself.

#include "language/LLNode.h"

#include <cstdint>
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
    // A variable that is a number held in place: the address of its double,
    // which always holds what LLDoubleValue(valueForVariable(name)) gives,
    // and stays so until variablesGeneration() changes; nullptr for any
    // other variable. A checked tree reads such a variable from its slot
    // instead of asking for its value at every evaluation.
    virtual const double *numberSlotForVariable(const QString &name) const { (void)name; return nullptr; }
    // The same for a property of a variable (variable.property) whose value
    // is a double number held in place: valueOfProperty(property,
    // valueForVariable(variable), its type) answers a double number of what
    // the slot holds until variablesGeneration() changes; nullptr otherwise.
    virtual const double *numberSlotForPropertyOfVariable(const QString &property, const QString &variable) const
    {
        (void)property;
        (void)variable;
        return nullptr;
    }
    // Changes whenever a slot the context answered may no longer be the
    // variable's (a variable added, removed or standing for another value):
    // a tree checked before asks for its slots again, and evaluates its
    // variables by name while any of them has none.
    virtual std::uint64_t variablesGeneration() const { return 0; }
    virtual bool hasProperty(const QString &name, LLType type) const = 0;
    virtual LLType typeOfProperty(const QString &name, LLType type) const = 0;
    virtual KesObjectPtr valueOfProperty(const QString &name, const KesObjectPtr &value, LLType type) const = 0;
    // A null string when there is nothing to suggest.
    virtual QString closestAvailableVariableIdentifierForIdentifier(const QString &name) const = 0;
    virtual QString closestAvailableFunctionIdentifierForIdentifier(const QString &name) const = 0;
};
