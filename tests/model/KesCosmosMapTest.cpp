#include "model/KesCosmosMap.h"

#include "KesTestSupport.h"
#include "platform/core/NSScalars.h"

#include <array>
#include <cstring>
#include <map>
#include <random>
#include <thread>

TEST(KesWeakContainer, EqualByAddressAfterItsObjectIsGone)
{
    auto object = ns::String::string(QStringLiteral("x"));
    const auto container = KesWeakContainer::weakContainerWithImmutableObject(object);
    const auto again = KesWeakContainer::weakContainerWithImmutableObject(object);
    EXPECT_TRUE(container->isEqual(again.get()));
    EXPECT_EQ(container->hash(), again->hash());
    EXPECT_FALSE(container->isEmpty());
    EXPECT_EQ(container->immutableObject(), object);
    EXPECT_TRUE(container->description().startsWith(QStringLiteral("[KesWeakContainer FULL x]")));
    object.reset();
    EXPECT_TRUE(container->isEmpty());
    EXPECT_FALSE(container->immutableObject());
    EXPECT_TRUE(container->isEqual(again.get()));
    EXPECT_EQ(container->description(), QString::asprintf("[KesWeakContainer EMPTY 0x%lx]", static_cast<unsigned long>(container->pointerToImmutableObject())));
    EXPECT_KES_ASSERTION(KesWeakContainer::weakContainerWithImmutableObject(nullptr), "immutableObject != nil");
}

TEST(KesCosmosMap, PairsLiveAsLongAsTheirObjects)
{
    KesCosmosMap map;
    auto object = ns::String::string(QStringLiteral("a"));
    const auto id = KesCosmosID::random();
    map.setCosmosID(id, object);
    EXPECT_EQ(map.cosmosIDForCosmosObject(object), id);
    EXPECT_EQ(map.cosmosObjectForCosmosID(*KesCosmosID::cosmosIDFromStringRepresentation(id->stringRepresentation())), object);

    // One ID, one live object; one object, one ID.
    EXPECT_KES_ASSERTION(map.setCosmosID(id, ns::String::string(QStringLiteral("b"))), "Entry for such cosmosID is already in KesCosmosMap");
    EXPECT_KES_ASSERTION(map.setCosmosID(KesCosmosID::random(), object), "Entry for such cosmosObject is already in KesCosmosMap");

    // A dead object's pair is stale: ignored, replaced when its ID is given again, swept by collectGarbage.
    object.reset();
    EXPECT_FALSE(map.cosmosObjectForCosmosID(*id));
    EXPECT_EQ(map.count(), 1u);
    auto successor = ns::String::string(QStringLiteral("c"));
    map.setCosmosID(id, successor);
    EXPECT_EQ(map.cosmosObjectForCosmosID(*id), successor);
    EXPECT_EQ(map.count(), 1u);

    auto other = ns::String::string(QStringLiteral("d"));
    map.setCosmosID(KesCosmosID::random(), other);
    other.reset();
    EXPECT_EQ(map.count(), 2u);
    map.collectGarbage();
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(map.cosmosIDForCosmosObject(successor), id);

    map.removeOldEntryPairForCosmosID(*id);
    EXPECT_EQ(map.count(), 0u);
    EXPECT_FALSE(map.cosmosIDForCosmosObject(successor));
}

TEST(KesCosmosMap, OnlyTheMainThreadMayUseIt)
{
    KesCosmosMap map;
    const auto object = ns::String::string(QStringLiteral("a"));
    QString message;
    std::thread worker([&] {
        try {
            map.cosmosIDForCosmosObject(object);
        } catch (const KesAssertionError &e) {
            message = e.failure.summary;
        }
    });
    worker.join();
    EXPECT_TRUE(message.contains(QStringLiteral("This class is not thread-safe and should only be called on the main thread (or made thread-safe).")))
        << message.toStdString();
}

namespace {

// What the map must answer, kept the plain way: every pair it holds, stale
// ones included.
struct ReferencePairs {
    struct Pair {
        KesCosmosIDPtr id;
        std::weak_ptr<const KesObject> object;
        std::uintptr_t address;
    };
    std::vector<Pair> pairs;

    void set(const KesCosmosIDPtr &id, const KesObjectPtr &object)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(object.get());
        std::erase_if(pairs, [&](const Pair &p) { return p.id->id().bytes == id->id().bytes || p.address == address; });
        pairs.push_back({id, object, address});
    }
    void remove(const KesCosmosID &id)
    {
        std::erase_if(pairs, [&](const Pair &p) { return p.id->id().bytes == id.id().bytes; });
    }
    void collect()
    {
        std::erase_if(pairs, [](const Pair &p) { return p.object.expired(); });
    }
};

KesCosmosIDPtr idOfWords(std::uint64_t low, std::uint64_t high)
{
    std::uint8_t bytes[16];
    std::memcpy(bytes, &low, 8);
    std::memcpy(bytes + 8, &high, 8);
    return KesCosmosID::cosmosIDFromBytes(bytes, sizeof bytes);
}

} // namespace

// Pairs entered, replaced, gone stale, removed and swept in a long random
// sequence, with objects freed so that new ones take their addresses, and
// with a share of IDs that fall on the same slot: after every step of a
// sample the map answers for every ID and every live object as the plain
// list of its pairs does.
TEST(KesCosmosMap, AnswersAsItsPairsThroughALongSequence)
{
    KesCosmosMap map;
    ReferencePairs reference;
    std::vector<KesObjectPtr> live;
    std::vector<KesCosmosIDPtr> ids; // every ID ever entered, live or not
    std::mt19937_64 random(20261216);
    std::uint64_t sameSlot = 0;
    const auto check = [&](int step) {
        ASSERT_EQ(map.count(), reference.pairs.size()) << "step " << step;
        std::map<std::array<std::uint8_t, KES_ID_BYTE_COUNT>, KesObjectPtr> objectOfID;
        std::map<std::uintptr_t, KesCosmosIDPtr> idOfAddress;
        for (const auto &p : reference.pairs) {
            objectOfID[p.id->id().bytes] = p.object.lock();
            if (!p.object.expired()) idOfAddress[p.address] = p.id;
        }
        for (const KesCosmosIDPtr &id : ids) {
            const auto found = objectOfID.find(id->id().bytes);
            ASSERT_EQ(map.cosmosObjectForCosmosID(*id), found == objectOfID.end() ? nullptr : found->second) << "step " << step;
        }
        // Asked together, the whole list and a tail of another length, with
        // an ID never entered: each answer is the one asked alone.
        std::vector<KesID> asked;
        for (const KesCosmosIDPtr &id : ids) asked.push_back(id->id());
        asked.push_back(idOfWords(0x5EED, 0)->id());
        for (const std::size_t length : {asked.size(), static_cast<std::size_t>(step) % (asked.size() + 1)}) {
            std::vector<KesObjectPtr> together(length);
            const KesID *first = asked.data() + (asked.size() - length);
            map.cosmosObjectsForIDs(first, length, together.data());
            for (std::size_t i = 0; i < length; ++i)
                ASSERT_EQ(together[i], map.cosmosObjectForID(first[i])) << "step " << step << ", " << i << " of " << length;
        }
        for (const KesObjectPtr &object : live) {
            const auto found = idOfAddress.find(reinterpret_cast<std::uintptr_t>(object.get()));
            ASSERT_EQ(map.cosmosIDForCosmosObject(object), found == idOfAddress.end() ? nullptr : found->second) << "step " << step;
        }
    };
    for (int step = 0; step < 6000; ++step) {
        const unsigned what = static_cast<unsigned>(random() % 100);
        if (what < 45 || live.empty()) {
            // A new object under a new ID, one of a colliding run, or a stale pair's ID.
            auto object = ns::String::string(QString::number(step));
            KesCosmosIDPtr id;
            if (what < 10) id = idOfWords(0x5EED, ++sameSlot << 40);
            else if (what < 18 && !ids.empty()) {
                const KesCosmosIDPtr &old = ids[random() % ids.size()];
                if (!map.cosmosObjectForCosmosID(*old)) id = KesCosmosID::cosmosIDFromBytes(old->id().bytes.data(), KES_ID_BYTE_COUNT);
            }
            if (!id) id = KesCosmosID::random();
            map.setCosmosID(id, object);
            reference.set(id, object);
            ids.push_back(id);
            live.push_back(std::move(object));
        } else if (what < 80) {
            // An object dies: its pair is stale, and its address free for the next.
            const std::size_t i = random() % live.size();
            live[i] = live.back();
            live.pop_back();
        } else if (what < 97) {
            const KesCosmosIDPtr &id = ids[random() % ids.size()];
            map.removeOldEntryPairForCosmosID(*id);
            reference.remove(*id);
        } else {
            map.collectGarbage();
            reference.collect();
        }
        if (step % 37 == 0 || what >= 97) check(step);
        if (HasFatalFailure()) return;
    }
    check(6000);
    live.clear();
    map.collectGarbage();
    EXPECT_EQ(map.count(), 0u);
}

// A decoded object's entry (enterUnlessIdentified) against the general road:
// whether the object answers an ID, then setCosmosID. Both maps start from
// the same pairs (live, stale under the ID entered, stale at the object's
// address, both, the object identified already) among enough others that
// erasing moves runs of slots; afterwards every ID and object asked answers
// the same in both, and so does the count. The entry is made with its ID
// object and without one (made when first asked for, then always the same).
TEST(KesCosmosMap, EnteringADecodedObjectAnswersAsTheGeneralRoad)
{
    enum class Before { Nothing, StaleID, StaleAddress, Both, Identified, LiveID };
    std::mt19937_64 random(11);
    const auto idOf = [&] {
        std::array<std::uint8_t, KES_ID_BYTE_COUNT> bytes{};
        for (auto &byte : bytes) byte = static_cast<std::uint8_t>(random() | 1);
        return KesCosmosID::cosmosIDFromBytes(bytes.data(), bytes.size());
    };
    for (const Before before : {Before::Nothing, Before::StaleID, Before::StaleAddress, Before::Both, Before::Identified, Before::LiveID}) {
        for (const auto &[others, lazy] : {std::pair{0, false}, {3, false}, {300, false}, {0, true}, {3, true}, {300, true}}) {
            SCOPED_TRACE(testing::Message() << "case " << static_cast<int>(before) << ", " << others << " others" << (lazy ? ", the ID made when asked" : ""));
            KesCosmosMap general, shortCut, soon;
            std::vector<KesObjectPtr> alive;
            std::vector<KesCosmosIDPtr> ids;
            // A stale pair at an address still in use: an aliasing pointer of
            // an owner of its own, which then goes.
            const auto enterBoth = [&](const KesCosmosIDPtr &id, const KesObjectPtr &object) {
                general.setCosmosID(id, object);
                shortCut.setCosmosID(id, object);
                soon.setCosmosID(id, object);
                ids.push_back(id);
            };
            for (int i = 0; i < others; ++i) {
                alive.push_back(ns::String::string(QString::number(i)));
                enterBoth(idOf(), alive.back());
                if (i % 3 == 0) { // stale neighbours
                    auto gone = ns::String::string(QStringLiteral("gone"));
                    enterBoth(idOf(), gone);
                }
            }
            const KesObjectPtr object = ns::String::string(QStringLiteral("decoded"));
            const KesCosmosIDPtr id = idOf();
            ids.push_back(id);
            if (before == Before::StaleID || before == Before::Both) {
                auto gone = ns::String::string(QStringLiteral("earlier"));
                enterBoth(id, gone);
            }
            if (before == Before::StaleAddress || before == Before::Both) {
                auto owner = std::make_shared<int>(0);
                enterBoth(idOf(), KesObjectPtr(owner, object.get()));
            }
            if (before == Before::Identified) enterBoth(idOf(), object);
            KesObjectPtr holder;
            if (before == Before::LiveID) {
                holder = ns::String::string(QStringLiteral("holder"));
                enterBoth(id, holder);
                // Asserted on both roads alike.
                EXPECT_KES_ASSERTION(general.setCosmosID(id, object), "Entry for such cosmosID is already in KesCosmosMap");
                EXPECT_KES_ASSERTION(shortCut.enterUnlessIdentified(id->id(), object, [&] { return id; }),
                                     "Entry for such cosmosID is already in KesCosmosMap");
                // An entry made soon asserts when it is made.
                soon.enterDecodedSoon(id->id(), object);
                EXPECT_KES_ASSERTION(soon.cosmosObjectForCosmosID(*id), "Entry for such cosmosID is already in KesCosmosMap");
                continue;
            }
            const bool identified = general.cosmosIDForCosmosObject(object) != nullptr;
            if (!identified) general.setCosmosID(id, object);
            bool made = false;
            // clang 14 cannot capture a structured binding in a lambda.
            const bool isLazy = lazy;
            const bool entered = shortCut.enterUnlessIdentified(id->id(), object, [&] {
                made = true;
                return isLazy ? KesCosmosIDPtr() : id;
            });
            EXPECT_EQ(entered, !identified);
            EXPECT_EQ(made, !identified);
            EXPECT_EQ(general.count(), shortCut.count());
            for (const KesCosmosIDPtr &asked : ids) EXPECT_EQ(general.cosmosObjectForCosmosID(*asked), shortCut.cosmosObjectForCosmosID(*asked));
            if (lazy) {
                // Entered soon, then asked by every road that must see it.
                soon.enterDecodedSoon(id->id(), object);
                std::vector<KesID> asked;
                for (const KesCosmosIDPtr &each : ids) asked.push_back(each->id());
                std::vector<KesObjectPtr> together(asked.size());
                soon.cosmosObjectsForIDs(asked.data(), asked.size(), together.data());
                for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(together[i], general.cosmosObjectForCosmosID(*ids[i]));
                EXPECT_EQ(soon.count(), general.count());
                const KesCosmosIDPtr a = general.cosmosIDForCosmosObject(object), b = soon.cosmosIDForCosmosObject(object);
                ASSERT_EQ(a == nullptr, b == nullptr);
                if (a) {
                    EXPECT_TRUE(a->isEqual(b.get()));
                }
            }
            alive.push_back(object);
            for (const KesObjectPtr &asked : alive) {
                const KesCosmosIDPtr a = general.cosmosIDForCosmosObject(asked), b = shortCut.cosmosIDForCosmosObject(asked);
                EXPECT_EQ(a == nullptr, b == nullptr);
                if (a && b) {
                    EXPECT_TRUE(a->isEqual(b.get()));
                }
                EXPECT_EQ(shortCut.cosmosIDForCosmosObject(asked), b); // the same object each time
            }
            if (lazy && entered) {
                // The entered object's ID is a cosmos ID of the entered bytes.
                const KesCosmosIDPtr made = shortCut.cosmosIDForCosmosObject(object);
                ASSERT_TRUE(made);
                EXPECT_NE(made, id);
                EXPECT_TRUE(made->isEqual(id.get()));
                EXPECT_EQ(shortCut.cosmosObjectForCosmosID(*made), object);
            }
            general.collectGarbage();
            shortCut.collectGarbage();
            EXPECT_EQ(general.count(), shortCut.count());
        }
    }
}

// Decoded objects entered soon (enterDecodedSoon) among every other road, in
// a long random sequence against a map that enters them at once: after each
// step the two answer alike for every identifier asked alone, for the
// first identifiers asked together, for every live object, and in count.
// More entries wait at a time than the map keeps waiting, some for objects
// identified already, some for identifiers with stale pairs, some under
// identifiers of one slot.
TEST(KesCosmosMap, EntriesMadeSoonAnswerAsEntriesMadeNow)
{
    KesCosmosMap now, soon;
    std::vector<KesObjectPtr> live;
    std::vector<KesCosmosIDPtr> ids;
    std::mt19937_64 random(20261217);
    std::uint64_t sameSlot = 0;
    const auto enterNow = [&](const KesID &id, const KesObjectPtr &object) {
        now.enterUnlessIdentified(id, object, [] { return KesCosmosIDPtr(); });
    };
    for (int step = 0; step < 4000; ++step) {
        const unsigned what = static_cast<unsigned>(random() % 100);
        if (what < 50 || live.empty()) {
            // A decoded object, new or one identified already, under a new
            // identifier, one of a colliding run, or one whose pair is stale.
            KesObjectPtr object = what < 5 && !live.empty() ? live[random() % live.size()] : ns::String::string(QString::number(step));
            KesCosmosIDPtr id;
            if (what < 12) id = idOfWords(0x5EED, ++sameSlot << 40);
            else if (what < 22 && !ids.empty()) {
                const KesCosmosIDPtr &old = ids[random() % ids.size()];
                if (!now.cosmosObjectForCosmosID(*old)) id = old;
            }
            if (!id) id = KesCosmosID::random();
            enterNow(id->id(), object);
            soon.enterDecodedSoon(id->id(), object);
            ids.push_back(id);
            live.push_back(std::move(object));
        } else if (what < 62) {
            // An object identified the general way.
            auto object = ns::String::string(QStringLiteral("set %1").arg(step));
            const KesCosmosIDPtr id = KesCosmosID::random();
            now.setCosmosID(id, object);
            soon.setCosmosID(id, object);
            ids.push_back(id);
            live.push_back(std::move(object));
        } else if (what < 85) {
            const std::size_t i = random() % live.size();
            live[i] = live.back();
            live.pop_back();
        } else if (what < 92) {
            const KesCosmosIDPtr &id = ids[random() % ids.size()];
            now.removeOldEntryPairForCosmosID(*id);
            soon.removeOldEntryPairForCosmosID(*id);
        } else if (what < 95) {
            now.collectGarbage();
            soon.collectGarbage();
        } else {
            // Asked while entries wait: one identifier, then a run.
            const KesCosmosIDPtr &id = ids[random() % ids.size()];
            ASSERT_EQ(soon.cosmosObjectForCosmosID(*id), now.cosmosObjectForCosmosID(*id)) << "step " << step;
            std::vector<KesID> asked;
            for (std::size_t i = ids.size() - std::min<std::size_t>(ids.size(), 20); i < ids.size(); ++i) asked.push_back(ids[i]->id());
            std::vector<KesObjectPtr> together(asked.size());
            soon.cosmosObjectsForIDs(asked.data(), asked.size(), together.data());
            for (std::size_t i = 0; i < asked.size(); ++i) ASSERT_EQ(together[i], now.cosmosObjectForID(asked[i])) << "step " << step;
        }
        if (step % 41 == 0) {
            for (const KesCosmosIDPtr &id : ids) ASSERT_EQ(soon.cosmosObjectForCosmosID(*id), now.cosmosObjectForCosmosID(*id)) << "step " << step;
            for (const KesObjectPtr &object : live) {
                const KesCosmosIDPtr a = now.cosmosIDForCosmosObject(object), b = soon.cosmosIDForCosmosObject(object);
                ASSERT_EQ(a == nullptr, b == nullptr) << "step " << step;
                if (a) {
                    ASSERT_TRUE(a->isEqual(b.get())) << "step " << step;
                }
            }
            ASSERT_EQ(soon.count(), now.count()) << "step " << step;
        }
    }
}
