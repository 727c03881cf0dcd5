/*
 * Brings a collection up to date by indexing the current objects by redovovID, looking up each
 * member's identifier and collecting the matches in order. A new collection is built only if some
 * member differs by identity from its match, so callers can detect "nothing changed" by comparing
 * pointers. The nested form relies on exactly that when it runs the flat form on each inner
 * collection.
 */
#include "foundation/KesCollectionRedovovID.h"

#include "foundation/KesRedovovID.h"
#include "platform/core/KesAssert.h"

namespace {

std::vector<KesObjectPtr> membersOf(const KesObjectPtr &collection)
{
    if (const auto array = kes_cast<ns::Array>(collection)) return array->objects();
    if (const auto set = kes_cast<ns::Set>(collection)) return set->allObjects();
    // Null passes the assertion and counts as empty, so null current objects leave each member
    // without a match.
    KES_ASSERT(collection == nullptr, "Object must be an array or a set (is class %@). %@", collection->className(), QString());
    return {};
}

KesRedovovIDPtr redovovIDOf(const KesObjectPtr &object)
{
    const auto *identifiable = dynamic_cast<const KesRedovovIdentifiable *>(object.get());
    KES_ASSERT(identifiable != nullptr, "Object must answer redovovID (is class %@). %@",
               object ? object->className() : QStringLiteral("nil"), QString());
    return identifiable->redovovID();
}

KesObjectPtr rebuild(const KesObjectPtr &collection, const std::vector<KesObjectPtr> &members)
{
    if (kes_isKind<ns::Array>(collection.get())) return ns::Array::arrayWithObjects(members);
    const auto set = kes_cast<ns::Set>(collection);
    // Emptying a mutable copy, instead of starting from a plain set, keeps the original's
    // collection behaviour for the rebuilt one.
    auto result = set->mutableCopy();
    result->removeAllObjects();
    for (const auto &m : members) result->addObject(m);
    return result->copy();
}

} // namespace

KesObjectPtr KesCollectionRedovovID::updateCollection(const KesObjectPtr &collection, const KesObjectPtr &currentObjects)
{
    KES_ASSERT(collection != nullptr);
    auto current = ns::MutableDictionary::dictionary();
    for (const auto &object : membersOf(currentObjects)) {
        if (auto identifier = redovovIDOf(object)) current->setObject(object, identifier);
    }
    bool changed = false;
    std::vector<KesObjectPtr> members;
    for (const auto &member : membersOf(collection)) {
        const auto identifier = redovovIDOf(member);
        KesObjectPtr replacement = identifier ? current->objectForKey(identifier.get()) : nullptr;
        // A member without an identifier or a match has a null replacement, so it marks a change
        // and drops out. For [a, b] and a current a2 sharing a's identifier, the result is [a2].
        // The comparison must come before the move below, which gives the replacement away.
        if (replacement != member) changed = true;
        if (replacement) members.push_back(std::move(replacement));
    }
    return changed ? rebuild(collection, members) : collection;
}

KesObjectPtr KesCollectionRedovovID::updateNestedCollection(const KesObjectPtr &collection, const KesObjectPtr &currentObjects)
{
    KES_ASSERT(collection != nullptr);
    bool changed = false;
    std::vector<KesObjectPtr> members;
    for (const auto &inner : membersOf(collection)) {
        auto updated = updateCollection(inner, currentObjects);
        if (updated != inner) changed = true;
        // An inner collection that loses all its members stays in the outer one as an empty
        // collection.
        members.push_back(std::move(updated));
    }
    return changed ? rebuild(collection, members) : collection;
}

namespace kes {

ns::ArrayPtr updateToObjectsWithMatchingRedovovID(const ns::ArrayPtr &array, const KesObjectPtr &currentObjects)
{
    return kes_cast<ns::Array>(KesCollectionRedovovID::updateCollection(array, currentObjects));
}
ns::SetPtr updateToObjectsWithMatchingRedovovID(const ns::SetPtr &set, const KesObjectPtr &currentObjects)
{
    return kes_cast<ns::Set>(KesCollectionRedovovID::updateCollection(set, currentObjects));
}
ns::ArrayPtr nestedUpdateToObjectsWithMatchingRedovovID(const ns::ArrayPtr &array, const KesObjectPtr &currentObjects)
{
    return kes_cast<ns::Array>(KesCollectionRedovovID::updateNestedCollection(array, currentObjects));
}
ns::SetPtr nestedUpdateToObjectsWithMatchingRedovovID(const ns::SetPtr &set, const KesObjectPtr &currentObjects)
{
    return kes_cast<ns::Set>(KesCollectionRedovovID::updateNestedCollection(set, currentObjects));
}

} // namespace kes
