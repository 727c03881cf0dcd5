/*
 * Compares two arrays by identifier and answers lookups from the result. The constructor only
 * creates empty containers; initWithOldArray then sorts the objects into the sets and mappings,
 * has indexNamesAndIDs fill the name and identifier indexes, and checks the totals. Lookups
 * between old and new objects first test the deleted or added set and then go through IDOfObject
 * into the identifier index of the other array. The name lookups are chained from these, and the
 * identifier sets at the end feed the merge. The lookups are meaningful only after
 * initWithOldArray has run.
 */
#include "model/KesDiff.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace {

// The dictionaries take objects as keys, so a name has to be wrapped before it is stored or looked
// up.
KesObjectPtr nameKey(const QString &name) { return ns::String::string(name); }

// A missing and an empty name are treated alike and stay out of the name indexes, so several
// nameless objects in one array do not trip the uniqueness assertions.
bool isNonEmpty(const std::optional<QString> &name) { return name && !name->isEmpty(); }

} // namespace

// Every container starts as an empty object and not as null, so the other methods can dereference
// them without a check.
KesDiff::KesDiff()
    : m_addedSet(ns::MutableSet::set())
    , m_unchangedSet(ns::MutableSet::set())
    , m_deletedSet(ns::MutableSet::set())
    , m_replacedMapping(ns::MutableDictionary::dictionary())
    , m_renamedMapping(ns::MutableDictionary::dictionary())
    , m_structurallyChangedMapping(ns::MutableDictionary::dictionary())
    , m_oldNamesToObjects(ns::MutableDictionary::dictionary())
    , m_newNamesToObjects(ns::MutableDictionary::dictionary())
    , m_namesToAddedObjects(ns::MutableDictionary::dictionary())
    , m_IDsToOldObjects(ns::MutableDictionary::dictionary())
    , m_IDsToNewObjects(ns::MutableDictionary::dictionary())
    , m_oldArray(ns::Array::array())
    , m_newArray(ns::Array::array())
{
}

KesDiff::~KesDiff() = default;

// MARK: Abstract operations

QString KesDiff::loggingTypeName() const
{
    // There is no return statement after this in a function that returns a value, so KES_FAIL must
    // not return. The same holds for the other abstract operations.
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("loggingTypeName"), className(), QString());
}

std::optional<QString> KesDiff::nameOfObject(const KesObjectPtr &) const
{
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("nameOfObject:"), className(), QString());
}

KesObjectPtr KesDiff::objectByRenamingTo(const KesObjectPtr &, const QString &) const
{
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("object:byRenamingTo:"), className(), QString());
}

KesObjectPtr KesDiff::IDOfObject(const KesObjectPtr &) const
{
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("IDOfObject:"), className(), QString());
}

bool KesDiff::didChangeStructurallyFromOldObject(const KesObjectPtr &, const KesObjectPtr &) const
{
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("didChangeStructurallyFromOldObject:toNewObject:"),
             className(), QString());
}

bool KesDiff::didRenameFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const
{
    const std::optional<QString> oldName = nameOfObject(oldObject);
    const std::optional<QString> newName = nameOfObject(newObject);
    // Two nameless objects must be ruled out first, or the next line would report them as renamed.
    // Gaining a name counts as a rename, and so does going from no name to an empty one.
    if (!oldName && !newName) return false;
    if (!newName) return true;
    return !oldName || *oldName != *newName;
}

// MARK: Building

ns::MutableDictionaryPtr KesDiff::buildIDMappingFromArray(const ns::Array &array) const
{
    auto mapping = ns::MutableDictionary::dictionary();
    for (const KesObjectPtr &object : array) {
        const KesObjectPtr objectID = IDOfObject(object);
        // Objects without an identifier are left out here, so no old object can claim them and
        // they end up in the added set.
        if (!objectID) continue;
        // Must run before setObject, which would otherwise replace the first object of that
        // identifier unnoticed.
        KES_ASSERT_TEXT(mapping->objectForKey(objectID.get()) == nullptr, "mapping[objectID] == nil", "UUID conflict");
        mapping->setObject(object, objectID);
    }
    return mapping;
}

void KesDiff::initWithOldArray(const ns::ArrayPtr &oldArray, const ns::ArrayPtr &newArray)
{
    KES_ASSERT_TEXT(oldArray != nullptr, "oldArray != nil");
    KES_ASSERT_TEXT(newArray != nullptr, "newArray != nil");
    m_oldArray = oldArray;
    m_newArray = newArray;

    ns::MutableDictionaryPtr newIDMapping;
    // Compares the pointers, not the contents. Two separate arrays with equal elements take the
    // full comparison below.
    if (oldArray == newArray) {
        for (const KesObjectPtr &object : *oldArray) m_unchangedSet->addObject(object);
        m_hasChanges = false;
    } else {
        newIDMapping = buildIDMappingFromArray(*newArray);
        // The new objects that no old object claims are the added ones, in new-array order.
        auto unclaimed = ns::MutableSet::set();
        for (const KesObjectPtr &object : *newArray) unclaimed->addObject(object);
        for (const KesObjectPtr &oldObject : *oldArray) {
            const KesObjectPtr objectID = IDOfObject(oldObject);
            const KesObjectPtr newObject = objectID ? newIDMapping->objectForKey(objectID.get()) : nullptr;
            // An old object without an identifier also ends up here. Even if the very same
            // instance is in the new array, it counts as deleted and, since nobody claims it, as
            // added too.
            if (!newObject) {
                m_deletedSet->addObject(oldObject);
                continue;
            }
            unclaimed->removeObject(newObject.get());
            // Identity of the instance decides, not equality: an equal copy goes into the replaced
            // mapping.
            if (newObject.get() == oldObject.get()) {
                m_unchangedSet->addObject(oldObject);
                continue;
            }
            m_replacedMapping->setObject(newObject, oldObject);
            // The renamed and the structurally changed mappings are subsets of the replaced one.
            // The two tests are independent, so an object can be in both, in one or in neither.
            if (didRenameFromOldObject(oldObject, newObject)) m_renamedMapping->setObject(newObject, oldObject);
            if (didChangeStructurallyFromOldObject(oldObject, newObject))
                m_structurallyChangedMapping->setObject(newObject, oldObject);
        }
        unclaimed->forEach([this](const KesObjectPtr &object) { m_addedSet->addObject(object); });
        // Asks the arrays themselves because the sets do not record positions. Going from a, b to
        // b, a leaves both objects unchanged with nothing added, deleted or replaced, and yet this
        // is a change.
        m_hasChanges = !oldArray->isEqual(newArray.get());
    }

    // Has to follow the comparison, because the index of added names is filled from the added set.
    indexNamesAndIDs(newIDMapping);

    // Example: from a, b, c to a, b2, d, where b2 replaces b, there is 1 deleted, 1 unchanged and
    // 1 replaced for 3 old objects, and 1 added, 1 unchanged and 1 replaced for 3 new ones. An
    // object that occurs twice in an array is held once by a set, so the sum falls short and the
    // assertion fails.
    KES_ASSERT_TEXT(m_deletedSet->count() + m_unchangedSet->count() + m_replacedMapping->count() == m_oldArray->count(),
                    "_deletedSet.count + _unchangedSet.count + _replacedMapping.count == _oldArray.count");
    KES_ASSERT_TEXT(m_addedSet->count() + m_unchangedSet->count() + m_replacedMapping->count() == m_newArray->count(),
                    "_addedSet.count + _unchangedSet.count + _replacedMapping.count == _newArray.count");
}

void KesDiff::indexNamesAndIDs(const ns::MutableDictionaryPtr &newIDMapping)
{
    for (const KesObjectPtr &object : *m_oldArray) {
        const std::optional<QString> name = nameOfObject(object);
        if (isNonEmpty(name)) {
            const KesObjectPtr key = nameKey(*name);
            // Non-empty names must be unique within each array, since a lookup by name can give
            // only one object.
            KES_ASSERT_TEXT(m_oldNamesToObjects->objectForKey(key.get()) == nullptr,
                            "self->_oldNamesToObjects[name] == nil");
            m_oldNamesToObjects->setObject(object, key);
        }
        if (const KesObjectPtr objectID = IDOfObject(object)) m_IDsToOldObjects->setObject(object, objectID);
    }
    for (const KesObjectPtr &object : *m_newArray) {
        const std::optional<QString> name = nameOfObject(object);
        if (!isNonEmpty(name)) continue;
        const KesObjectPtr key = nameKey(*name);
        KES_ASSERT_TEXT(m_newNamesToObjects->objectForKey(key.get()) == nullptr, "self->_newNamesToObjects[name] == nil");
        m_newNamesToObjects->setObject(object, key);
    }
    // The identifier index of the new array is the one the comparison built;
    // the same array on both sides skipped the comparison, and is indexed
    // here under the same uniqueness check.
    m_IDsToNewObjects = newIDMapping ? newIDMapping : buildIDMappingFromArray(*m_newArray);
    // Needs no uniqueness assertion of its own: the added objects are part of the new array, whose
    // names were checked above.
    m_addedSet->forEach([this](const KesObjectPtr &object) {
        const std::optional<QString> name = nameOfObject(object);
        if (isNonEmpty(name)) m_namesToAddedObjects->setObject(object, nameKey(*name));
    });
}

// MARK: Lookups

KesObjectPtr KesDiff::newObjectForOldObject(const KesObjectPtr &oldObject) const
{
    // Deleted objects leave here, so the assertion below is reached only by objects that should
    // have a counterpart. The set is asked by object, while the lookup goes by identifier, so
    // another instance of a surviving identity is accepted as well.
    if (!oldObject || m_deletedSet->containsObject(oldObject.get())) return nullptr;
    const KesObjectPtr objectID = IDOfObject(oldObject);
    KesObjectPtr newObject = objectID ? m_IDsToNewObjects->objectForKey(objectID.get()) : nullptr;
    KES_ASSERT_TEXT(newObject != nullptr, "newObject != nil",
                    "Missing new object for this old object and it’s not in deleted set.");
    return newObject;
}

KesObjectPtr KesDiff::oldObjectForNewObject(const KesObjectPtr &newObject) const
{
    if (!newObject || m_addedSet->containsObject(newObject.get())) return nullptr;
    const KesObjectPtr objectID = IDOfObject(newObject);
    KesObjectPtr oldObject = objectID ? m_IDsToOldObjects->objectForKey(objectID.get()) : nullptr;
    KES_ASSERT_TEXT(oldObject != nullptr, "oldObject != nil",
                    "Missing old object for this new object and it’s not in added set.");
    return oldObject;
}

bool KesDiff::isNewObjectChanged(const KesObjectPtr &newObject) const
{
    // An added object gives nil here, which differs from the object, so it counts as changed. For
    // nil both sides are nil and the result is false.
    return oldObjectForNewObject(newObject).get() != newObject.get();
}

KesObjectPtr KesDiff::oldObjectForID(const KesObjectPtr &identifier) const
{
    return identifier ? m_IDsToOldObjects->objectForKey(identifier.get()) : nullptr;
}

KesObjectPtr KesDiff::newObjectForID(const KesObjectPtr &identifier) const
{
    return identifier ? m_IDsToNewObjects->objectForKey(identifier.get()) : nullptr;
}

KesObjectPtr KesDiff::oldObjectForOldName(const QString &name) const
{
    return m_oldNamesToObjects->objectForKey(nameKey(name).get());
}

KesObjectPtr KesDiff::newObjectForNewName(const QString &name) const
{
    return m_newNamesToObjects->objectForKey(nameKey(name).get());
}

std::optional<QString> KesDiff::newNameForOldName(const QString &oldName) const
{
    // An unknown name gives a nil object, which newObjectForOldObject passes on as nil without
    // reaching its assertion.
    const KesObjectPtr newObject = newObjectForOldObject(oldObjectForOldName(oldName));
    if (!newObject) return std::nullopt;
    return nameOfObject(newObject);
}

std::optional<QString> KesDiff::oldNameForNewName(const QString &newName) const
{
    const KesObjectPtr oldObject = oldObjectForNewObject(newObjectForNewName(newName));
    if (!oldObject) return std::nullopt;
    return nameOfObject(oldObject);
}

std::optional<QString> KesDiff::updateNameReference(const QString &name) const
{
    // The old bearer of the name goes first. If the object named A is now called B and an added
    // object is named A, a reference to A becomes B and does not jump to the added object.
    if (std::optional<QString> newName = newNameForOldName(name)) return newName;
    // Applies when the old bearer was deleted, has lost its name or never existed. The text of the
    // reference stays the same, but it now means the added object.
    if (m_namesToAddedObjects->objectForKey(nameKey(name).get())) return name;
    return std::nullopt;
}

QString KesDiff::updateVolatileNameReference(const QString &name) const
{
    return updateNameReference(name).value_or(name);
}

ns::SetPtr KesDiff::updateSelectedSet(const ns::Set &selectedSet) const
{
    auto updated = ns::MutableSet::set(selectedSet.behavior());
    selectedSet.forEach([&](const KesObjectPtr &member) {
        if (m_deletedSet->containsObject(member.get())) return;
        // Uses the replaced mapping and not newObjectForOldObject, so a member this diff does not
        // know is kept and trips no assertion. From a, b, c with b deleted and c replaced by c2,
        // the result is a, c2.
        const KesObjectPtr replacement = m_replacedMapping->objectForKey(member.get());
        updated->addObject(replacement ? replacement : member);
    });
    return updated;
}

KesObjectPtr KesDiff::updateEditedObject(const KesObjectPtr &editedObject) const
{
    // Stricter than updateSelectedSet: an object that is not deleted and has no counterpart in the
    // new array fails the assertion in newObjectForOldObject.
    return editedObject ? newObjectForOldObject(editedObject) : nullptr;
}

// MARK: Identifiers

ns::SetPtr KesDiff::identifiersOf(const std::vector<KesObjectPtr> &objects) const
{
    // The result can be smaller than the input, as objects without an identifier are skipped and
    // equal identifiers are held once. It keeps the input's order, on which the merge relies for
    // the old and new sequences.
    auto identifiers = ns::MutableSet::set();
    for (const KesObjectPtr &object : objects)
        if (const KesObjectPtr objectID = IDOfObject(object)) identifiers->addObject(objectID);
    return identifiers;
}

ns::SetPtr KesDiff::deletedIDs() const { return identifiersOf(m_deletedSet->allObjects()); }

// The keys are the old objects, but a replacement has the same identifier, so the result holds for
// both sides of the mapping.
ns::SetPtr KesDiff::replacedIDs() const { return identifiersOf(m_replacedMapping->allKeys()); }

ns::SetPtr KesDiff::orderedIDsFromArray(const ns::Array &array) const { return identifiersOf(array.objects()); }

ns::SetPtr KesDiff::oldIDs() const { return orderedIDsFromArray(*m_oldArray); }

ns::SetPtr KesDiff::newIDs() const { return orderedIDsFromArray(*m_newArray); }

ns::SetPtr KesDiff::addedIDs() const { return identifiersOf(m_addedSet->allObjects()); }
