#include "platform/core/NSCollections.h"
#include "platform/core/NSIndexSet.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace ns;

TEST(NSNumber, KindsStayApartButCompareByValue)
{
    EXPECT_TRUE(num(1)->isEqual(num(1.0).get()));
    EXPECT_EQ(num(1)->hash(), num(1.0)->hash());
    EXPECT_TRUE(num(true)->isBoolean());
    EXPECT_FALSE(num(1)->isBoolean());
    EXPECT_TRUE(num(true)->isEqual(num(1).get()));
    EXPECT_FALSE(num(1.5)->isEqual(num(1).get()));
    EXPECT_EQ(num(2)->compare(*num(2.5)), -1);
    EXPECT_EQ(num(0.1)->description(), QStringLiteral("0.1"));
    EXPECT_EQ(num(false)->description(), QStringLiteral("NO"));
    // Large integers compare exactly, not through doubles.
    EXPECT_FALSE(num(static_cast<long long>(9007199254740993LL))->isEqual(num(static_cast<long long>(9007199254740992LL)).get()));
    EXPECT_EQ(Number::numberWithDouble(1e300)->integerValue(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Number::numberWithDouble(NAN)->integerValue(), 0);
}

// A reused number is the double number of its value; one still held keeps
// its value while others are made, and one made on another thread is not
// this thread's to give.
TEST(NSNumber, ReusedNumbersNeverChangeUnderTheirHolders)
{
    const NumberPtr first = Number::reusedNumberWithDouble(-0.0);
    EXPECT_EQ(first->kind(), Number::Kind::Double);
    EXPECT_TRUE(std::signbit(first->doubleValue()));
    EXPECT_TRUE(first->isEqual(num(0.0).get()));
    EXPECT_EQ(first->description(), num(-0.0)->description());
    EXPECT_EQ(first->self(), first);
    NumberPtr second = Number::reusedNumberWithDouble(2.5);
    EXPECT_NE(second, first);
    EXPECT_TRUE(std::signbit(first->doubleValue()));
    second.reset();
    std::vector<double> read;
    for (const double v : {1.0, std::nan(""), 1e300}) {
        const NumberPtr again = Number::reusedNumberWithDouble(v);
        EXPECT_NE(again.get(), first.get());
        read.push_back(again->doubleValue());
    }
    EXPECT_EQ(read[0], 1.0);
    EXPECT_TRUE(std::isnan(read[1]));
    EXPECT_EQ(read[2], 1e300);
    EXPECT_EQ(first->doubleValue(), 0.0);
    NumberPtr elsewhere;
    std::thread([&] { elsewhere = Number::reusedNumberWithDouble(7); }).join();
    EXPECT_EQ(elsewhere->doubleValue(), 7);
    EXPECT_NE(Number::reusedNumberWithDouble(8).get(), elsewhere.get());
    EXPECT_EQ(elsewhere->doubleValue(), 7);
}

// A weak reference to a reused number, made from it or from its own
// self-reference, expires with its last holder as for any number, so it
// never comes to hold a number given again with another value; while it
// lasts, numbers are made elsewhere, and once it is let go of (on any
// thread) the memory is lent again.
TEST(NSNumber, AWeakReferenceToAReusedNumberNeverSeesItGivenAgain)
{
    // The memory lent while nothing keeps it.
    const Number *const lent = Number::reusedNumberWithDouble(0).get();
    for (const bool fromItself : {false, true}) {
        SCOPED_TRACE(fromItself ? "its own self-reference" : "a weak pointer");
        NumberPtr held = Number::reusedNumberWithDouble(4);
        ASSERT_EQ(held.get(), lent);
        std::weak_ptr<const KesObject> weak = fromItself ? held->weak_from_this() : std::weak_ptr<const KesObject>(held);
        held.reset();
        EXPECT_TRUE(weak.expired());
        const NumberPtr next = Number::reusedNumberWithDouble(5);
        EXPECT_NE(next.get(), lent);
        EXPECT_EQ(weak.lock(), nullptr);
        std::thread([&] { weak.reset(); }).join();
        EXPECT_EQ(Number::reusedNumberWithDouble(6).get(), lent);
        EXPECT_EQ(next->doubleValue(), 5);
    }
}

// Every reading of each kind of number, against the value it was made from.
TEST(NSNumber, EachKindReadsBackAsEveryType)
{
    struct Case {
        NumberPtr number;
        bool b;
        std::int64_t i;
        std::uint64_t u;
        double d;
        const char *description;
    };
    const std::uint64_t big = 18446744073709551615ULL;
    const Case cases[] = {
        {num(true), true, 1, 1, 1.0, "YES"},
        {num(false), false, 0, 0, 0.0, "NO"},
        {num(-1), true, -1, static_cast<std::uint64_t>(-1), -1.0, "-1"},
        {num(0), false, 0, 0, 0.0, "0"},
        {Number::numberWithInteger(std::numeric_limits<std::int64_t>::min()), true, std::numeric_limits<std::int64_t>::min(),
         9223372036854775808ULL, -9223372036854775808.0, "-9223372036854775808"},
        {Number::numberWithUnsignedInteger(big), true, -1, big, 18446744073709551616.0, "18446744073709551615"},
        {num(-2.75), true, -2, static_cast<std::uint64_t>(-2), -2.75, "-2.75"},
        {num(0.0), false, 0, 0, 0.0, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.number->boolValue(), c.b);
        EXPECT_EQ(c.number->integerValue(), c.i);
        EXPECT_EQ(c.number->unsignedIntegerValue(), c.u);
        EXPECT_EQ(c.number->doubleValue(), c.d);
        EXPECT_EQ(c.number->description(), QString::fromLatin1(c.description));
    }
    // An unsigned number beyond the signed range compares above every signed one.
    EXPECT_EQ(Number::numberWithUnsignedInteger(big)->compare(*Number::numberWithInteger(std::numeric_limits<std::int64_t>::max())), 1);
    EXPECT_EQ(num(-1)->compare(*Number::numberWithUnsignedInteger(big)), -1);
    EXPECT_TRUE(num(NAN)->isEqual(num(NAN).get()));
    EXPECT_FALSE(num(NAN)->isEqual(num(0).get()));
    EXPECT_FALSE(num(0)->isEqual(num(NAN).get()));
    EXPECT_EQ(num(NAN)->hash(), num(NAN)->hash());
    EXPECT_EQ(num(true)->hash(), num(1.0)->hash());
    EXPECT_EQ(num(2.5)->hash(), num(2.5)->hash());
}

TEST(NSCollections, SetsKeepInsertionOrderAndFirstMember)
{
    auto s = MutableSet::set();
    auto a1 = str("a");
    s->addObject(str("b"));
    s->addObject(a1);
    s->addObject(str("a"));
    s->addObject(str("c"));
    ASSERT_EQ(s->count(), 3u);
    EXPECT_EQ(s->member(str("a").get()).get(), a1.get());
    auto all = s->allObjects();
    EXPECT_EQ(KesDescribe(all[0]), QStringLiteral("b"));
    EXPECT_EQ(KesDescribe(all[2]), QStringLiteral("c"));
    s->removeObject(str("b").get());
    EXPECT_FALSE(s->containsObject(str("b").get()));
    EXPECT_TRUE(Set::setWithObjects({str("a"), str("c")})->isEqual(s.get()));
}

TEST(NSCollections, BehaviourDecidesMembershipAndSurvivesCopies)
{
    // Case-insensitive identity for strings.
    auto behavior = std::make_shared<const KesCollectionBehavior>(KesCollectionBehavior{
        [](const KesObject *o) -> KesHashValue { return qHash(static_cast<const String *>(o)->text().toLower(), 0); },
        [](const KesObject *a, const KesObject *b) {
            return static_cast<const String *>(a)->text().compare(static_cast<const String *>(b)->text(), Qt::CaseInsensitive) == 0;
        }});
    auto s = MutableSet::set(behavior);
    s->addObject(str("Hello"));
    s->addObject(str("HELLO"));
    EXPECT_EQ(s->count(), 1u);
    auto copy = s->copy()->mutableCopy();
    EXPECT_EQ(copy->behavior(), behavior);
    copy->addObject(str("hello"));
    EXPECT_EQ(copy->count(), 1u);

    auto d = MutableDictionary::dictionary(behavior);
    d->setObject(num(1), str("Key"));
    EXPECT_TRUE(KesIsEqual(d->copy()->objectForKey(str("KEY").get()), num(1)));
    EXPECT_EQ(d->copy()->mutableCopy()->behavior(), behavior);
}

TEST(NSCollections, ImmutableCopyIsTheReceiver)
{
    auto a = Array::arrayWithObjects({num(1), num(2)});
    EXPECT_EQ(a->copy().get(), a.get());
    auto m = a->mutableCopy();
    EXPECT_NE(m->copy().get(), static_cast<const Array *>(m.get()));
    EXPECT_TRUE(m->copy()->isEqual(a.get()));
    EXPECT_FALSE(m->copy()->isMutable());
    auto d = Dictionary::dictionaryWithPairs({{str("k"), num(3)}});
    EXPECT_EQ(d->copy().get(), d.get());
}

TEST(NSCollections, DictionaryKeepsKeyOrderThroughRemovals)
{
    auto d = MutableDictionary::dictionary();
    for (int i = 0; i < 40; ++i) d->setObject(num(i), num(i));
    for (int i = 0; i < 30; ++i) d->removeObjectForKey(num(i).get());
    auto keys = d->allKeys();
    ASSERT_EQ(keys.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(KesIsEqual(keys[i], num(30 + i)));
    EXPECT_TRUE(KesIsEqual(d->objectForKey(num(35).get()), num(35)));
}

// The table against a plain list of pairs, through growth past the size at
// which it starts an index, removals that leave holes and compact it, and
// re-insertions; once with spread hashes and once with every key hashing
// alike, where only equality tells keys apart.
TEST(NSCollections, TableAgreesWithAListThroughGrowthRemovalAndCollisions)
{
    const auto collide = std::make_shared<const KesCollectionBehavior>(KesCollectionBehavior{
        [](const KesObject *) -> KesHashValue { return 7; }, [](const KesObject *a, const KesObject *b) { return KesIsEqual(a, b); }});
    for (const KesCollectionBehaviorPtr &behavior : {KesCollectionBehaviorPtr(), collide}) {
        SCOPED_TRACE(behavior ? "colliding hashes" : "own hashes");
        auto d = MutableDictionary::dictionary(behavior);
        std::vector<std::pair<int, int>> model; // key, value in insertion order
        const auto check = [&] {
            ASSERT_EQ(d->count(), model.size());
            const auto keys = d->allKeys();
            const auto values = d->allValues();
            for (std::size_t i = 0; i < model.size(); ++i) {
                EXPECT_TRUE(KesIsEqual(keys[i], num(model[i].first))) << i;
                EXPECT_TRUE(KesIsEqual(values[i], num(model[i].second))) << i;
                EXPECT_TRUE(KesIsEqual(d->objectForKey(num(model[i].first).get()), num(model[i].second))) << i;
            }
        };
        const auto set = [&](int key, int value) {
            d->setObject(num(value), num(key));
            auto it = std::find_if(model.begin(), model.end(), [&](const auto &p) { return p.first == key; });
            if (it != model.end()) it->second = value;
            else model.emplace_back(key, value);
        };
        const auto remove = [&](int key) {
            d->removeObjectForKey(num(key).get());
            std::erase_if(model, [&](const auto &p) { return p.first == key; });
        };
        for (int i = 0; i < 300; ++i) set((i * 37) % 211, i); // keys come back and replace values
        check();
        for (int i = 0; i < 211; i += 3) remove(i);
        remove(1000); // absent
        check();
        EXPECT_EQ(d->objectForKey(num(3).get()), nullptr);
        for (int i = 0; i < 211; i += 6) set(i, -i); // back, at the end of the order
        check();
        for (int i = 0; i < 211; ++i)
            if (i % 5) remove(i);
        check(); // compacted down to a few dozen
        for (int i = 0; i < 211; ++i)
            if (i % 5) remove(i);
        while (model.size() > 4) remove(model.front().first); // small again: no index
        check();
        set(500, 1);
        check();
    }
}

// A set built with room for its members, or from a list with repeats, keeps
// the first of equal members and their order.
TEST(NSCollections, SetsFromListsKeepTheFirstOfEqualMembers)
{
    std::vector<KesObjectPtr> members;
    for (int i = 0; i < 50; ++i) members.push_back(str(QStringLiteral("m%1").arg(i % 20).toUtf8().constData()));
    const SetPtr s = Set::setWithObjects(members);
    ASSERT_EQ(s->count(), 20u);
    const auto all = s->allObjects();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(all[i].get(), members[i].get());
    EXPECT_EQ(s->member(str("m7").get()).get(), members[7].get());
}

TEST(NSCollections, NilIsRefused)
{
    auto a = MutableArray::array();
    EXPECT_KES_ASSERTION(a->addObject(nullptr), "nil");
    EXPECT_KES_ASSERTION(a->objectAtIndex(0), "beyond bounds");
}

TEST(NSIndexSet, RangesAndEquality)
{
    auto s = IndexSet::indexSetWithIndexes({0, 5, 6, 7});
    auto r = s->ranges();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].location, 5u);
    EXPECT_EQ(r[1].length, 3u);
    EXPECT_TRUE(s->isEqual(IndexSet::indexSetWithIndexes({7, 6, 5, 0}).get()));
    EXPECT_EQ(IndexSet::indexSet()->firstIndex(), IndexSet::npos);
}

namespace {
class CastBase : public KesObject {};
class CastFinal final : public CastBase {};
class CastOtherFinal final : public KesObject {};
// A final class whose KesObject is a virtual base cannot be cast statically.
class CastVirtualMiddle : public virtual KesObject {};
class CastVirtualFinal final : public CastVirtualMiddle {};
// Classes with subclasses, where the answer is kept per dynamic type: a
// mixin that is no object, met second or first among the bases (so that the
// cast moves the pointer), and a middle class of a virtual base.
class CastMixin {
public:
    virtual ~CastMixin() = default;
    int mixinMark = 7;
};
class CastWithMixinSecond : public CastBase, public CastMixin {};
class CastWithMixinFirst : public CastMixin, public CastBase {};
class CastBelowVirtual : public CastVirtualMiddle {};
} // namespace

// The cast to a final class compares type identities; it must answer what the
// searching cast answers, for the class itself, a base, a stranger and nil.
TEST(KesObjectCast, FinalClassesAnswerAsTheSearchingCast)
{
    const KesObjectPtr objects[] = {nullptr, std::make_shared<const CastBase>(), std::make_shared<const CastFinal>(),
                                    std::make_shared<const CastOtherFinal>(), std::make_shared<const CastVirtualFinal>()};
    static_assert(kes_isExactCastable<CastFinal> && !kes_isExactCastable<CastBase> && !kes_isExactCastable<CastVirtualFinal>);
    for (const KesObjectPtr &object : objects) {
        const KesObject *raw = object.get();
        EXPECT_EQ(kes_cast<CastFinal>(object), std::dynamic_pointer_cast<const CastFinal>(object));
        EXPECT_EQ(kes_cast<CastOtherFinal>(object), std::dynamic_pointer_cast<const CastOtherFinal>(object));
        EXPECT_EQ(kes_cast<CastBase>(object), std::dynamic_pointer_cast<const CastBase>(object));
        EXPECT_EQ(kes_cast<CastVirtualFinal>(object), std::dynamic_pointer_cast<const CastVirtualFinal>(object));
        EXPECT_EQ(kes_isKind<CastFinal>(raw), dynamic_cast<const CastFinal *>(raw) != nullptr);
        EXPECT_EQ(kes_isKind<CastBase>(raw), dynamic_cast<const CastBase *>(raw) != nullptr);
        EXPECT_EQ(kes_isKind<CastVirtualFinal>(raw), dynamic_cast<const CastVirtualFinal *>(raw) != nullptr);
    }
    // The cast keeps the object alive with the original's count.
    const auto cast = kes_cast<CastFinal>(objects[2]);
    EXPECT_EQ(cast.use_count(), objects[2].use_count());
}

// Casts to classes with subclasses answer per dynamic type what the
// searching cast answers, with the pointer it gives, however often asked
// and in whichever order the types come.
TEST(KesObjectCast, ClassesWithSubclassesAnswerAsTheSearchingCastEveryTime)
{
    const KesObjectPtr objects[] = {nullptr,
                                    std::make_shared<const CastBase>(),
                                    std::make_shared<const CastFinal>(),
                                    std::make_shared<const CastOtherFinal>(),
                                    std::make_shared<const CastWithMixinSecond>(),
                                    std::make_shared<const CastWithMixinFirst>(),
                                    std::make_shared<const CastVirtualFinal>(),
                                    std::make_shared<const CastBelowVirtual>()};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < int(std::size(objects)); ++i) {
            // Every other round backwards, so that no order of first meetings is relied on.
            const KesObjectPtr &object = objects[round % 2 ? std::size(objects) - 1 - i : i];
            const KesObject *raw = object.get();
            EXPECT_EQ(kes_cast<CastBase>(object), std::dynamic_pointer_cast<const CastBase>(object));
            EXPECT_EQ(kes_cast<CastMixin>(object), std::dynamic_pointer_cast<const CastMixin>(object));
            EXPECT_EQ(kes_cast<CastVirtualMiddle>(object), std::dynamic_pointer_cast<const CastVirtualMiddle>(object));
            EXPECT_EQ(kes_dynamicCast<CastMixin>(raw), dynamic_cast<const CastMixin *>(raw));
            EXPECT_EQ(kes_dynamicCast<CastBase>(raw), dynamic_cast<const CastBase *>(raw));
            EXPECT_EQ(kes_isKind<CastMixin>(raw), dynamic_cast<const CastMixin *>(raw) != nullptr);
            EXPECT_EQ(kes_isKind<CastVirtualMiddle>(raw), dynamic_cast<const CastVirtualMiddle *>(raw) != nullptr);
            if (const auto mixin = kes_cast<CastMixin>(object)) {
                EXPECT_EQ(mixin->mixinMark, 7);
            }
        }
    }
}
