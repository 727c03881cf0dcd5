/*
 * Checks how collections of model objects are brought up to date by logical identity. Each member
 * is exchanged for the current object with the same redovovID, and a member without one is
 * dropped. Arrays, sets with a behaviour and collections of groups are covered. An update that
 * changes nothing must hand back the very collection it was given, which is why many checks
 * compare pointers.
 */
#include "foundation/KesCollectionRedovovID.h"

#include "foundation/KesCollectionBehavior.h"
#include "model/KesVariable.h"
#include "KesTestSupport.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {

// Each call makes a new identity, so two variables of the same name are still different members. A
// newer version of a variable has to come from renamed.
KesVariablePtr variable(const char *name) { return KesVariable::variableWithName(QString::fromLatin1(name), KesNumber::numberWithValue(1)); }
// A newer version of the variable: the same logical identity, another object.
KesVariablePtr renamed(const KesVariablePtr &v, const char *name)
{
    return std::make_shared<const KesVariable>(v->redovovID(), QString::fromLatin1(name), v->valueProvider());
}

} // namespace

TEST(KesCollectionRedovovID, UpdatesModelObjectsToTheirNewerVersions)
{
    const auto a = variable("A"), b = variable("B");
    const auto a2 = renamed(a, "A'"), b2 = renamed(b, "B'");
    const ns::ArrayPtr array = ns::Array::arrayWithObjects({a, b});

    // The current objects come in the other order here, which does not count as a change.
    EXPECT_EQ(kes::updateToObjectsWithMatchingRedovovID(array, ns::Array::arrayWithObjects({b, a})).get(), array.get());
    const auto updated = kes::updateToObjectsWithMatchingRedovovID(array, ns::Array::arrayWithObjects({b2, a2}));
    ASSERT_EQ(updated->count(), 2u);
    EXPECT_EQ(updated->objectAtIndex(0), a2); // the old array's order
    EXPECT_EQ(updated->objectAtIndex(1), b2);
    // Of two current objects with one identity the later wins.
    const auto a3 = renamed(a, "A''");
    EXPECT_EQ(kes::updateToObjectsWithMatchingRedovovID(array, ns::Array::arrayWithObjects({a2, a3, b}))->objectAtIndex(0), a3);

    // Gone members are dropped: a new collection, even when the rest is unchanged.
    const auto dropped = kes::updateToObjectsWithMatchingRedovovID(array, ns::Array::arrayWithObjects({b}));
    EXPECT_NE(dropped.get(), array.get());
    ASSERT_EQ(dropped->count(), 1u);
    EXPECT_EQ(dropped->objectAtIndex(0), b);
    EXPECT_TRUE(kes::updateToObjectsWithMatchingRedovovID(array, ns::Array::array())->isEmpty());

    // A set keeps its own kind and behaviour.
    const auto set = kes::setWithBehavior(*ns::Array::arrayWithObjects({a, b}), KesCollectionBehaviorForRedovovID())->copy();
    const auto updatedSet = kes::updateToObjectsWithMatchingRedovovID(set, ns::Array::arrayWithObjects({a2, b}));
    EXPECT_EQ(updatedSet->behavior(), KesCollectionBehaviorForRedovovID());
    EXPECT_TRUE(updatedSet->containsObject(a.get())); // a and a' are one member under the behaviour
    EXPECT_EQ(updatedSet->count(), 2u);
    EXPECT_TRUE(kes::updateToObjectsWithMatchingRedovovID(set, ns::Set::set())->isEmpty());

    // Groups: only the changed group is new.
    const auto first = ns::Array::arrayWithObjects({a}), second = ns::Array::arrayWithObjects({b});
    // The outer set is a plain one that compares its groups by their contents. After the update an
    // array holding a2 stands in place of the first group, so looking up the first fails while the
    // second is still found.
    const ns::SetPtr groups = ns::Set::setWithObjects({first, second});
    const auto updatedGroups = kes::nestedUpdateToObjectsWithMatchingRedovovID(groups, ns::Array::arrayWithObjects({a2, b}));
    EXPECT_NE(updatedGroups.get(), groups.get());
    EXPECT_TRUE(updatedGroups->containsObject(second.get()));
    EXPECT_FALSE(updatedGroups->containsObject(first.get()));
    EXPECT_EQ(kes::nestedUpdateToObjectsWithMatchingRedovovID(groups, ns::Array::arrayWithObjects({a, b})).get(), groups.get());
}

// Equality and hash have to agree: a variable and its renamed version are equal, so they must hash
// alike, or a set with this behaviour could hold both. Two variables both named A are unequal
// because their identities differ. An object without a logical identity raises an assertion
// instead of comparing as unequal.
TEST(KesCollectionRedovovID, HashAndEqualityByLogicalIdentity)
{
    const auto a = variable("A");
    const auto a2 = renamed(a, "A'");
    EXPECT_TRUE(KesIsEqualForRedovovID(a.get(), a2.get()));
    EXPECT_TRUE(KesIsEqualForRedovovID(a.get(), a.get()));
    EXPECT_FALSE(KesIsEqualForRedovovID(a.get(), variable("A").get()));
    EXPECT_EQ(KesHashForRedovovID(a.get()), KesHashForRedovovID(a2.get()));
    const auto plain = ns::String::string(QStringLiteral("x"));
    EXPECT_KES_ASSERTION(KesHashForRedovovID(plain.get()), "Object must conform to KesRedovovIdentity (is class NSString)");
    EXPECT_KES_ASSERTION(KesIsEqualForRedovovID(a.get(), plain.get()), "Object must conform to KesRedovovIdentity");
}
