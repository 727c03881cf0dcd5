/*
 * Checks how collections behave when something other than the elements' plain equality decides: a
 * behaviour made of a hash and an equality function, equality for animation, or the RedovovID of a
 * node. The behaviour tests copy a collection and then insert colliding elements, since an
 * insertion after the copy shows which functions the copy uses. The animation tests go through the
 * free functions, which look at identity and exact class first, and through the array functions,
 * which put the question to the elements. Pointer comparisons tell a shared object from a fresh
 * copy in the duplication and update tests.
 */
#include "KesFoundationFixtures.h"

#include "foundation/KesCollectionBehavior.h"
#include "foundation/KesCollectionRedovovID.h"
#include "foundation/KesDescription.h"
#include "foundation/KesResourceSet.h"

#include "KesTestSupport.h"

#include <QtCore/QHash>

using ns::num;
using ns::str;

namespace {

// Strings compared case-insensitively: a behaviour of the tests' own.
KesCollectionBehaviorPtr caseInsensitive()
{
    // The two functions have to agree: strings that compare equal must also hash alike, or a set
    // would look for them in different places. Hashing the lower-case text does this for the words
    // used here, as "Alpha" and "ALPHA" both hash as "alpha". Both functions cast without a check,
    // so a collection with this behaviour may hold nothing but ns::String objects.
    return std::make_shared<const KesCollectionBehavior>(KesCollectionBehavior{
        [](const KesObject *o) { return static_cast<KesHashValue>(qHash(static_cast<const ns::String *>(o)->text().toLower())); },
        [](const KesObject *a, const KesObject *b) {
            return static_cast<const ns::String *>(a)->text().compare(static_cast<const ns::String *>(b)->text(), Qt::CaseInsensitive) == 0;
        }});
}

} // namespace

TEST(KesCollectionBehavior, SetsKeepTheirBehaviourThroughCopies)
{
    auto a = str("Alpha"), a2 = str("ALPHA"), b = str("beta");
    auto set = kes::setWithArray(*ns::Array::arrayWithObjects({a, a2, b}), caseInsensitive());
    ASSERT_EQ(set->count(), 2u);
    EXPECT_EQ(set->member(str("alpha").get()), a); // the first of equal elements stays

    // A mutable copy, emptied and refilled, still compares by the behaviour.
    auto copy = set->mutableCopy();
    copy->removeAllObjects();
    // "GAMMA" and "gamma" differ under plain string equality, so a count of 1 shows that the
    // behaviour belongs to the copy itself and survives removeAllObjects.
    copy->addObject(str("GAMMA"));
    copy->addObject(str("gamma"));
    EXPECT_EQ(copy->count(), 1u);
    // Compares pointers. caseInsensitive() makes a new behaviour at each call, so this holds only
    // if the copy took over the set's own one.
    EXPECT_EQ(copy->behavior(), set->behavior());

    // copyWithBehavior: is mutable and collapses members equal under the new behaviour.
    auto plain = ns::Set::setWithObjects({a, a2, b});
    // Without a behaviour the case counts, so all three strings are members. This is what makes
    // the later count of 2 a real collapse.
    ASSERT_EQ(plain->count(), 3u);
    auto collapsed = kes::copyWithBehavior(*plain, caseInsensitive());
    EXPECT_TRUE(collapsed->isMutable());
    EXPECT_EQ(collapsed->count(), 2u);

    // duplicate gives a plain set whatever the receiver had.
    auto duplicate = kes::duplicate(*set);
    // The duplicate starts with "Alpha" and "beta". Adding "beta" changes nothing, while "BETA" is
    // a new member under plain equality, which makes three; had the behaviour come along, the
    // count would stay at 2.
    EXPECT_EQ(duplicate->behavior(), nullptr);
    duplicate->addObject(str("beta")); // equal to the duplicated "beta" member
    duplicate->addObject(str("BETA"));
    EXPECT_EQ(duplicate->count(), 3u);
}

TEST(KesCollectionBehavior, DictionariesKeepTheirBehaviourThroughCopies)
{
    auto dict = kes::dictionaryWithBehavior(caseInsensitive());
    dict->setObject(num(1), str("Key"));
    // "KEY" finds the entry stored under "Key", so the value 2 replaces 1 and no second entry
    // appears.
    dict->setObject(num(2), str("KEY"));
    ASSERT_EQ(dict->count(), 1u);
    EXPECT_TRUE(KesIsEqual(dict->objectForKey(str("key").get()), num(2)));

    auto copy = dict->mutableCopy();
    copy->removeAllObjects();
    copy->setObject(num(3), str("x"));
    EXPECT_TRUE(KesIsEqual(copy->objectForKey(str("X").get()), num(3)));

    auto plain = ns::Dictionary::dictionaryWithPairs({{str("a"), num(1)}, {str("A"), num(2)}});
    auto rekeyed = kes::copyWithBehavior(*plain, caseInsensitive());
    EXPECT_TRUE(rekeyed->isMutable());
    // The keys "a" and "A" become one. Which of the two values survives is left open here.
    EXPECT_EQ(rekeyed->count(), 1u);
}

TEST(KesAnimationEquality, FreeFunctions)
{
    auto one = Swatch::make(1), oneAgain = Swatch::make(1), two = Swatch::make(2);
    EXPECT_TRUE(KesIsEqualForAnimation(one, oneAgain));
    EXPECT_FALSE(KesIsEqualForAnimation(one, two));
    EXPECT_EQ(KesHashForAnimation(one.get()), KesHashForAnimation(oneAgain.get()));

    // The same object is equal to itself without being asked.
    one->answer = false;
    one->asked = 0;
    EXPECT_TRUE(KesIsEqualForAnimation(one, one));
    EXPECT_EQ(one->asked, 0);

    // Different exact classes are unequal without asking either object.
    EXPECT_FALSE(KesIsEqualForAnimation(one, num(1)));
    // The object still answers false, so the result alone would prove nothing; the count of 0
    // shows that the class check decided.
    EXPECT_EQ(one->asked, 0);

    // Numbers by value, the null object only to itself.
    EXPECT_TRUE(KesIsEqualForAnimation(num(1), num(1.0)));
    EXPECT_TRUE(KesIsEqualForAnimation(ns::Null::null(), ns::Null::null()));
    // The second null object has the same class but another address, so it gets past the class
    // check and still has to be unequal.
    EXPECT_FALSE(KesIsEqualForAnimation(ns::Null::null(), std::make_shared<const ns::Null>()));
    EXPECT_EQ(KesHashForAnimation(ns::Null::null().get()), ns::Null::null()->hash());

    // The strings are two separate objects of one class. One object passed twice would be equal by
    // identity and never reach the conformance check.
    EXPECT_KES_ASSERTION(KesIsEqualForAnimation(str("a"), str("a")), "Object must conform to KesEquatableForAnimation (is class NSString)");
    EXPECT_KES_ASSERTION(KesHashForAnimation(nullptr), "Object must conform to KesEquatableForAnimation (is class nil)");
}

TEST(KesAnimationEquality, Arrays)
{
    auto a = ns::Array::arrayWithObjects({num(1), Swatch::make(3)});
    // The elements are equal in value but are not the same objects, and 1 meets 1.0, so neither
    // the comparison nor the hash can lean on pointers.
    auto b = ns::Array::arrayWithObjects({num(1.0), Swatch::make(3)});
    EXPECT_TRUE(kes::isEqualForAnimationTo(*a, *b));
    EXPECT_TRUE(KesIsEqualForAnimation(a, b));
    EXPECT_EQ(KesHashForAnimation(a.get()), KesHashForAnimation(b.get()));

    // Prefixes are never equal; empty arrays are, and hash to 0.
    EXPECT_FALSE(kes::isEqualForAnimationTo(*a, *ns::Array::arrayWithObjects({num(1)})));
    EXPECT_TRUE(kes::isEqualForAnimationTo(*ns::Array::array(), *ns::Array::array()));
    EXPECT_EQ(kes::hashForAnimation(*ns::Array::array()), 0u);
    // The order matters for the hash.
    auto ab = ns::Array::arrayWithObjects({num(1), num(2)}), ba = ns::Array::arrayWithObjects({num(2), num(1)});
    EXPECT_NE(kes::hashForAnimation(*ab), kes::hashForAnimation(*ba));
    // A mutable array and an immutable one differ by exact class for the free function.
    EXPECT_FALSE(KesIsEqualForAnimation(ab, ab->mutableCopy()));

    // The array asks each element regardless of class.
    auto s = Swatch::make(5);
    auto withSwatch = ns::Array::arrayWithObjects({s});
    // The question goes to the receiver's element even though the other side is a number. The free
    // function would have answered from the classes and left the counter at 0.
    EXPECT_FALSE(kes::isEqualForAnimationTo(*withSwatch, *ns::Array::arrayWithObjects({num(5)})));
    EXPECT_EQ(s->asked, 1);

    auto list = ns::Array::arrayWithObjects({num(0), Swatch::make(7), Swatch::make(7)});
    // Both index 1 and index 2 match, and the search gives the lower one.
    EXPECT_EQ(kes::indexOfObjectEqualForAnimationTo(*list, Swatch::make(7).get()), 1u);
    EXPECT_EQ(kes::indexOfObjectEqualForAnimationTo(*list, Swatch::make(8).get()), ns::Array::npos);
    EXPECT_TRUE(kes::containsObjectEqualForAnimationTo(*list, num(0.0).get()));

    EXPECT_KES_ASSERTION(kes::hashForAnimation(*ns::Array::arrayWithObjects({str("x")})), "Object must conform to KesEquatableForAnimation");
    // Here the receiver's element conforms and the argument's does not, so the check has to cover
    // both sides.
    EXPECT_KES_ASSERTION(kes::isEqualForAnimationTo(*ns::Array::arrayWithObjects({num(1)}), *ns::Array::arrayWithObjects({str("x")})),
                         "(is class NSString)");
}

TEST(KesAnimationEquality, ResourceSets)
{
    auto byContent = KesResourceSetForMode(KesResourceSetMode_Animation);
    // The two swatches are separate objects with equal content: animation mode keeps one of them,
    // identity mode keeps both.
    byContent->addObject(Swatch::make(1));
    byContent->addObject(Swatch::make(1));
    EXPECT_EQ(byContent->count(), 1u);
    auto plain = KesResourceSetForMode(KesResourceSetMode_Identity);
    plain->addObject(Swatch::make(1));
    plain->addObject(Swatch::make(1));
    EXPECT_EQ(plain->count(), 2u);
    // A value outside the handled modes has to fail instead of falling back to one of them.
    EXPECT_KES_ASSERTION(KesResourceSetForMode(static_cast<KesResourceSetMode>(7)), "This resource set mode is not handled");
}

TEST(KesDuplicable, Collections)
{
    auto s = Swatch::make(4, QStringLiteral("t"));
    auto array = ns::Array::arrayWithObjects({s, str("x"), num(2)});
    auto dup = kes::duplicate(*array);
    ASSERT_EQ(dup->count(), 3u);
    EXPECT_NE(dup->objectAtIndex(0), s); // fresh identity
    EXPECT_EQ(kes_cast<Swatch>(dup->objectAtIndex(0))->level, 4);
    EXPECT_NE(dup->objectAtIndex(1), array->objectAtIndex(1));   // a new string
    EXPECT_TRUE(KesIsEqual(dup->objectAtIndex(1), array->objectAtIndex(1)));
    EXPECT_EQ(dup->objectAtIndex(2), array->objectAtIndex(2));   // a number's copy is itself

    auto dict = ns::Dictionary::dictionaryWithPairs({{str("k"), s}});
    auto dupDict = kes::duplicate(*dict);
    EXPECT_TRUE(dupDict->isMutable());
    // The lookup by the text "k" still works after duplication, while the value behind it is a new
    // object.
    EXPECT_NE(dupDict->objectForKey(QStringLiteral("k")), s);

    // Empty collections duplicate to empty mutable ones of the same kind.
    EXPECT_TRUE(kes::duplicate(*ns::Array::array())->isMutable());
    EXPECT_TRUE(kes::duplicate(*ns::Set::set())->isEmpty());
    EXPECT_TRUE(kes::duplicate(*ns::Dictionary::dictionary())->isEmpty());

    // One element that cannot be duplicated fails the whole call, be it an array element or a
    // dictionary value.
    EXPECT_KES_ASSERTION(kes::duplicate(*ns::Array::arrayWithObjects({ns::Null::null()})), "Object must conform to KesDuplicable (is class NSNull)");
    EXPECT_KES_ASSERTION(kes::duplicate(*ns::Dictionary::dictionaryWithPairs({{str("k"), ns::Null::null()}})), "KesDuplicable");
}

TEST(KesCollectionRedovovID, UpdatesByLogicalIdentity)
{
    auto idA = KesRedovovID::random(), idB = KesRedovovID::random(), idC = KesRedovovID::random();
    auto a = Node::make(idA, "a"), b = Node::make(idB, "b"), c = Node::make(idC, "c");
    // Shares idA with a but is another object, so it stands for a newer version of the same node.
    auto a2 = Node::make(idA, "a2");
    const ns::ArrayPtr array = ns::Array::arrayWithObjects({a, b, c});

    // Every member replaced by the very same object: the receiver.
    EXPECT_EQ(kes::updateToObjectsWithMatchingRedovovID(array, ns::Set::setWithObjects({c, b, a})).get(), array.get());
    // a replaced, c dropped, order kept.
    auto updated = kes::updateToObjectsWithMatchingRedovovID(array, ns::Array::arrayWithObjects({b, a2}));
    // The argument lists b first, yet a2 takes the place of a at index 0, because the receiver
    // sets the order.
    ASSERT_EQ(updated->count(), 2u);
    EXPECT_EQ(updated->objectAtIndex(0), a2);
    EXPECT_EQ(updated->objectAtIndex(1), b);
    EXPECT_FALSE(updated->isMutable());

    const ns::SetPtr set = ns::Set::setWithObjects({a, b});
    auto updatedSet = kes::updateToObjectsWithMatchingRedovovID(set, ns::Array::arrayWithObjects({a2, b}));
    EXPECT_TRUE(updatedSet->containsObject(a2.get()));
    EXPECT_FALSE(updatedSet->containsObject(a.get()));

    const ns::ArrayPtr nested = ns::Array::arrayWithObjects({ns::Array::arrayWithObjects({b}), ns::Array::arrayWithObjects({a})});
    EXPECT_EQ(kes::nestedUpdateToObjectsWithMatchingRedovovID(nested, ns::Array::arrayWithObjects({a, b})).get(), nested.get());
    // Only the second inner array holds a, so only that one and the outer array are rebuilt.
    auto nestedUpdated = kes::nestedUpdateToObjectsWithMatchingRedovovID(nested, ns::Array::arrayWithObjects({a2, b}));
    EXPECT_NE(nestedUpdated.get(), nested.get());
    EXPECT_EQ(nestedUpdated->objectAtIndex(0), nested->objectAtIndex(0)); // unchanged inner collections are shared
    EXPECT_EQ(kes_cast<ns::Array>(nestedUpdated->objectAtIndex(1))->objectAtIndex(0), a2);
}

