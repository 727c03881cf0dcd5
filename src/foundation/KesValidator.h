#pragma once
// The walk that checks a document tree. Objects take part through
// KesValidable: each hands its children back to the validator. Objects marked
// KesNoValidation (plain values, references) are accepted without a walk of
// their own. Problems never stop the walk; they are collected as messages,
// each prefixed with the path of the object at fault.
//
// This holds the walk itself (children, the path, recursion, messages); the
// document model adds names, identifiers, namespaces and references.

#include "platform/core/KesObject.h"

#include <QtCore/QStringList>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KesValidator;

class KesValidable {
public:
    virtual ~KesValidable() = default;
    // The object's step of the walk: validates its children through the validator.
    virtual void validateUsingValidator(KesValidator &validator) const = 0;
};

// Marks objects that need no validation of their own.
class KesNoValidation {
public:
    virtual ~KesNoValidation() = default;
};

class KesValidator {
public:
    KesValidator() = default;
    KesValidator(const KesValidator &) = delete;
    KesValidator &operator=(const KesValidator &) = delete;

    // An array validates each element in order; anything else goes to
    // validateChild(child, name) without a name.
    void validateChild(const KesObjectPtr &child);
    // nil and platform numbers are skipped; validable and exempt objects are
    // pushed on the path, and a validable one not met before is asked to
    // validate itself; any other object is reported as an unexpected class.
    void validateChild(const KesObjectPtr &child, const QString &name);

    // Runs the block with the object on top of the path; an object already on
    // the path is reported ("Recursive validation") and the block is not run.
    void pushObjectOnStack(const KesObjectPtr &object, const std::function<void()> &block);

    // Records "path: message" for the object on top of the path.
    void failure(const QString &message);
    void require(bool condition, const QString &message);

    bool isValid() const { return m_errorMessages.isEmpty(); }
    const QStringList &errorMessages() const { return m_errorMessages; }
    const std::vector<KesObjectPtr> &stackOfObjects() const { return m_stack; }
    // The recorded path of the object: its entries' class names joined by "."
    // (empty for an object never pushed).
    QString descriptionOfObject(const KesObject *object) const;

private:
    std::vector<KesObjectPtr> m_stack;
    std::unordered_map<const KesObject *, std::vector<KesObjectPtr>> m_objectsToStacks;
    std::unordered_set<const KesObject *> m_validated;
    QStringList m_errorMessages;
};
