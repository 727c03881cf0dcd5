#pragma once
// The walk that checks a document tree. Objects take part through
// KesValidable: each registers its name and identifier, opens its namespace,
// hands its children back to the validator and records its references by
// name. Objects marked KesNoValidation (plain values) are accepted without a
// walk of their own. Problems never stop the walk; they are collected as
// messages, each prefixed with the path of the object at fault. References are
// resolved when the outermost push returns (finishValidation).
//
// Only misuse of the validator itself (an unbalanced stack or namespace, a
// kind that is neither a class nor a protocol) is a broken invariant.

#include "foundation/KesIDHasher.h"
#include "foundation/KesUniversalID.h"
#include "platform/core/KesObject.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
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

// What a reference by name expects: objects of a class (or a subclass) or
// objects adopting a protocol, tested by kind.
struct KesValidationKind {
    enum class Type { Class, Protocol };
    Type type = Type::Class;
    QString name;
    std::function<bool(const KesObject *)> matches; // empty: neither class nor protocol

    template <class T>
    static KesValidationKind ofClass(const QString &name)
    {
        return {Type::Class, name, [](const KesObject *o) { return dynamic_cast<const T *>(o) != nullptr; }};
    }
    template <class T>
    static KesValidationKind ofProtocol(const QString &name)
    {
        return {Type::Protocol, name, [](const KesObject *o) { return dynamic_cast<const T *>(o) != nullptr; }};
    }
};

class KesValidator {
public:
    KesValidator() = default;
    KesValidator(const KesValidator &) = delete;
    KesValidator &operator=(const KesValidator &) = delete;

    // An array validates each element in order; a string opens a namespace of
    // its own in which it registers itself under its text; anything else goes
    // to validateChild(child, name) without a name.
    void validateChild(const KesObjectPtr &child);
    // nil and platform numbers are skipped; validable and exempt objects are
    // pushed on the path, their name (when not empty) registered, and a
    // validable one not met before is asked to validate itself; any other
    // object is reported as an unexpected class. When the stack is empty
    // again, the stored references are resolved.
    void validateChild(const KesObjectPtr &child, const QString &name);
    // The children in order, then each selected object and the edited object
    // that is not one of them (by identity), which are validated too and
    // reported as not being children.
    void validateChildren(const std::vector<KesObjectPtr> &children, const std::vector<KesObjectPtr> &selectedChildren,
                          const KesObjectPtr &editedChild);

    // Runs the block with the object on top of the path; an object already on
    // the path is reported ("Recursive validation") and the block is not run.
    void pushObjectOnStack(const KesObjectPtr &object, const std::function<void()> &block);

    // For the object on top of the path.
    void registerRedovovID(const KesRedovovIDPtr &redovovID);
    void registerName(const QString &name);
    // Makes the object on top of the path a namespace: names registered while
    // the block runs are entered there, and references resolve in it.
    void defineNamespace(const std::function<void()> &block);
    // References made while the block runs are resolved in the namespace (a
    // string names an object registered in the current references namespace).
    void usingNamespace(const KesObjectPtr &nameSpace, const std::function<void()> &block);
    void usingRootNamespace(const std::function<void()> &block);
    // Records that the object on top of the path refers to a name of a kind in
    // the current references namespace (nothing: the name must merely exist).
    void referenceToName(const QString &name, const std::optional<KesValidationKind> &kind);
    // Resolves every stored reference (run when the walk ends).
    void finishValidation();
    bool validateReference(const QString &name, const KesObjectPtr &nameSpace, const std::optional<KesValidationKind> &kind);

    // Records "path: message" for the object on top of the path.
    void failure(const QString &message);
    void require(bool condition, const QString &message);

    bool isValid() const { return m_errorMessages.isEmpty(); }
    const QStringList &errorMessages() const { return m_errorMessages; }
    const std::vector<KesObjectPtr> &stackOfObjects() const { return m_stack; }
    const KesObjectPtr &currentRegistrationNamespace() const { return m_registrationNamespace; }
    const KesObjectPtr &currentReferencesNamespace() const { return m_referencesNamespace; }
    void setCurrentRegistrationNamespace(KesObjectPtr nameSpace) { m_registrationNamespace = std::move(nameSpace); }
    void setCurrentReferencesNamespace(KesObjectPtr nameSpace) { m_referencesNamespace = std::move(nameSpace); }
    // The name the object registered (empty when none).
    QString nameOfObject(const KesObject *object) const;

    // The recorded path of the object: its entries as class"name" (or the
    // class alone) joined by "."; when shortening, without the leading
    // entries it shares with the current path. Empty for an object never pushed.
    QString descriptionOfObject(const KesObject *object, bool shorten = false) const;
    // A dump of what the validator knows of the object, for debugging.
    QString infoAboutObject(const KesObject *object) const;

private:
    using Path = std::vector<KesObjectPtr>;
    // One step of a recorded path: the object and the step below it. Steps
    // are only ever added, so the path an object was pushed with stays as it
    // was when its holders are pushed again along other paths, and recording
    // a path costs one step rather than a copy of the stack.
    struct PathStep {
        KesObjectPtr object;
        std::uint32_t below;
    };
    static constexpr std::uint32_t kNoStep = UINT32_MAX;
    // What the walk knows of an object it pushed.
    struct Record {
        std::uint32_t lastStep = kNoStep;
        QString name;
        // The identifiers it registered, for infoAboutObject: objects have one.
        KesRedovovIDPtr redovovID;
        std::vector<KesRedovovIDPtr> moreRedovovIDs;
    };
    struct References {
        KesObjectPtr nameSpace;
        std::vector<std::pair<QString, std::optional<KesValidationKind>>> kinds; // in the order first recorded
    };
    struct Referrer {
        KesObjectPtr object;
        std::vector<References> namespaces;
    };
    struct NameTable {
        KesObjectPtr nameSpace;
        QHash<QString, KesObjectPtr> objects;
    };

    template <class Block>
    void withObjectOnStack(const KesObjectPtr &object, Block &&block);
    template <class Block>
    void withNamespaceDefined(Block &&block);
    template <class Block>
    void withNamespaceUsed(const KesObjectPtr &nameSpace, Block &&block);
    std::vector<const KesObject *> recordedPath(const KesObject *object) const;
    std::vector<const KesObject *> shorterStackForCurrentObject(std::vector<const KesObject *> remaining) const;
    QString describePath(const std::vector<const KesObject *> &path) const;
    KesObjectPtr resolveNamespace(const KesObjectPtr &nameSpace);
    void validateString(const KesObjectPtr &string);
    void finishIfDone();

    Path m_stack;
    std::vector<PathStep> m_steps;
    std::uint32_t m_topStep = kNoStep;
    std::unordered_map<const KesObject *, Record> m_records;
    KesObjectPtr m_registrationNamespace;
    KesObjectPtr m_referencesNamespace;
    std::unordered_map<const KesObject *, NameTable> m_namespacesToNamesToObjects;
    std::vector<Referrer> m_referrers;
    std::unordered_map<const KesObject *, std::size_t> m_referrerIndex;
    std::unordered_map<KesID, KesObjectPtr, KesIDHasher, KesIDEqual> m_redovovIDsToObjects; // equal identifiers, one entry
    QStringList m_errorMessages;
};
