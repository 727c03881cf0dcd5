/*
 * Walks a tree of objects depth first and collects error messages about names, identifiers,
 * nesting and references. The stack of objects being visited drives everything: names, identifiers
 * and references are booked to its top object, and each message is prefixed with its path. Names
 * are entered in the registration namespace and references are noted against the references
 * namespace, two settings that are switched for the length of a block and then restored.
 * References are only stored during the walk and looked up once the stack is empty, so an object
 * may refer to a name that is registered later.
 */
#include "foundation/KesValidator.h"

#include "foundation/KesIDHasher.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

namespace {

// The longest path the walk descends: a stored document never nests deeper
// (its reader stops at 512 levels), and each step costs the walk a few
// frames of the thread's stack, so a tree built deeper in memory is
// reported instead of overflowing it.
constexpr std::size_t kDeepestPath = 512;

// What the walk needs to know of an object's class.
enum KindBits : std::uint8_t {
    IsArray = 1,
    IsString = 2,
    IsNumber = 4,
    IsValidable = 8,
    IsExempt = 16,
};

// The bits combine, because a class can be of several kinds: one that is both validable and exempt
// gives 8 + 16 = 24. Only the kind of the object is tested, never its contents.
std::uint8_t findKindBits(const KesObject &object)
{
    std::uint8_t bits = 0;
    if (kes_isKind<ns::Array>(&object)) bits |= IsArray;
    if (kes_isKind<ns::String>(&object)) bits |= IsString;
    if (kes_isKind<ns::Number>(&object)) bits |= IsNumber;
    if (kes_isKind<KesValidable>(&object)) bits |= IsValidable;
    if (kes_isKind<KesNoValidation>(&object)) bits |= IsExempt;
    return bits;
}

std::uint8_t kindBitsOf(const KesObject &object) { return KesClassFacts<std::uint8_t, findKindBits>(object); }

} // namespace

// Arrays are unfolded in place, nested ones too, and are never pushed, so they do not show up in
// paths. A null child has no bits set and falls through to the overload below, which ignores it.
void KesValidator::validateChild(const KesObjectPtr &child)
{
    const std::uint8_t bits = child ? kindBitsOf(*child) : 0;
    if (bits & IsArray) {
        const auto &array = static_cast<const ns::Array &>(*child);
        for (std::size_t i = 0; i < array.count(); ++i) validateChild(array.objectAtIndex(i));
        return;
    }
    if (bits & IsString) {
        validateString(child);
        return;
    }
    validateChild(child, QString());
}

void KesValidator::validateString(const KesObjectPtr &string)
{
    const QString text = static_cast<const ns::String &>(*string).text();
    withObjectOnStack(string, [&] { withNamespaceDefined([&] { registerName(text); }); });
    finishIfDone();
}

void KesValidator::validateChild(const KesObjectPtr &child, const QString &name)
{
    if (!child) return;
    const std::uint8_t bits = kindBitsOf(*child);
    if (bits & IsNumber) return;
    const bool validable = bits & IsValidable;
    if (!validable && !(bits & IsExempt)) {
        if (name.isEmpty()) failure(KesFormat("Unexpected class passed for validation: %@", child->className()));
        else failure(KesFormat("Unexpected class passed for validation: %@ (%@)", child->className(), name));
        return;
    }
    // A shared object is walked once; later meetings only record its new path.
    const bool pushedBefore = m_records.count(child.get()) != 0;
    // A plain value met again is an immutable value shared by two holders,
    // which the model allows: its second name is not a problem of the tree.
    const bool sharedPlainValue = pushedBefore && !validable;
    // Counts the objects already on the path: with 512 there, a new validable child would be the
    // 513th and is reported instead of entered. Objects met before and plain values pass, since
    // the walk does not descend into them.
    if (validable && !pushedBefore && m_stack.size() >= kDeepestPath) {
        failure(KesFormat("The tree nests deeper than %lu levels at %@; what lies below is not validated.", static_cast<unsigned long>(kDeepestPath),
                          child->className()));
        return;
    }
    // An object met before is pushed all the same, because the push is what records its new path
    // and what detects a cycle.
    withObjectOnStack(child, [&] {
        // The name is registered before the children are walked, so messages from below already
        // show it in their paths. It also lands in the surrounding namespace, even if the object
        // goes on to open one of its own.
        if (!name.isEmpty() && !sharedPlainValue) registerName(name);
        if (validable && !pushedBefore) dynamic_cast<const KesValidable &>(*child).validateUsingValidator(*this);
    });
    finishIfDone();
}

// Called after a push has been undone, so the stack is empty only when the outermost object is
// done; nested calls find their holders still on it and do nothing.
void KesValidator::finishIfDone()
{
    if (m_stack.empty()) finishValidation();
}

// Membership is decided by identity, so an equal copy of a child still counts as a stranger. Null
// entries in the selection and a null edited child are ignored.
void KesValidator::validateChildren(const std::vector<KesObjectPtr> &children, const std::vector<KesObjectPtr> &selectedChildren,
                                    const KesObjectPtr &editedChild)
{
    const auto isChild = [&](const KesObjectPtr &object) {
        return std::any_of(children.begin(), children.end(), [&](const KesObjectPtr &c) { return c.get() == object.get(); });
    };
    for (const auto &child : children) validateChild(child);
    for (const auto &selected : selectedChildren) {
        if (!selected || isChild(selected)) continue;
        // Validated before the message is built: the push records a path, and without one
        // descriptionOfObject would give an empty text for an object not met before.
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
    withObjectOnStack(object, block);
}

// Each push appends a step that links to the step below it, so the steps form a tree whose
// branches outlive the stack. Pushing A, then B, popping B and pushing C gives step 0 for A, and
// steps 1 and 2 for B and C, both linked to 0; C then reads back as A.C. The block must leave the
// stack as it found it.
template <class Block>
void KesValidator::withObjectOnStack(const KesObjectPtr &object, Block &&block)
{
    KES_ASSERT(object != nullptr);
    // Compares identity along the current path only, so an object shared by two branches is no
    // cycle.
    const bool onPath = std::any_of(m_stack.begin(), m_stack.end(), [&](const KesObjectPtr &o) { return o.get() == object.get(); });
    if (onPath) {
        // The path that closes the loop, so the message shows the cycle.
        std::vector<const KesObject *> loop;
        loop.reserve(m_stack.size() + 1);
        for (const KesObjectPtr &o : m_stack) loop.push_back(o.get());
        // The repeated object is added at the end: with A and B on the path, meeting A again is
        // reported as A.B.A.
        loop.push_back(object.get());
        failure(KesFormat("Recursive validation: %@", describePath(loop)));
        return;
    }
    if (m_steps.empty()) m_steps.reserve(64); // a layer's own walk
    const std::uint32_t below = m_topStep;
    // The index kNoStep marks the bottom of a path, so no real step may ever get it.
    KES_ASSERT(m_steps.size() < kNoStep, "Too many objects pushed.");
    m_topStep = static_cast<std::uint32_t>(m_steps.size());
    m_steps.push_back({object, below});
    m_stack.push_back(object);
    // Overwritten by each push, so an object is described by the path it was pushed with last.
    m_records[object.get()].lastStep = m_topStep;
    block();
    KES_ASSERT(!m_stack.empty() && m_stack.back().get() == object.get(), "Inconsistent stack.");
    // Only the stack and the top index go back; the step stays in m_steps because the record still
    // points to it.
    m_stack.pop_back();
    m_topStep = below;
}

// The first object to register an identifier keeps the entry. If A and then B register the same
// one, B is reported and a later C is again compared with A, while A may repeat its own without a
// message. Without an identifier or an object on the path nothing happens.
void KesValidator::registerRedovovID(const KesRedovovIDPtr &redovovID)
{
    if (!redovovID || m_stack.empty()) return;
    const KesObjectPtr &object = m_stack.back();
    const auto [found, added] = m_redovovIDsToObjects.try_emplace(redovovID->id(), object);
    if (!added) {
        if (found->second.get() != object.get())
            failure(KesFormat("Duplicate Redovov ID %@ with %@", redovovID, descriptionOfObject(found->second.get(), true)));
        return;
    }
    // Reached only by identifiers not seen before. A second, different identifier on the same
    // object is kept, not reported.
    Record &record = m_records[object.get()];
    if (!record.redovovID) record.redovovID = redovovID;
    else record.moreRedovovIDs.push_back(redovovID);
}

// An object takes one non-empty name; a second is reported even if it is the same text, and the
// first stays.
void KesValidator::registerName(const QString &name)
{
    if (m_stack.empty()) return;
    const KesObjectPtr &object = m_stack.back();
    Record &record = m_records[object.get()];
    if (!record.name.isEmpty()) {
        failure(KesFormat("Multiple names: %@ and %@", name, record.name));
        return;
    }
    // Set before the conflict check, so an object whose name is taken still shows it in paths. The
    // table keeps the first holder: if X and then Y register "Box" in one namespace, a reference
    // to "Box" finds X.
    record.name = name;
    // Without a registration namespace the name serves only for descriptions, and no reference can
    // find it.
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

void KesValidator::defineNamespace(const std::function<void()> &block) { withNamespaceDefined(block); }

template <class Block>
void KesValidator::withNamespaceDefined(Block &&block)
{
    KES_ASSERT(!m_stack.empty(), "Inconsistent namespacing.");
    // A copy, not a reference: pushes made by the block can reallocate m_stack.
    const KesObjectPtr object = m_stack.back();
    NameTable &table = m_namespacesToNamesToObjects[object.get()];
    table.nameSpace = object;
    const KesObjectPtr previous = m_registrationNamespace;
    m_registrationNamespace = object;
    withNamespaceUsed(object, block);
    KES_ASSERT(m_registrationNamespace.get() == object.get(), "Inconsistent namespacing.");
    m_registrationNamespace = previous;
}

// An object that is not a string stands for itself, and null comes back as null without a message.
// A string is looked up only in the current references namespace, not in any outer one.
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

void KesValidator::usingNamespace(const KesObjectPtr &nameSpace, const std::function<void()> &block) { withNamespaceUsed(nameSpace, block); }

// If the namespace cannot be resolved, the block is skipped, along with whatever it would have
// checked. The registration namespace is left alone, so names registered inside still go where
// they went before.
template <class Block>
void KesValidator::withNamespaceUsed(const KesObjectPtr &nameSpace, Block &&block)
{
    // Resolved before the switch, so a string is looked up in the outer namespace. Nested uses
    // thus go down one level at a time: "B" inside "A" means the B registered in A's table.
    const KesObjectPtr resolved = resolveNamespace(nameSpace);
    if (!resolved) return;
    const KesObjectPtr previous = m_referencesNamespace;
    m_referencesNamespace = resolved;
    block();
    KES_ASSERT(m_referencesNamespace.get() == resolved.get(), "Inconsistent namespacing.");
    m_referencesNamespace = previous;
}

// The root is the bottom of the current stack, so when a subtree is validated by itself its top
// object takes that role.
void KesValidator::usingRootNamespace(const std::function<void()> &block)
{
    KES_ASSERT(!m_stack.empty(), "Inconsistent namespacing.");
    usingNamespace(m_stack.front(), block);
}

// Groups references by referring object, then by namespace, then by name. Repeating a name in one
// namespace keeps its place but takes the newer kind, so "Box" first with a kind and then without
// one is checked for existence only. A null references namespace is stored as it is and leads to a
// message at the end.
void KesValidator::referenceToName(const QString &name, const std::optional<KesValidationKind> &kind)
{
    if (m_stack.empty()) return;
    const KesObjectPtr &object = m_stack.back();
    auto index = m_referrerIndex.find(object.get());
    if (index == m_referrerIndex.end()) {
        // The size before the push_back is the index the new entry will get. An index stays valid
        // when m_referrers grows, where a pointer to an entry would not.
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
        withObjectOnStack(referrer.object, [&] {
            for (const References &references : referrer.namespaces)
                for (const auto &[name, kind] : references.kinds) validateReference(name, references.nameSpace, kind);
        });
    }
}

// The result says that a target was found and its kind tested, not that the kind fits: a mismatch
// adds a message and still returns true. Without a kind an existing target gives false and no
// message.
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

// Only records the message; it neither throws nor unwinds, so a caller that must not go on has to
// return by itself. With an empty stack the path before the colon is empty.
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
    const auto found = m_records.find(object);
    return found == m_records.end() ? QString() : found->second.name;
}

// Follows the links from the object's last step down to the bottom, which yields the object first
// and the root last, hence the reversal.
std::vector<const KesObject *> KesValidator::recordedPath(const KesObject *object) const
{
    std::vector<const KesObject *> path;
    const auto found = m_records.find(object);
    if (found == m_records.end()) return path;
    for (std::uint32_t step = found->second.lastStep; step != kNoStep; step = m_steps[step].below) path.push_back(m_steps[step].object.get());
    std::reverse(path.begin(), path.end());
    return path;
}

// Drops leading entries as they turn up on the current stack: A, B, C seen from A, B, D becomes C.
// Stack entries that do not match are passed over, and the last entry always remains, so the
// result is not empty unless the input was.
std::vector<const KesObject *> KesValidator::shorterStackForCurrentObject(std::vector<const KesObject *> remaining) const
{
    if (remaining.size() < 2) return remaining;
    for (const KesObjectPtr &current : m_stack) {
        if (remaining.size() < 2) break;
        if (remaining.front() == current.get()) remaining.erase(remaining.begin());
    }
    return remaining;
}

QString KesValidator::describePath(const std::vector<const KesObject *> &path) const
{
    QStringList entries;
    for (const KesObject *o : path) {
        const QString name = nameOfObject(o);
        entries.append(name.isEmpty() ? o->className() : KesFormat("%@\"%@\"", o->className(), name));
    }
    return entries.join(QLatin1Char('.'));
}

// Accepts null, which has no record and so gives an empty text; validateReference relies on this
// when there is no namespace.
QString KesValidator::descriptionOfObject(const KesObject *object, bool shorten) const
{
    std::vector<const KesObject *> path = recordedPath(object);
    if (path.empty()) return QString();
    return describePath(shorten ? shorterStackForCurrentObject(std::move(path)) : path);
}

QString KesValidator::infoAboutObject(const KesObject *object) const
{
    QString out = KesFormat("%@:\n", descriptionOfObject(object));
    out += KesFormat("  name: %@\n", nameOfObject(object));
    QStringList ids;
    if (const auto found = m_records.find(object); found != m_records.end() && found->second.redovovID) {
        ids.append(found->second.redovovID->description());
        for (const KesRedovovIDPtr &id : found->second.moreRedovovIDs) ids.append(id->description());
    }
    out += KesFormat("  redovovID: %@\n", ids.join(QStringLiteral(", ")));
    out += QStringLiteral("  children:\n");
    // Finds descendants at any depth by searching the last path of each record for the object. A
    // value pushed under A and later under B is therefore listed for B only.
    for (const auto &[child, record] : m_records) {
        if (child == object) continue;
        bool passes = false;
        for (std::uint32_t step = record.lastStep; step != kNoStep && !passes; step = m_steps[step].below) passes = m_steps[step].object.get() == object;
        if (passes) out += KesFormat("    '%@' as %@\n", record.name, m_steps[record.lastStep].object->className());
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
