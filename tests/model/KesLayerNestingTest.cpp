#include "model/KesLayerNesting.h"

#include "KesTestDocument.h"
#include "KesTestModelCoding.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/KesFormat.h"

#include <gtest/gtest.h>

namespace {

// A scene "Deep" whose root layer holds a chain of `depth` layers: groups
// down to a rectangle at the bottom, beside a rectangle "A" at the top.
KesModelPtr chainDocument(std::size_t depth)
{
    KesLayerPtr chain = kes_test_document::rect("Bottom");
    for (std::size_t level = depth - 1; level >= 1; --level)
        chain = kes_test_document::group(KesFormat("Group %lu", static_cast<unsigned long>(level)).toUtf8().constData(), {chain});
    return kes_test_document::model({kes_test_document::scene("Deep", {chain, kes_test_document::rect("A")})});
}

} // namespace

// The depth counts the layers on the longest chain below a layer, through
// any number of levels without recursion.
TEST(KesLayerNesting, DepthIsTheLongestChainBelow)
{
    EXPECT_EQ(KesLayerNesting::depthBelowLayer(*kes_test_document::rect("Alone")), 0u);
    const KesLayerPtr mixed = kes_test_document::group(
        "Top", {kes_test_document::rect("Flat"), kes_test_document::group("Middle", {kes_test_document::group("Inner", {kes_test_document::rect("Leaf")})})});
    EXPECT_EQ(KesLayerNesting::depthBelowLayer(*mixed), 3u);
    for (const std::size_t depth : {std::size_t(1), std::size_t(250), std::size_t(5000)}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(KesLayerNesting::depthOfModel(*chainDocument(depth)), depth);
    }
}

// A document nested as deep as the bound is written and read back whole; one
// level deeper, the writer refuses it in words instead of storing what the
// reader would refuse, and a command is told the same bound.
TEST(KesLayerNesting, TheWriterRefusesWhatTheReaderWouldNotTake)
{
    for (const std::size_t depth : {std::size_t(2), KesLayerNesting::maximumDepth}) {
        SCOPED_TRACE(depth);
        KesCosmos writer, reader;
        const auto encoded = KesTestEncodeThroughCosmos(writer, chainDocument(depth));
        ASSERT_FALSE(encoded.empty());
        const auto back = kes_cast<KesModel>(KesTestDecodeThroughCosmos(reader, encoded));
        ASSERT_TRUE(back);
        EXPECT_EQ(KesLayerNesting::depthOfModel(*back), depth);
        EXPECT_EQ(KesLayerNesting::refusalOfModel(*back), QString());
    }
    const KesModelPtr tooDeep = chainDocument(KesLayerNesting::maximumDepth + 1);
    KesCosmos writer;
    KesError error;
    const auto encoded = writer.jsonEncodedCosmosObjects({writer.cosmosIDForCosmosObject(tooDeep)}, {}, &error);
    EXPECT_FALSE(encoded);
    EXPECT_EQ(error.message, QStringLiteral("The scene \u201CDeep\u201D nests layers 251 levels deep; a document holds at most 250."));
    EXPECT_EQ(KesLayerNesting::refusalOfModel(*tooDeep), QStringLiteral("Layers can be nested at most 250 levels deep."));
}
