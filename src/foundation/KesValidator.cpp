#include "foundation/KesValidator.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

void KesValidator::validateChild(const KesObjectPtr &child)
{
    if (const auto array = kes_cast<ns::Array>(child)) {
        for (std::size_t i = 0; i < array->count(); ++i) validateChild(array->objectAtIndex(i));
        return;
    }
    if (kes_isKind<ns::String>(child.get())) {
        validateString(child);
        return;
    }
    validateChild(child, QString());
}

void KesValidator::validateString(const KesObjectPtr &string)
{
    const QString text = static_cast<const ns::String &>(*string).text();
    pushObjectOnStack(string, [&] { defineNamespace([&] { registerName(text); }); });
    finishIfDone();
}

void KesValidator::validateChild(const KesObjectPtr &child, const QString &name)
{
    if (!child || kes_isKind<ns::Number>(child.get())) return;
    const auto *validable = dynamic_cast<const KesValidable *>(child.get());
    if (!validable && !kes_isKind<KesNoValidation>(child.get())) {
        if (name.isEmpty()) failure(KesFormat("Unexpected class passed for validation: %@", child->className()));
        else failure(KesFormat("Unexpected class passed for validation: %@ (%@)", child->className(), name));
        return;
    }
    // A shared object is walked once; later meetings only record its new path.
    const bool pushedBefore = m_objectsToStacks.count(child.get()) != 0;
    // A plain value met again is an immutable value shared by two holders,
    // which the model allows: its second name is not a problem of the tree.
    const bool sharedPlainValue = pushedBefore && !validable;
    pushObjectOnStack(child, [&] {
        if (!name.isEmpty() && !sharedPlainValue) registerName(name);
        if (validable && !pushedBefore) validable->validateUsingValidator(*this);
    });
    finishIfDone();
}

void KesValidator::finishIfDone()
{
    if (m_stack.empty()) finishValidation();
}

void KesValidator::validateChildren(const std::vector<KesObjectPtr> &children, const std::vector<KesObjectPtr> &selectedChildren,
                                    const KesObjectPtr &editedChild)
{
    const auto isChild = [&](const KesObjectPtr &object) {
        return std::any_of(children.begin(), children.end(), [&](const KesObjectPtr &c) { return c.get() == object.get(); });
    };
    for (const auto &child : children) validateChild(child);
    for (const auto &selected : selectedChildren) {
        if (!selected || isChild(selected)) continue;
        validateChild(selected);
        failure(KesFormat("Selected %@ is not a child.", descriptionOfObject(selected.get(), true)));
    }
    if (editedChild && !isChild(editedChild)) {
        validateChild(editedChild);
        failure(KesFormat("Edited %@ is not a child.", descriptionOfObject(editedChild.get(), true)));
    }
}

void KesValidator::pushObjectOnStack(const KesObjectPtr &object, const std::function<void()> &block)
{
    KES_ASSERT(object != nullptr);
    const bool onPath = std::any_of(m_stack.begin(), m_stack.end(), [&](const KesObjectPtr &o) { return o.get() == object.get(); });
    if (onPath) {
        // The path that closes the loop, so the message shows the cycle.
        Path loop = m_stack;
        loop.push_back(object);
        failure(KesFormat("Recursive validation: %@", describePath(loop)));
        return;
    }
    m_stack.push_back(object);
    m_objectsToStacks[object.get()] = m_stack;
    block();
    KES_ASSERT(!m_stack.empty() && m_stack.back().get() == object.get(), "Inconsistent stack.");
    m_stack.pop_back();
}

void KesValidator::registerRedovovID(const KesRedovovIDPtr &redovovID)
{
    if (!redovovID || m_stack.empty()) return;
    const KesObjectPtr &object = m_stack.back();
    const QString key = redovovID->stringRepresentation();
    const auto found = m_redovovIDsToObjects.constFind(key);
    if (found != m_redovovIDsToObjects.constEnd()) {
        if (found->get() != object.get())
            failure(KesFormat("Duplicate Redovov ID %@ with %@", redovovID, descriptionOfObject(found->get(), true)));
        return;
    }
    m_redovovIDsToObjects.insert(key, object);
    m_objectsToRedovovIDs[object.get()].append(redovovID->description());
}

void KesValidator::registerName(const QString &name)
{
    if (m_stack.empty()) return;
    const KesObjectPtr &object = m_stack.back();
    const QString existing = nameOfObject(object.get());
    if (!existing.isEmpty()) {
        failure(KesFormat("Multiple names: %@ and %@", name, existing));
        return;
    }
    m_objectsToNames[object.get()] = {object, name};
    if (!m_registrationNamespace) return;
    NameTable &table = m_namespacesToNamesToObjects[m_registrationNamespace.get()];
    table.nameSpace = m_registrationNamespace;
    const auto holder = table.objects.constFind(name);
    if (holder != table.objects.constEnd()) {
        failure(KesFormat("Conflicting name with %@ in namespace %@", descriptionOfObject(holder->get(), true),
                          descriptionOfObject(m_registrationNamespace.get(), true)));
        return;
    }
    table.objects.insert(name, object);
}

void KesValidator::defineNamespace(const std::function<void()> &block)
{
    KES_ASSERT(!m_stack.empty(), "Inconsistent namespacing.");
    const KesObjectPtr object = m_stack.back();
    NameTable &table = m_namespacesToNamesToObjects[object.get()];
    table.nameSpace = object;
    const KesObjectPtr previous = m_registrationNamespace;
    m_registrationNamespace = object;
    usingNamespace(object, block);
    KES_ASSERT(m_registrationNamespace.get() == object.get(), "Inconsistent namespacing.");
    m_registrationNamespace = previous;
}

KesObjectPtr KesValidator::resolveNamespace(const KesObjectPtr &nameSpace)
{
    const auto *text = dynamic_cast<const ns::String *>(nameSpace.get());
    if (!text) return nameSpace;
    const auto table = m_referencesNamespace ? m_namespacesToNamesToObjects.find(m_referencesNamespace.get()) : m_namespacesToNamesToObjects.end();
    if (table != m_namespacesToNamesToObjects.end())
        if (const auto found = table->second.objects.constFind(text->text()); found != table->second.objects.constEnd()) return *found;
    failure(KesFormat("Namespace %@ doesn\u2019t exists", text->text()));
    return nullptr;
}

void KesValidator::usingNamespace(const KesObjectPtr &nameSpace, const std::function<void()> &block)
{
    const KesObjectPtr resolved = resolveNamespace(nameSpace);
    if (!resolved) return;
    const KesObjectPtr previous = m_referencesNamespace;
    m_referencesNamespace = resolved;
    block();
    KES_ASSERT(m_referencesNamespace.get() == resolved.get(), "Inconsistent namespacing.");
    m_referencesNamespace = previous;
}

void KesValidator::usingRootNamespace(const std::function<void()> &block)
{
    KES_ASSERT(!m_stack.empty(), "Inconsistent namespacing.");
    usingNamespace(m_stack.front(), block);
}

void KesValidator::referenceToName(const QString &name, const std::optional<KesValidationKind> &kind)
{
    if (m_stack.empty()) return;
    const KesObjectPtr &object = m_stack.back();
    auto index = m_referrerIndex.find(object.get());
    if (index == m_referrerIndex.end()) {
        index = m_referrerIndex.emplace(object.get(), m_referrers.size()).first;
        m_referrers.push_back({object, {}});
    }
    Referrer &referrer = m_referrers[index->second];
    auto references = std::find_if(referrer.namespaces.begin(), referrer.namespaces.end(),
                                   [&](const References &r) { return r.nameSpace.get() == m_referencesNamespace.get(); });
    if (references == referrer.namespaces.end()) {
        referrer.namespaces.push_back({m_referencesNamespace, {}});
        references = referrer.namespaces.end() - 1;
    }
    auto entry = std::find_if(references->kinds.begin(), references->kinds.end(), [&](const auto &k) { return k.first == name; });
    if (entry != references->kinds.end()) entry->second = kind; // a later reference replaces the kind
    else references->kinds.emplace_back(name, kind);
}

void KesValidator::finishValidation()
{
    // Pushed on the then empty stack, each referring object is its own path.
    const std::vector<Referrer> referrers = m_referrers;
    for (const Referrer &referrer : referrers) {
        pushObjectOnStack(referrer.object, [&] {
            for (const References &references : referrer.namespaces)
                for (const auto &[name, kind] : references.kinds) validateReference(name, references.nameSpace, kind);
        });
    }
}

bool KesValidator::validateReference(const QString &name, const KesObjectPtr &nameSpace, const std::optional<KesValidationKind> &kind)
{
    const auto table = nameSpace ? m_namespacesToNamesToObjects.find(nameSpace.get()) : m_namespacesToNamesToObjects.end();
    KesObjectPtr target;
    if (table != m_namespacesToNamesToObjects.end()) target = table->second.objects.value(name);
    if (!target) {
        failure(KesFormat("Reference '%@' to nonexisting %@ in namespace %@", name, kind ? kind->name : QStringLiteral("(null)"),
                          descriptionOfObject(nameSpace.get(), true)));
        return false;
    }
    if (!kind) return false;
    KES_ASSERT(static_cast<bool>(kind->matches), "Unexpected kind: %@", kind->name);
    if (!kind->matches(target.get())) failure(KesFormat("Reference '%@' to %@ in namespace %@", name, kind->name, descriptionOfObject(nameSpace.get(), true)));
    return true;
}

void KesValidator::failure(const QString &message)
{
    const QString path = m_stack.empty() ? QString() : descriptionOfObject(m_stack.back().get());
    m_errorMessages.append(KesFormat("%@: %@", path, message));
}

void KesValidator::require(bool condition, const QString &message)
{
    if (!condition) failure(KesFormat("Requirement: %@", message));
}

QString KesValidator::nameOfObject(const KesObject *object) const
{
    const auto found = m_objectsToNames.find(object);
    return found == m_objectsToNames.end() ? QString() : found->second.second;
}

const KesValidator::Path *KesValidator::recordedPath(const KesObject *object) const
{
    const auto found = m_objectsToStacks.find(object);
    return found == m_objectsToStacks.end() ? nullptr : &found->second;
}

KesValidator::Path KesValidator::shorterStackForCurrentObject(const Path &path) const
{
    Path remaining = path;
    if (remaining.size() < 2) return remaining;
    for (const KesObjectPtr &current : m_stack) {
        if (remaining.size() < 2) break;
        if (remaining.front().get() == current.get()) remaining.erase(remaining.begin());
    }
    return remaining;
}

QString KesValidator::describePath(const Path &path) const
{
    QStringList entries;
    for (const auto &o : path) {
        const QString name = nameOfObject(o.get());
        entries.append(name.isEmpty() ? o->className() : KesFormat("%@\"%@\"", o->className(), name));
    }
    return entries.join(QLatin1Char('.'));
}

QString KesValidator::descriptionOfObject(const KesObject *object, bool shorten) const
{
    const Path *path = recordedPath(object);
    if (!path) return QString();
    return describePath(shorten ? shorterStackForCurrentObject(*path) : *path);
}

QString KesValidator::infoAboutObject(const KesObject *object) const
{
    QString out = KesFormat("%@:\n", descriptionOfObject(object));
    out += KesFormat("  name: %@\n", nameOfObject(object));
    const auto ids = m_objectsToRedovovIDs.find(object);
    out += KesFormat("  redovovID: %@\n", ids == m_objectsToRedovovIDs.end() ? QString() : ids->second.join(QStringLiteral(", ")));
    out += QStringLiteral("  children:\n");
    for (const auto &[child, path] : m_objectsToStacks) {
        if (child == object) continue;
        const bool passes = std::any_of(path.begin(), path.end(), [&](const KesObjectPtr &o) { return o.get() == object; });
        if (passes) out += KesFormat("    '%@' as %@\n", nameOfObject(child), path.back()->className());
    }
    out += QStringLiteral("  references:\n");
    if (const auto index = m_referrerIndex.find(object); index != m_referrerIndex.end()) {
        for (const References &references : m_referrers[index->second].namespaces) {
            const QString namespaceName = references.nameSpace ? nameOfObject(references.nameSpace.get()) : QString();
            const QString prefix = namespaceName.isEmpty() ? QString() : KesFormat("'%@", namespaceName);
            for (const auto &[name, kind] : references.kinds)
                out += KesFormat("    %@'%@' as %@\n", prefix, name, kind ? kind->name : QStringLiteral("(null)"));
        }
    }
    return out;
}
