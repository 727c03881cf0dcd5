#include "Orvo/Surfaces/OrvoSurfaceID.h"

#include "foundation/KesHash.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

using namespace kes_test_document;

TEST(OrvoSurfaceID, EqualityHashAndEnds)
{
    const KesLayerPtr a = rect("A"), b = rect("B");
    const OrvoSurfaceIDPtr empty = OrvoSurfaceID::empty();
    EXPECT_TRUE(empty->redovovLayerIDs().empty());
    EXPECT_FALSE(empty->endsWithLayer(*a));
    EXPECT_EQ(empty->hash(), 0u);

    // The same identifiers through different calls: equal, hashing alike in both hashes.
    const OrvoSurfaceIDPtr ab = empty->addingLayer(*a)->addingLayer(*b);
    const OrvoSurfaceIDPtr same = OrvoSurfaceID::surfaceIDWithRedovovLayerIDs({a->redovovID(), b->redovovID()});
    EXPECT_TRUE(ab->isEqual(same.get()));
    EXPECT_EQ(ab->hash(), same->hash());
    EXPECT_EQ(OrvoSurfaceIDHasher{}(ab), OrvoSurfaceIDHasher{}(same));
    EXPECT_TRUE(OrvoSurfaceIDEqual{}(ab, same));
    KesHashValue expected = 0;
    KesHashAggregate(&expected, a->redovovID()->hash());
    KesHashAggregate(&expected, b->redovovID()->hash());
    EXPECT_EQ(ab->hash(), expected);
    // A new version of a layer keeps its identity, so its surface ID.
    EXPECT_TRUE(ab->isEqual(empty->addingLayer(*a)->addingLayer(*b->replacingName(QStringLiteral("B2"))).get()));

    EXPECT_TRUE(ab->endsWithLayer(*b));
    EXPECT_FALSE(ab->endsWithLayer(*a));
    EXPECT_FALSE(ab->isEqual(OrvoSurfaceID::surfaceIDWithRedovovLayerIDs({b->redovovID(), a->redovovID()}).get())) << "order counts";
    EXPECT_FALSE(ab->isEqual(empty->addingLayer(*a).get()));
    EXPECT_FALSE(ab->isEqual(a->redovovID().get()));

    // Random extensions never meet another ID, nor each other.
    const OrvoSurfaceIDPtr r1 = ab->addingRandom(), r2 = ab->addingRandom();
    EXPECT_EQ(r1->redovovLayerIDs().size(), 3u);
    EXPECT_FALSE(r1->isEqual(r2.get()));
    EXPECT_FALSE(r1->isEqual(ab.get()));
    EXPECT_FALSE(r1->endsWithLayer(*b));
    EXPECT_EQ(ab->description().left(15), QStringLiteral("[OrvoSurfaceID "));
}
