#include "Orvo/Surfaces/OrvoSurfaceID.h"

#include "foundation/KesHash.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

#include <unordered_map>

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

// A parent ID and a layer stand for the ID addingLayer makes, in tables
// keyed by surface IDs, without it being made: the same hash, equal to it
// and to no other.
TEST(OrvoSurfaceID, AParentAndALayerFindTheIDTheyStandFor)
{
    const KesLayerPtr a = rect("A"), b = rect("B"), c = rect("C");
    const OrvoSurfaceIDPtr empty = OrvoSurfaceID::empty();
    const OrvoSurfaceIDPtr parent = empty->addingLayer(*a);
    const OrvoSurfaceIDPtr child = parent->addingLayer(*b);
    // The same identifiers in new objects, as a composition after an edit holds them.
    const OrvoSurfaceIDPtr sameParent = OrvoSurfaceID::surfaceIDWithRedovovLayerIDs({a->redovovID()});
    const KesLayerPtr newB = b->replacingName(QStringLiteral("B2"));
    const OrvoSurfaceIDPtr underC = empty->addingLayer(*c), underB = empty->addingLayer(*b), longer = child->addingLayer(*c);

    struct Case {
        const char *name;
        const OrvoSurfaceID &parent;
        const KesLayer &layer;
        OrvoSurfaceIDPtr id;
        bool equal;
    };
    const Case cases[] = {
        {"the ID made from them", *parent, *b, child, true},
        {"an equal parent, a new version of the layer", *sameParent, *newB, child, true},
        {"under the empty ID", *empty, *a, parent, true},
        {"another layer", *parent, *c, child, false},
        {"another parent", *underC, *b, child, false},
        {"the parent's parent", *empty, *b, child, false},
        {"the parent itself", *parent, *b, parent, false},
        {"an ID one longer", *parent, *b, longer, false},
        {"the entries the other way round", *underB, *a, child, false},
    };
    const OrvoSurfaceIDHasher hasher;
    const OrvoSurfaceIDEqual equal;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const OrvoSurfaceIDOfChild key(k.parent, *k.layer.redovovID());
        const OrvoSurfaceIDPtr made = k.parent.addingLayer(k.layer);
        EXPECT_EQ(hasher(key), hasher(made));
        EXPECT_EQ(equal(k.id, key), k.equal);
        EXPECT_EQ(equal(key, k.id), k.equal);
        EXPECT_EQ(equal(k.id, made), k.equal);
    }

    // A table finds by either.
    std::unordered_map<OrvoSurfaceIDPtr, int, OrvoSurfaceIDHasher, OrvoSurfaceIDEqual> table{{parent, 1}, {child, 2}};
    EXPECT_EQ(table.find(OrvoSurfaceIDOfChild(*sameParent, *newB->redovovID()))->second, 2);
    EXPECT_EQ(table.find(OrvoSurfaceIDOfChild(*empty, *a->redovovID()))->second, 1);
    EXPECT_EQ(table.find(OrvoSurfaceIDOfChild(*parent, *c->redovovID())), table.end());
}
