#pragma once
// The comparison of an old and a new array of immutable model objects by
// logical identity, and by name where the objects have names: which objects
// were added, deleted, kept as the identical instance, replaced by another
// instance of the same identity, renamed or changed in structure, and the
// lookups the model needs to rewrite references after an edit (old name to
// new name, old object to new object, selected set to new selected set).
//
// Two diffs from the same old array merge three ways into one array: per
// identity one object survives (a change on one side wins over no change;
// both sides' changes go to a merge callback), clashing names are given new
// names, and the two new orders are merged with KesPermutation.
//
// KesDiff is the base of the layer, scene and event diffs. They supply the
// identity, name and renaming of their object kind through the five virtual
// operations below; called on the base class, each fails with the
// abstract-method assertion. Because those operations are virtual, a diff is
// built in two steps (made, then compared) by the diffFromOldArray family of
// factories, which take the subclass as their template argument ("the
// receiver class decides the subclass").
//
// A diff is immutable once built; its readers hand out immutable views. Sets
// and dictionaries enumerate in insertion order, so the "ordered sets" below
// are ns::Set views that keep the order in which their members were found.
// Objects are keys by their own isEqual and hash (model objects are
// immutable and copying returns the same object). Main thread only.

#include "foundation/KesUniversalID.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class KesDiff;
using KesDiffPtr = std::shared_ptr<const KesDiff>;

class KesDiff : public KesObject {
public:
    // (the object of the common old array, side A's object, side B's object)
    // for one identifier -> the merged object.
    using MergeBlock = std::function<KesObjectPtr(const KesObjectPtr &commonObject, const KesObjectPtr &objectA,
                                                  const KesObjectPtr &objectB)>;

    // An identifier resurrected by one side (the other side deleted the
    // object while this side replaced it), with the object's index in the
    // common old array.
    struct ResurrectedID {
        KesObjectPtr identifier;
        std::size_t index = 0;
    };

    // MARK: Building

    // The diff of two arrays, made as the subclass D with the further
    // arguments passed to D's constructor. Both arrays must be given
    // (assertions "oldArray != nil", "newArray != nil").
    template <class D = KesDiff, class... Args>
    static std::shared_ptr<const D> diffFromOldArray(const ns::ArrayPtr &oldArray, const ns::ArrayPtr &newArray,
                                                     Args &&...args)
    {
        auto diff = std::make_shared<D>(std::forward<Args>(args)...);
        static_cast<KesDiff &>(*diff).initWithOldArray(oldArray, newArray);
        return diff;
    }
    // The diff of an array with itself: every object unchanged.
    template <class D = KesDiff, class... Args>
    static std::shared_ptr<const D> diffWithUnchangedArray(const ns::ArrayPtr &array, Args &&...args)
    {
        return diffFromOldArray<D>(array, array, std::forward<Args>(args)...);
    }
    // The diff of two empty arrays.
    template <class D = KesDiff, class... Args>
    static std::shared_ptr<const D> empty(Args &&...args)
    {
        const ns::ArrayPtr none = ns::Array::array();
        return diffFromOldArray<D>(none, none, std::forward<Args>(args)...);
    }
    // A typed list of model objects (a vector of them, a layer list) as the
    // array a diff compares.
    template <class Objects>
    static ns::ArrayPtr arrayOf(const Objects &objects)
    {
        return ns::Array::arrayWithObjects(ns::Array::Storage(objects.begin(), objects.end()));
    }

    KesDiff();
    ~KesDiff() override;

    QString className() const override { return QStringLiteral("KesDiff"); }

    // MARK: What a subclass supplies (in this order)

    // The label of the object kind ("Layer", "Scene", "Event").
    virtual QString loggingTypeName() const;
    // The object's name; nothing for objects that have none.
    virtual std::optional<QString> nameOfObject(const KesObjectPtr &object) const;
    // The object with another name ("object:byRenamingTo:").
    virtual KesObjectPtr objectByRenamingTo(const KesObjectPtr &object, const QString &name) const;
    // The object's logical identifier; nil for an object that has none.
    virtual KesObjectPtr IDOfObject(const KesObjectPtr &object) const;
    // Whether the new instance of an identity differs from the old one in structure.
    virtual bool didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const;

    // Whether the names of two instances of one identity differ: the same
    // name is no rename; a missing new name is one when the old name exists.
    bool didRenameFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const;

    // MARK: Fields

    // Objects of the new array whose identifier no old object has, in new-array order.
    ns::SetPtr addedSet() const { return m_addedSet; }
    // Old objects whose identifier maps to the very same instance in the new array.
    ns::SetPtr unchangedSet() const { return m_unchangedSet; }
    // Old objects whose identifier no new object has.
    ns::SetPtr deletedSet() const { return m_deletedSet; }
    // Old object -> the other instance of its identifier in the new array.
    ns::DictionaryPtr replacedMapping() const { return m_replacedMapping; }
    // The replaced objects whose name changed.
    ns::DictionaryPtr renamedMapping() const { return m_renamedMapping; }
    // The replaced objects that changed in structure.
    ns::DictionaryPtr structurallyChangedMapping() const { return m_structurallyChangedMapping; }
    // Name (an ns::String) -> object, for objects with a non-empty name.
    ns::DictionaryPtr oldNamesToObjects() const { return m_oldNamesToObjects; }
    ns::DictionaryPtr newNamesToObjects() const { return m_newNamesToObjects; }
    ns::DictionaryPtr namesToAddedObjects() const { return m_namesToAddedObjects; }
    // Identifier -> object, for objects with an identifier.
    ns::DictionaryPtr IDsToOldObjects() const { return m_IDsToOldObjects; }
    ns::DictionaryPtr IDsToNewObjects() const { return m_IDsToNewObjects; }
    // NO when both arrays are the same array or element-wise equal.
    bool hasChanges() const { return m_hasChanges; }
    // The compared arrays, as passed in.
    ns::ArrayPtr oldArray() const { return m_oldArray; }
    ns::ArrayPtr newArray() const { return m_newArray; }

    // MARK: Lookups (nil rather than failure, except where an assertion is named)

    // Nil for nil or a deleted object; else the new object of its identifier,
    // which must exist ("newObject != nil").
    KesObjectPtr newObjectForOldObject(const KesObjectPtr &oldObject) const;
    // Nil for nil or an added object; else the old object of its identifier,
    // which must exist ("oldObject != nil").
    KesObjectPtr oldObjectForNewObject(const KesObjectPtr &newObject) const;
    // Whether the new object's old counterpart is another instance (an added object is changed).
    bool isNewObjectChanged(const KesObjectPtr &newObject) const;
    KesObjectPtr oldObjectForID(const KesObjectPtr &identifier) const;
    KesObjectPtr newObjectForID(const KesObjectPtr &identifier) const;
    KesObjectPtr oldObjectForOldName(const QString &name) const;
    KesObjectPtr newObjectForNewName(const QString &name) const;
    // The name of the new counterpart of the old object that bore the name;
    // nothing when no old object bore it or that object was deleted.
    std::optional<QString> newNameForOldName(const QString &oldName) const;
    // The mirror image: the name of the old counterpart of the new object
    // that bears the name; nothing when no new object bears it or it was added.
    std::optional<QString> oldNameForNewName(const QString &newName) const;
    // A reference by old name brought up to date: the new name of its object;
    // else the name itself when an added object bears it; else nothing (the
    // referenced object is gone).
    std::optional<QString> updateNameReference(const QString &name) const;
    // The same, but a reference that cannot be brought up to date stays as it was.
    QString updateVolatileNameReference(const QString &name) const;
    // A set of old objects as a set of new ones (with the given set's
    // behaviour): deleted members are dropped, replaced ones give their new
    // counterpart, every other member stays.
    ns::SetPtr updateSelectedSet(const ns::Set &selectedSet) const;
    // Nil for nil, else newObjectForOldObject.
    KesObjectPtr updateEditedObject(const KesObjectPtr &editedObject) const;

    // MARK: Merging two diffs of one old array (the receiver is side A)

    // Identifier -> surviving object, after clashing names were resolved.
    ns::DictionaryPtr mappingByMergingWithDiff(const KesDiff &diffB, const MergeBlock &block) const;
    // The surviving objects in merged order.
    ns::ArrayPtr arrayByMergingWithDiff(const KesDiff &diffB, const MergeBlock &block) const;
    // The merged order of the identifiers.
    ns::ArrayPtr arrayOfIDsForMergingWithDiff(const KesDiff &diffB) const;

    // The identifiers of deletedSet, and of the keys of replacedMapping.
    ns::SetPtr deletedIDs() const;
    ns::SetPtr replacedIDs() const;
    // Ordered sets of the identifiers of the old array, the new array and addedSet.
    ns::SetPtr oldIDs() const;
    ns::SetPtr newIDs() const;
    ns::SetPtr addedIDs() const;
    // The identifiers of the objects of an array (those that have one), in array order.
    ns::SetPtr orderedIDsFromArray(const ns::Array &array) const;
    // The identifiers that the other side deleted while this side replaced
    // their object, with their index in the old array, in old-array order.
    std::vector<ResurrectedID> resurrectedIDsForDeletedIDs(const ns::Set &deletedIDsOfOtherSide) const;
    // The identifiers of this side's added objects and of the new objects of its renamedMapping.
    ns::SetPtr candidatesForRename() const;
    // Of a group of surviving objects that share a name, the one that keeps
    // it: one that neither side added or renamed; else the first that side A
    // did; else the first of the group.
    KesObjectPtr findObjectToKeepName(const std::vector<KesObjectPtr> &group, const ns::Set &renamingCandidatesInA,
                                      const ns::Set &renamingCandidatesInB) const;
    // Identifier -> surviving object, before names are adjusted.
    ns::MutableDictionaryPtr buildMutableMappingByMergingWithDiff(const KesDiff &diffB, const MergeBlock &block) const;
    // Renames all but one object of every group of surviving objects that share a name.
    void adjustNamesOfObjectsInMutableMapping(ns::MutableDictionary &mapping, const KesDiff &diffB) const;

protected:
    // The designated initialiser: compares the arrays (with the subclass's
    // operations, so it runs after construction).
    void initWithOldArray(const ns::ArrayPtr &oldArray, const ns::ArrayPtr &newArray);
    // Identifier -> object for the objects of an array that have one; a
    // second object with one identifier fails "mapping[objectID] == nil"
    // ("UUID conflict").
    ns::MutableDictionaryPtr buildIDMappingFromArray(const ns::Array &array) const;

private:
    void indexNamesAndIDs(const ns::MutableDictionaryPtr &newIDMapping);
    ns::SetPtr identifiersOf(const std::vector<KesObjectPtr> &objects) const;

    ns::MutableSetPtr m_addedSet;
    ns::MutableSetPtr m_unchangedSet;
    ns::MutableSetPtr m_deletedSet;
    ns::MutableDictionaryPtr m_replacedMapping;
    ns::MutableDictionaryPtr m_renamedMapping;
    ns::MutableDictionaryPtr m_structurallyChangedMapping;
    ns::MutableDictionaryPtr m_oldNamesToObjects;
    ns::MutableDictionaryPtr m_newNamesToObjects;
    ns::MutableDictionaryPtr m_namesToAddedObjects;
    ns::MutableDictionaryPtr m_IDsToOldObjects;
    ns::MutableDictionaryPtr m_IDsToNewObjects;
    bool m_hasChanges = false;
    ns::ArrayPtr m_oldArray;
    ns::ArrayPtr m_newArray;
};
