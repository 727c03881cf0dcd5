// The three-way merge of two diffs from one old array: which object survives
// per identity, new names for clashing ones, and the merged order.

#include "model/KesDiff.h"

#include "model/KesAvailableName.h"
#include "model/KesPermutation.h"
#include "platform/core/KesAssert.h"

#include <QtCore/QHash>
#include <algorithm>

namespace {

// Follows the set's enumeration order, so the order in which the identifiers were added becomes
// the array order handed to KesPermutation.
ns::ArrayPtr arrayOfSet(const ns::Set &set) { return ns::Array::arrayWithObjects(set.allObjects()); }

// Matches by KesIsEqual and not by pointer, so two separate instances of one identifier count as
// the same.
bool containsID(const std::vector<KesDiff::ResurrectedID> &resurrected, const KesObject *identifier)
{
    return std::any_of(resurrected.begin(), resurrected.end(),
                       [&](const KesDiff::ResurrectedID &r) { return KesIsEqual(r.identifier.get(), identifier); });
}

} // namespace

// MARK: Surviving objects

ns::MutableDictionaryPtr KesDiff::buildMutableMappingByMergingWithDiff(const KesDiff &diffB, const MergeBlock &block) const
{
    auto mapping = ns::MutableDictionary::dictionary();
    // Both diffs must come from the same old array: newObjectForOldObject fails its assertion for
    // an object that a diff neither deleted nor can find in its new array.
    for (const KesObjectPtr &common : *m_oldArray) {
        KesObjectPtr a = newObjectForOldObject(common), b = diffB.newObjectForOldObject(common);
        // A deleted object comes back as nil and is replaced by the common one here, so from now
        // on a deletion shows only in deletedInA and deletedInB, and a pointer other than common
        // means that the side replaced the object.
        if (!a) a = common;
        if (!b) b = common;
        const bool deletedInA = m_deletedSet->containsObject(common.get());
        const bool deletedInB = diffB.m_deletedSet->containsObject(common.get());
        KesObjectPtr survivor;
        // If A deleted the object, B's instance survives only if it is another one than the common
        // object. If B left it alone or deleted it too, there is no survivor and the identifier
        // gets no entry.
        if (deletedInA)
            survivor = !deletedInB && b.get() != common.get() ? b : nullptr; // a change wins over a delete
        else if (deletedInB)
            survivor = a.get() != common.get() ? a : nullptr;
        else if (a.get() == b.get())
            survivor = a;
        else
            survivor = block(common, a, b);
        const KesObjectPtr identifier = IDOfObject(common);
        if (survivor && identifier) mapping->setObject(survivor, identifier);
    }
    // B's added objects come last, so B's wins when both sides added one identifier.
    for (const KesDiff *side : {this, &diffB})
        side->m_addedSet->forEach([&](const KesObjectPtr &added) {
            if (const KesObjectPtr identifier = IDOfObject(added)) mapping->setObject(added, identifier);
        });
    return mapping;
}

// MARK: Names

ns::SetPtr KesDiff::candidatesForRename() const
{
    auto candidates = ns::MutableSet::set();
    const auto add = [&](const KesObjectPtr &object) {
        if (const KesObjectPtr identifier = IDOfObject(object)) candidates->addObject(identifier);
    };
    m_addedSet->forEach(add);
    // The values of the renamed mapping are the new objects, whose identifiers are the same as
    // those of the old objects they replaced.
    for (const KesObjectPtr &renamed : m_renamedMapping->allValues()) add(renamed);
    return candidates;
}

KesObjectPtr KesDiff::findObjectToKeepName(const std::vector<KesObjectPtr> &group, const ns::Set &renamingCandidatesInA,
                                           const ns::Set &renamingCandidatesInB) const
{
    KesObjectPtr firstOfA;
    for (const KesObjectPtr &object : group) {
        const KesObjectPtr identifier = IDOfObject(object);
        const bool inA = identifier && renamingCandidatesInA.containsObject(identifier.get());
        const bool inB = identifier && renamingCandidatesInB.containsObject(identifier.get());
        // An object that neither side added or renamed ends the search at once, even after a
        // candidate of A was seen. In a group of x, renamed by A, and y, untouched, firstOfA is x
        // but y is returned and keeps its name.
        if (!inA && !inB) return object;
        if (inA && !firstOfA) firstOfA = object;
    }
    if (firstOfA) return firstOfA;
    // Reached when every object of the group was added or renamed by B alone, or when the group is
    // empty.
    return group.empty() ? nullptr : group.front();
}

void KesDiff::adjustNamesOfObjectsInMutableMapping(ns::MutableDictionary &mapping, const KesDiff &diffB) const
{
    const ns::SetPtr candidatesInA = candidatesForRename();
    const ns::SetPtr candidatesInB = diffB.candidatesForRename();

    // Groups in the order their names are first met, so the result does not
    // depend on hashing.
    QList<QString> names;
    QHash<QString, std::vector<KesObjectPtr>> groups;
    // The objects are collected into groups first and renamed in a second pass, so the mapping is
    // not modified while it is being enumerated.
    mapping.forEach([&](const KesObjectPtr &, const KesObjectPtr &object) {
        const std::optional<QString> name = nameOfObject(object);
        if (!name) return;
        auto it = groups.find(*name);
        if (it == groups.end()) {
            names.append(*name);
            it = groups.insert(*name, {});
        }
        it->push_back(object);
    });

    // Starts with the names of all groups, not just the clashing ones, so that a new name is also
    // checked against objects that keep theirs.
    QSet<QString> takenNames(names.begin(), names.end());
    for (const QString &name : names) {
        const std::vector<KesObjectPtr> &group = groups[name];
        if (group.size() < 2) continue;
        const KesObjectPtr keeper = findObjectToKeepName(group, *candidatesInA, *candidatesInB);
        for (const KesObjectPtr &object : group) {
            if (object.get() == keeper.get()) continue;
            const QString newName = KesAvailableNameForProposedName(name, takenNames);
            // The entry is overwritten under the object's own identifier. This relies on the merge
            // block returning an object with the identifier of the common one; otherwise the
            // renamed object would land under a second key.
            mapping.setObject(objectByRenamingTo(object, newName), IDOfObject(object));
            // Each new name is taken at once. With three objects of one name, one keeps it, and
            // the third must see the name just given to the second.
            takenNames.insert(newName);
        }
    }
}

ns::DictionaryPtr KesDiff::mappingByMergingWithDiff(const KesDiff &diffB, const MergeBlock &block) const
{
    const ns::MutableDictionaryPtr mapping = buildMutableMappingByMergingWithDiff(diffB, block);
    // Needs the complete mapping, because a clash can arise between an object from A and one from
    // B that neither diff shows by itself.
    adjustNamesOfObjectsInMutableMapping(*mapping, diffB);
    return mapping;
}

// MARK: Order

std::vector<KesDiff::ResurrectedID> KesDiff::resurrectedIDsForDeletedIDs(const ns::Set &deletedIDsOfOtherSide) const
{
    const ns::SetPtr replaced = replacedIDs();
    std::vector<ResurrectedID> resurrected;
    for (std::size_t index = 0; index < m_oldArray->count(); ++index) {
        const KesObjectPtr identifier = IDOfObject(m_oldArray->objectAtIndex(index));
        // An object that this side left unchanged is not in the replaced set and stays deleted,
        // which agrees with the choice of survivors. With old a, b, c, if the other side deletes b
        // and this side replaces it, the result is b with index 1.
        if (identifier && deletedIDsOfOtherSide.containsObject(identifier.get()) && replaced->containsObject(identifier.get()))
            resurrected.push_back({identifier, index});
    }
    return resurrected;
}

ns::ArrayPtr KesDiff::arrayOfIDsForMergingWithDiff(const KesDiff &diffB) const
{
    const ns::SetPtr deletedInA = deletedIDs(), deletedInB = diffB.deletedIDs();
    const std::vector<ResurrectedID> resurrectedByA = resurrectedIDsForDeletedIDs(*deletedInB);
    const std::vector<ResurrectedID> resurrectedByB = diffB.resurrectedIDsForDeletedIDs(*deletedInA);
    const ns::SetPtr addedInA = addedIDs(), addedInB = diffB.addedIDs();
    const auto addAll = [](ns::MutableSet &order, const ns::Set &identifiers) {
        identifiers.forEach([&](const KesObjectPtr &identifier) { order.addObject(identifier); });
    };

    // The base and the two side orders are built to hold the same identifiers, so that they differ
    // only in sequence. The base starts with what neither side deleted, in old order.
    auto base = ns::MutableSet::set();
    oldIDs()->forEach([&](const KesObjectPtr &identifier) {
        if (!deletedInA->containsObject(identifier.get()) && !deletedInB->containsObject(identifier.get()))
            base->addObject(identifier);
    });
    std::vector<ResurrectedID> resurrected = resurrectedByA;
    // No identifier can be in both lists, since each entry was replaced by one side and deleted by
    // the other.
    resurrected.insert(resurrected.end(), resurrectedByB.begin(), resurrectedByB.end());
    std::sort(resurrected.begin(), resurrected.end(),
              [](const ResurrectedID &x, const ResurrectedID &y) { return x.index > y.index; });
    for (const ResurrectedID &r : resurrected) base->addObject(r.identifier);
    addAll(*base, *addedInB);
    addAll(*base, *addedInA);

    // One side's order, without what the other side deleted unless this side
    // brought it back, then what the other side brought back (in old order)
    // and what it added.
    const auto sideOrder = [&](const KesDiff &side, const ns::Set &deletedByOther,
                               const std::vector<ResurrectedID> &resurrectedBySide,
                               const std::vector<ResurrectedID> &resurrectedByOther, const ns::Set &addedByOther) {
        auto order = ns::MutableSet::set();
        side.newIDs()->forEach([&](const KesObjectPtr &identifier) {
            // Example: old a, b, c; A deletes b; B replaces b and adds d at the end. The base is
            // a, c, b, d and orderA is the same. In orderB, b was deleted by A but resurrected by
            // B, so it stays in place and gives a, b, c, d. The only move left to merge is B's.
            if (deletedByOther.containsObject(identifier.get()) && !containsID(resurrectedBySide, identifier.get())) return;
            order->addObject(identifier);
        });
        for (const ResurrectedID &r : resurrectedByOther) order->addObject(r.identifier);
        addAll(*order, addedByOther);
        return order;
    };
    const ns::MutableSetPtr orderA = sideOrder(*this, *deletedInB, resurrectedByA, resurrectedByB, *addedInB);
    const ns::MutableSetPtr orderB = sideOrder(diffB, *deletedInA, resurrectedByB, resurrectedByA, *addedInA);

    return KesPermutation::mergedArrayFromOriginalArray(*arrayOfSet(*base), *arrayOfSet(*orderA), *arrayOfSet(*orderB));
}

ns::ArrayPtr KesDiff::arrayByMergingWithDiff(const KesDiff &diffB, const MergeBlock &block) const
{
    const ns::DictionaryPtr mapping = mappingByMergingWithDiff(diffB, block);
    const ns::ArrayPtr order = arrayOfIDsForMergingWithDiff(diffB);
    ns::Array::Storage merged;
    // The order is computed without the merge block, so an identifier for which the block returned
    // nil still appears in it and is skipped here.
    for (const KesObjectPtr &identifier : *order)
        if (KesObjectPtr object = mapping->objectForKey(identifier.get())) merged.push_back(std::move(object));
    return ns::Array::arrayWithObjects(std::move(merged));
}
