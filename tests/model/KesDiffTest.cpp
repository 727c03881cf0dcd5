/*
 * Checks what a single diff between an old and a new array reports: the sets of unchanged, added
 * and deleted objects, the mappings of replaced ones, and the lookups by object, identifier and
 * name built on them. The EveryChange fixture supplies one diff with each kind of change, and its
 * tests read different answers from it. The remaining tests build small diffs of their own for
 * edge cases, such as copies, missing identifiers, reused names and broken preconditions. Objects
 * are matched by identifier, and many checks compare pointers, because a copy with equal content
 * still counts as a replacement.
 */
#include "model/KesDiff.h"

#include "KesTestDiff.h"
#include "KesTestSupport.h"
#include "platform/core/NSScalars.h"

namespace {

// The resulting vectors are compared element by element, so the tests using this also fix the
// order of the set, not just its members.
std::vector<KesObjectPtr> objectsOf(const ns::Set &set) { return set.allObjects(); }

// Serves both kinds of key used here: old objects, as in replacedMapping, and identifiers, as in
// IDsToOldObjects.
KesObjectPtr at(const ns::DictionaryPtr &dictionary, const KesObjectPtr &key) { return dictionary->objectForKey(key.get()); }

KesObjectPtr named(const ns::DictionaryPtr &dictionary, const char *name)
{
    return dictionary->objectForKey(QString::fromUtf8(name));
}

// One of every kind of change between an old and a new array.
struct EveryChange : ::testing::Test {
    // The members below build on earlier ones and diff uses them all, so the declaration order
    // matters. The framework constructs a new fixture for each test, so identities are not shared
    // between tests.
    const KesTestItemPtr kept = KesTestItem::item(QStringLiteral("Kept"));
    const KesTestItemPtr renamed = KesTestItem::item(QStringLiteral("Old name"));
    const KesTestItemPtr reshaped = KesTestItem::item(QStringLiteral("Reshaped"), 1);
    const KesTestItemPtr gone = KesTestItem::item(QStringLiteral("Gone"));
    // No name at all, in contrast to addedUnnamed, whose name is present but empty. Both must be
    // left out of the name lookups.
    const KesTestItemPtr copied = KesTestItem::item(std::nullopt);
    const KesTestItemPtr renamedNew = renamed->replacingName(QStringLiteral("New name"));
    const KesTestItemPtr reshapedNew = reshaped->replacingStructure(2);
    // Same identity and content in another instance: it is to be reported as replaced, but neither
    // as renamed nor as structurally changed.
    const KesTestItemPtr copiedNew = copied->copy();
    const KesTestItemPtr addedFirst = KesTestItem::item(QStringLiteral("Added"));
    const KesTestItemPtr addedUnnamed = KesTestItem::item(QString());
    // The new array is deliberately in another order than the old one. copied is last in the old
    // array and its copy first in the new one, so a result in the wrong order shows up.
    const std::shared_ptr<const KesTestDiff> diff = KesTestDiff::diff(
        {kept, renamed, reshaped, gone, copied}, {copiedNew, addedFirst, renamedNew, kept, addedUnnamed, reshapedNew});
};

} // namespace

TEST(KesDiff, AnArrayDiffedWithItselfHasNoChanges)
{
    const auto a = KesTestItem::item(QStringLiteral("a")), b = KesTestItem::item(std::nullopt);
    const ns::ArrayPtr array = KesDiff::arrayOf(std::vector<KesTestItemPtr>{a, b});
    // Takes one array for both sides, so each object is its own counterpart.
    const auto diff = KesDiff::diffWithUnchangedArray<KesTestDiff>(array);
    EXPECT_FALSE(diff->hasChanges());
    EXPECT_EQ(objectsOf(*diff->unchangedSet()), (std::vector<KesObjectPtr>{a, b}));
    EXPECT_TRUE(diff->addedSet()->isEmpty());
    EXPECT_TRUE(diff->deletedSet()->isEmpty());
    EXPECT_TRUE(diff->replacedMapping()->isEmpty());
    // Both sides are the very array passed in, not copies of it.
    EXPECT_EQ(diff->oldArray().get(), array.get());
    EXPECT_EQ(diff->newArray().get(), array.get());
    // The lookups work as for any other diff.
    EXPECT_EQ(diff->newObjectForOldObject(a).get(), a.get());
    EXPECT_EQ(diff->newObjectForID(b->redovovID()).get(), b.get());
    EXPECT_EQ(named(diff->newNamesToObjects(), "a").get(), a.get());
    EXPECT_FALSE(diff->isNewObjectChanged(a));

    const auto empty = KesDiff::empty<KesTestDiff>();
    EXPECT_FALSE(empty->hasChanges());
    EXPECT_EQ(empty->oldArray()->count(), 0u);
}

TEST(KesDiff, ElementWiseEqualArraysHaveNoChangesButOtherInstancesAreReplaced)
{
    const auto a = KesTestItem::item(QStringLiteral("a"));
    const auto copy = a->copy();
    const auto diff = KesTestDiff::diff({a}, {copy});
    // hasChanges looks at content, so swapping in an equal copy is no change, even though
    // replacedMapping has an entry for it.
    EXPECT_FALSE(diff->hasChanges());
    EXPECT_EQ(at(diff->replacedMapping(), a).get(), copy.get());
    EXPECT_TRUE(diff->renamedMapping()->isEmpty());
    EXPECT_TRUE(diff->structurallyChangedMapping()->isEmpty());
    // Unlike hasChanges, this goes by instance: the copy is not the object the old array held, so
    // it counts as changed.
    EXPECT_TRUE(diff->isNewObjectChanged(copy));

    // A new name on the same identity is enough to count as a change, and so is a missing object
    // below.
    EXPECT_TRUE(KesTestDiff::diff({a}, {a->replacingName(QStringLiteral("b"))})->hasChanges());
    EXPECT_TRUE(KesTestDiff::diff({a}, {})->hasChanges());
}

TEST_F(EveryChange, SortsEveryObjectIntoExactlyOneKind)
{
    EXPECT_TRUE(diff->hasChanges());
    EXPECT_EQ(objectsOf(*diff->unchangedSet()), (std::vector<KesObjectPtr>{kept}));
    EXPECT_EQ(objectsOf(*diff->deletedSet()), (std::vector<KesObjectPtr>{gone}));
    // In new-array order.
    EXPECT_EQ(objectsOf(*diff->addedSet()), (std::vector<KesObjectPtr>{addedFirst, addedUnnamed}));

    const ns::DictionaryPtr replaced = diff->replacedMapping();
    // Keys follow the old array: renamed, reshaped, copied. In the new array the copy comes first
    // of the three.
    EXPECT_EQ(replaced->allKeys(), (std::vector<KesObjectPtr>{renamed, reshaped, copied}));
    EXPECT_EQ(replaced->allValues(), (std::vector<KesObjectPtr>{renamedNew, reshapedNew, copiedNew}));
    // A renamed object is replaced and renamed, never deleted and added.
    EXPECT_EQ(diff->renamedMapping()->allKeys(), (std::vector<KesObjectPtr>{renamed}));
    EXPECT_EQ(at(diff->renamedMapping(), renamed).get(), renamedNew.get());
    EXPECT_FALSE(diff->deletedSet()->containsObject(renamed.get()));
    EXPECT_FALSE(diff->addedSet()->containsObject(renamedNew.get()));
    // Only the object whose structure went from 1 to 2 is here; a rename or a plain copy does not
    // count as structural.
    EXPECT_EQ(diff->structurallyChangedMapping()->allKeys(), (std::vector<KesObjectPtr>{reshaped}));
    EXPECT_EQ(at(diff->structurallyChangedMapping(), reshaped).get(), reshapedNew.get());
}

TEST_F(EveryChange, IndexesNonEmptyNamesAndEveryIdentifier)
{
    // Five old objects, four of them named: "Kept", "Old name", "Reshaped" and "Gone".
    EXPECT_EQ(diff->oldNamesToObjects()->allKeys().size(), 4u); // the unnamed one is left out
    EXPECT_EQ(named(diff->oldNamesToObjects(), "Old name").get(), renamed.get());
    EXPECT_EQ(named(diff->oldNamesToObjects(), "Gone").get(), gone.get());
    // Six new objects minus the unnamed copy and the one with the empty name.
    EXPECT_EQ(diff->newNamesToObjects()->allKeys().size(), 4u); // "" and nothing are left out
    EXPECT_EQ(named(diff->newNamesToObjects(), "New name").get(), renamedNew.get());
    EXPECT_EQ(named(diff->newNamesToObjects(), "Old name"), nullptr);
    // Two objects were added, but addedUnnamed has no usable name to be found under.
    EXPECT_EQ(diff->namesToAddedObjects()->allKeys().size(), 1u);
    EXPECT_EQ(named(diff->namesToAddedObjects(), "Added").get(), addedFirst.get());
    // Identifiers don't depend on names, so the unnamed objects count here: five old and six new.
    EXPECT_EQ(diff->IDsToOldObjects()->count(), 5u);
    EXPECT_EQ(diff->IDsToNewObjects()->count(), 6u);
    EXPECT_EQ(at(diff->IDsToOldObjects(), copied->redovovID()).get(), copied.get());
    EXPECT_EQ(at(diff->IDsToNewObjects(), copied->redovovID()).get(), copiedNew.get());
}

TEST_F(EveryChange, AnswersCounterpartsByObjectIdentifierAndName)
{
    // A null oldObject or newObject means that the object has no counterpart on that side.
    struct Case {
        const char *what;
        KesObjectPtr oldObject, newObject;
    };
    const Case cases[] = {
        {"unchanged", kept, kept},        {"renamed", renamed, renamedNew},    {"reshaped", reshaped, reshapedNew},
        {"copied", copied, copiedNew},    {"deleted", gone, nullptr},          {"added", nullptr, addedFirst},
        {"nil", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The guards skip lookups that have no starting object. The "nil" row therefore checks
        // nothing here; null arguments are covered after the loop.
        if (c.oldObject) {
            EXPECT_EQ(diff->newObjectForOldObject(c.oldObject).get(), c.newObject.get());
            EXPECT_EQ(diff->updateEditedObject(c.oldObject).get(), c.newObject.get());
        }
        if (c.newObject) {
            EXPECT_EQ(diff->oldObjectForNewObject(c.newObject).get(), c.oldObject.get());
            // An added object counts as changed too: its old counterpart is null and so differs
            // from it.
            EXPECT_EQ(diff->isNewObjectChanged(c.newObject), c.oldObject != c.newObject);
        }
    }
    // Null is accepted and answered with null, whereas a non-null object of neither array raises
    // an assertion.
    EXPECT_EQ(diff->newObjectForOldObject(nullptr), nullptr);
    EXPECT_EQ(diff->oldObjectForNewObject(nullptr), nullptr);
    EXPECT_EQ(diff->updateEditedObject(nullptr), nullptr);
    EXPECT_EQ(diff->oldObjectForID(gone->redovovID()).get(), gone.get());
    // An identifier known only to the other side gives null rather than an assertion.
    EXPECT_EQ(diff->newObjectForID(gone->redovovID()), nullptr);
    EXPECT_EQ(diff->newObjectForID(addedFirst->redovovID()).get(), addedFirst.get());
    EXPECT_EQ(diff->oldObjectForID(nullptr), nullptr);
    // Names are looked up per side: "Old name" is found among the old objects and, in the next
    // line, is missing among the new ones.
    EXPECT_EQ(diff->oldObjectForOldName(QStringLiteral("Old name")).get(), renamed.get());
    EXPECT_EQ(diff->newObjectForNewName(QStringLiteral("Old name")), nullptr);
    EXPECT_EQ(diff->newObjectForNewName(QStringLiteral("Added")).get(), addedFirst.get());
}

TEST_F(EveryChange, BringsNameReferencesUpToDate)
{
    // The expected answers for one name. Absent means that the method returns no name;
    // volatileUpdated is a plain string because that method has an answer in each row.
    struct Case {
        const char *name;
        std::optional<QString> newName, oldName, updated;
        QString volatileUpdated;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        // name          newNameForOldName     oldNameForNewName     updateNameReference   volatile
        {"Old name", QStringLiteral("New name"), none, QStringLiteral("New name"), QStringLiteral("New name")},
        {"New name", none, QStringLiteral("Old name"), none, QStringLiteral("New name")},
        {"Kept", QStringLiteral("Kept"), QStringLiteral("Kept"), QStringLiteral("Kept"), QStringLiteral("Kept")},
        {"Gone", none, none, none, QStringLiteral("Gone")},
        {"Added", none, none, QStringLiteral("Added"), QStringLiteral("Added")},
        {"Nobody", none, none, none, QStringLiteral("Nobody")},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(diff->newNameForOldName(name), c.newName);
        EXPECT_EQ(diff->oldNameForNewName(name), c.oldName);
        // The name is read as an old one first, then as that of an added object. "Added" resolves
        // by the second step, while "New name" does not: its object was renamed, not added.
        EXPECT_EQ(diff->updateNameReference(name), c.updated);
        // Where updateNameReference finds nothing, the given text comes back unchanged, as "Gone"
        // and "Nobody" show.
        EXPECT_EQ(diff->updateVolatileNameReference(name), c.volatileUpdated);
    }
}

TEST(KesDiff, ANameLeftByADeletedObjectAndTakenByAnAddedOneStillResolves)
{
    const auto old = KesTestItem::item(QStringLiteral("Box"));
    const auto newcomer = KesTestItem::item(QStringLiteral("Box"));
    // The two boxes have different identifiers, so this is a deletion plus an addition, not a
    // replacement.
    const auto diff = KesTestDiff::diff({old}, {newcomer});
    // The old "Box" has no successor, so this gives nothing. The reference below still resolves,
    // because the added object bears the same name.
    EXPECT_EQ(diff->newNameForOldName(QStringLiteral("Box")), std::nullopt);
    EXPECT_EQ(diff->updateNameReference(QStringLiteral("Box")), QStringLiteral("Box"));
}

TEST_F(EveryChange, UpdatesASelectedSetToTheNewObjects)
{
    const auto stranger = KesTestItem::item(QStringLiteral("Stranger"));
    const ns::SetPtr selected = ns::Set::setWithObjects({gone, renamed, kept, stranger});
    const ns::SetPtr updated = diff->updateSelectedSet(*selected);
    // gone is dropped and renamed is swapped for its new instance. The stranger belongs to neither
    // array and passes through, although newObjectForOldObject would raise an assertion for it.
    EXPECT_EQ(objectsOf(*updated), (std::vector<KesObjectPtr>{renamedNew, kept, stranger}));
    EXPECT_EQ(objectsOf(*selected).size(), 4u); // the given set is left alone
    EXPECT_TRUE(diff->updateSelectedSet(*ns::Set::set())->isEmpty());
}

TEST(KesDiff, ARenameIsAChangeOfAnExistingName)
{
    struct Case {
        std::optional<QString> oldName, newName;
        bool renamed;
    };
    const std::optional<QString> none;
    // Having no name is a state like any other: gaining or losing a name is a rename, while going
    // from none to none is not.
    const Case cases[] = {
        {none, none, false},
        {none, QStringLiteral("x"), true},
        {QStringLiteral("x"), none, true},
        {QStringLiteral("x"), QStringLiteral("x"), false},
        {QStringLiteral("x"), QStringLiteral("y"), true},
        {QString(""), QStringLiteral("x"), true},
    };
    // An empty diff will do, since the method compares the two objects it is given and needs
    // neither to be in the arrays.
    const auto diff = KesDiff::empty<KesTestDiff>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.oldName.value_or(QStringLiteral("(none)")).toStdString() + " -> "
                     + c.newName.value_or(QStringLiteral("(none)")).toStdString());
        const auto oldItem = KesTestItem::item(c.oldName);
        EXPECT_EQ(diff->didRenameFromOldObject(oldItem, oldItem->replacingName(c.newName)), c.renamed);
    }
}

TEST(KesDiff, ObjectsWithoutAnIdentifierAreDeletedAndAdded)
{
    // Overrides what building a diff asks of a subclass, with a null identifier for each object.
    class AnonymousDiff final : public KesDiff {
    public:
        std::optional<QString> nameOfObject(const KesObjectPtr &) const override { return std::nullopt; }
        KesObjectPtr IDOfObject(const KesObjectPtr &) const override { return nullptr; }
        bool didChangeStructurallyFromOldObject(const KesObjectPtr &, const KesObjectPtr &) const override { return false; }
    };
    const auto a = KesTestItem::item(QStringLiteral("a"));
    // Two separate arrays, so that the objects really are compared. Without an identifier even the
    // same instance on both sides can't be paired up, so it is both deleted and added.
    const auto diff = KesDiff::diffFromOldArray<AnonymousDiff>(ns::Array::arrayWithObjects({a}), ns::Array::arrayWithObjects({a}));
    EXPECT_EQ(objectsOf(*diff->deletedSet()), (std::vector<KesObjectPtr>{a}));
    EXPECT_EQ(objectsOf(*diff->addedSet()), (std::vector<KesObjectPtr>{a}));
    EXPECT_TRUE(diff->IDsToNewObjects()->isEmpty());
}

TEST(KesDiff, RefusesArraysThatBreakItsInvariants)
{
    const auto a = KesTestItem::item(QStringLiteral("a"));
    const auto b = KesTestItem::item(QStringLiteral("b"));
    const auto sameName = KesTestItem::item(QStringLiteral("a"));
    // A copy keeps its original's identifier, so the new array holds one identity twice.
    EXPECT_KES_ASSERTION(KesTestDiff::diff({}, {a, a->copy()}), "(mapping[objectID] == nil) UUID conflict");
    // Also when both sides are the same array, which skips the comparison.
    const ns::ArrayPtr twice = KesDiff::arrayOf(std::vector<KesTestItemPtr>{a, a->replacingName(QStringLiteral("z"))});
    EXPECT_KES_ASSERTION(KesDiff::diffWithUnchangedArray<KesTestDiff>(twice), "(mapping[objectID] == nil) UUID conflict");
    // Here it is the other way round: different identifiers under one name. Old and new arrays are
    // checked separately, each with its own message.
    EXPECT_KES_ASSERTION(KesTestDiff::diff({a, sameName}, {}), "self->_oldNamesToObjects[name] == nil");
    EXPECT_KES_ASSERTION(KesTestDiff::diff({}, {a, sameName}), "self->_newNamesToObjects[name] == nil");
    EXPECT_KES_ASSERTION(KesDiff::diffFromOldArray<KesTestDiff>(nullptr, ns::Array::array()), "oldArray != nil");
    EXPECT_KES_ASSERTION(KesDiff::diffFromOldArray<KesTestDiff>(ns::Array::array(), nullptr), "newArray != nil");
    // An empty name is no name: two objects may bear it.
    const auto emptyA = KesTestItem::item(QString(""));
    const auto emptyB = KesTestItem::item(QString(""));
    // Swapping the two also shows that they are paired by identifier and not by their shared empty
    // name.
    EXPECT_NO_THROW(KesTestDiff::diff({emptyA, emptyB}, {emptyB, emptyA}));

    // An object of neither array has no counterpart.
    const auto stranger = KesTestItem::item(QStringLiteral("s"));
    const auto diff = KesTestDiff::diff({a}, {b});
    // Null would mean "deleted" here, so an object the diff does not know must raise an assertion
    // instead of passing for a deleted one.
    EXPECT_KES_ASSERTION(diff->newObjectForOldObject(stranger),
                         "(newObject != nil) Missing new object for this old object and it’s not in deleted set.");
    EXPECT_KES_ASSERTION(diff->oldObjectForNewObject(stranger),
                         "(oldObject != nil) Missing old object for this new object and it’s not in added set.");
}

TEST(KesDiff, TheBaseClassLeavesIdentityNamesAndRenamingToItsSubclasses)
{
    // An empty base diff can be built because it has no objects whose identity or name would be
    // needed.
    const auto diff = KesDiff::empty();
    const auto a = KesTestItem::item(QStringLiteral("a"));
    EXPECT_KES_ASSERTION(diff->loggingTypeName(), "Abstract method loggingTypeName in class KesDiff. ");
    EXPECT_KES_ASSERTION(diff->nameOfObject(a), "Abstract method nameOfObject: in class KesDiff. ");
    EXPECT_KES_ASSERTION(diff->objectByRenamingTo(a, QStringLiteral("b")), "Abstract method object:byRenamingTo: in class KesDiff. ");
    EXPECT_KES_ASSERTION(diff->IDOfObject(a), "Abstract method IDOfObject: in class KesDiff. ");
    EXPECT_KES_ASSERTION(diff->didChangeStructurallyFromOldObject(a, a),
                         "Abstract method didChangeStructurallyFromOldObject:toNewObject: in class KesDiff. ");
    // A single object is enough to fail, and the message shows that the identifier is the first
    // thing the base class can't supply.
    EXPECT_KES_ASSERTION(KesDiff::diffFromOldArray(ns::Array::arrayWithObjects({a}), ns::Array::array()),
                         "Abstract method IDOfObject: in class KesDiff. ");
    // The same call works on a subclass that overrides it.
    EXPECT_EQ(KesTestDiff::empty<KesTestDiff>()->loggingTypeName(), QStringLiteral("Item"));
}
