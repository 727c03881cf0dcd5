#include "model/KesCosmosMap.h"

#include "KesTestSupport.h"
#include "platform/core/NSScalars.h"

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
