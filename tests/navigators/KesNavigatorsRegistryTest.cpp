/*
 * Checks that each kind of navigator survives being stored: it is encoded, read back, and encoded
 * again. The last encoding must equal the first byte for byte, which also catches differences that
 * the class name and the description do not show. A path navigator is then looked at more closely,
 * through its layer key, its points, its selection and its edited state.
 */
#include "KesPathNavigatorFixtures.h"

#include "KesTestStoredForms.h"
#include "navigators/KesNavigatorsRegistry.h"

#include <gtest/gtest.h>

using namespace kes_path_navigators;

TEST(NavigatorsStoredForms, EveryNavigatorReadsBackToTheSameBytes)
{
    KesRegisterNavigatorsClasses();
    const KesModelPtr m = nestedModel(pathOf({contour({pt(0, 0, KesPathPointSelection_Center), hp(10, 0, {-2, 1}, {2, -1}), pt(10, 10)}, true)}, true));
    const KesPathNavigatorPtr path = pathNavigatorTo(m);
    const KesLayerNavigatorPtr layer = path->layerNavigator();
    const KesNavigatorPtr scene = layer->navigatorToParentScene();
    // The list covers each level from the model down to the path, and ends with a navigator on the
    // same path that is made from the path alone.
    const KesNavigatorPtr navigators[] = {KesModelNavigator::navigatorWithModel(m), scene, layer, path, KesPathNavigatorOfPath(path->path())};
    for (const KesNavigatorPtr &navigator : navigators) {
        SCOPED_TRACE(navigator->description().toStdString());
        KesError error;
        const std::vector<QByteArray> texts = kesEncodeStored(navigator, &error);
        ASSERT_FALSE(texts.empty()) << error.message.toStdString();
        const auto read = kesDecodeFirst<KesNavigator>(texts, &error);
        ASSERT_TRUE(read) << error.message.toStdString();
        EXPECT_EQ(read->className(), navigator->className());
        EXPECT_EQ(read->description(), navigator->description());
        EXPECT_EQ(kesEncodeStored(read, &error), texts);
    }

    // A path navigator read back names a path of the same points under a layer of the same key.
    KesError error;
    const auto read = kesDecodeFirst<KesPathNavigator>(kesEncodeStored(path), &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    EXPECT_EQ(read->layerNavigator()->layerEqualityKey(), layer->layerEqualityKey());
    EXPECT_EQ(read->path()->numberOfPoints(), 3u);
    // Of the three points only the first was built with a selection, so the count shows that
    // selections are stored with the points.
    EXPECT_EQ(read->path()->numberOfSelectedPoints(), 1u);
    EXPECT_TRUE(read->path()->isEdited());
}
