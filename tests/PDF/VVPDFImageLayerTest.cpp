/*
 * Checks the geometry, visibility and description of image layers, with and without an image.
 */
#include "PDF/VVPDFImageLayer.h"

#include "VVPDFLayerFixtures.h"

#include <gtest/gtest.h>

TEST(VVPDFImageLayerTest, boundsFrameAndVisibility)
{
    auto image = kesPDFImageLayer(cg::Size(40, 30));
    EXPECT_EQ(image->bounds(), cg::Rect(0, 0, 40, 30));
    image->setTransform(cg::AffineTransform::makeScale(2, 2));
    EXPECT_EQ(image->frame(), cg::Rect(0, 0, 80, 60));
    ns::Shadow shadow;
    shadow.shadowOffset = cg::Size(10, 0);
    image->setShadow(shadow);
    // The shadow offset is scaled with the layer: 10 × 2 = 20 is added to the scaled width of 80.
    EXPECT_EQ(image->frame(), cg::Rect(0, 0, 100, 60));
    EXPECT_TRUE(image->detectVisiblity());
    EXPECT_FALSE(VVPDFImageLayer::layer()->detectVisiblity());
    EXPECT_EQ(image->opacity(), 1);
}

TEST(VVPDFImageLayerTest, describesItself)
{
    EXPECT_EQ(VVPDFImageLayer::layer()->description(), QStringLiteral("Image: empty"));
    auto image = kesPDFImageLayer(cg::Size(40, 30));
    image->setOpacity(0.5);
    image->setBlendMode(2);
    // Unlike the blend mode and opacity set above, the transform was left at identity and is still
    // written out.
    EXPECT_EQ(image->description(), QStringLiteral("Image: size {40, 30}, Screen blend, 50% opacity, 0° {1×, 1×} {0, 0}"));
}
