// The axis icon's spin (one turn per hover while resting, its timing, the
// notices around it, a redraw at every frame) and its glyphs with their
// angle offsets; the separator line's place.
#include "controls/text/KesHorizontalLine.h"
#include "controls/text/KesTransformIconLayer.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "platform/graphics/CGContext.h"
#include "platform/layers/CAAnimationGroup+Kestor.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"

namespace {

using KesGlyph = void (*)(KesArtContext &, bool, double);

// The glyph as the icon draws it into its backing store: y down from its top edge.
QImage kesGlyphPicture(KesGlyph glyph, bool mouseOver, double angle)
{
    const auto context = cg::Context::createBitmap(23, 20, 1);
    context->translateCTM(0, 20);
    context->scaleCTM(1, -1);
    context->scaleCTM(1, -1);
    context->translateCTM(0, -20);
    KesArtContext art(*context, false);
    glyph(art, mouseOver, angle);
    return context->createImage()->qImage();
}

bool kesImageIsBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0) return false;
    return true;
}

class KesTransformIconTest : public KesControlsEventTest {
protected:
    KesTransformIconLayerRef make(const QString &axis)
    {
        KesTransformIconLayerRef icon = KesTransformIconLayer::layer();
        icon->setAxis(axis);
        icon->setFrame(cg::Rect(2, 0, 23, 20));
        // The icon has been on screen for a while: its changes may animate.
        ca::TransactionRun(false, [] {});
        return icon;
    }
    QImage drawn(KesTransformIconLayer &icon)
    {
        icon.display();
        return icon.contents() ? icon.contents()->qImage() : QImage();
    }
};

} // namespace

TEST_F(KesTransformIconTest, AHoverSpinsOneTurnBackwardsAndHoversDuringItStartNothing)
{
    KesTransformIconLayerRef icon = make(QStringLiteral("z"));
    EXPECT_TRUE(icon->stopped());
    EXPECT_TRUE(icon->needsDisplayOnBoundsChange());
    icon->setMouseOver(true);
    EXPECT_EQ(icon->angle(), -360);
    EXPECT_FALSE(icon->stopped());
    const ca::AnimationGroup *run = icon->animationGroupForKey(QStringLiteral("angle"));
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->animations.size(), 1u);
    const auto &spin = static_cast<const ca::Animation &>(*run->animations.front());
    EXPECT_EQ(spin.keyPath, QStringLiteral("angle"));
    EXPECT_EQ(spin.duration, 0.6);
    EXPECT_EQ(spin.timingFunction, ca::MediaTimingFunction::easeOut());
    EXPECT_EQ(spin.fillMode, ca::FillMode::Both);
    EXPECT_EQ(spin.repeatCount, 1);
    EXPECT_EQ(spin.fromValue.number(), 0);
    EXPECT_EQ(spin.toValue.number(), -360);
    EXPECT_EQ(icon->presentationAngle(), 0);

    // On and off three times within the spin: still one turn.
    for (int i = 0; i < 3; ++i) {
        clock->advance(0.1);
        KesRunLoop::main().runUntilIdle();
        icon->setMouseOver(false);
        icon->setMouseOver(true);
    }
    EXPECT_EQ(icon->angle(), -360);
    EXPECT_FALSE(icon->stopped());
    const double shown = icon->presentationAngle();
    EXPECT_LT(shown, -180) << "ease-out: past half the turn at half the time";
    EXPECT_GT(shown, -360);

    clock->advance(0.35);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(icon->stopped());
    EXPECT_EQ(icon->presentationAngle(), -360);
    // Resting again: the next hover turns once more, from where the last one ended.
    icon->setMouseOver(false);
    icon->setMouseOver(true);
    EXPECT_EQ(icon->angle(), -720);
}

TEST_F(KesTransformIconTest, EveryFrameOfASpinIsDrawnAgainAtTheAngleInFlight)
{
    KesTransformIconLayerRef icon = make(QStringLiteral("x"));
    const QImage resting = drawn(*icon);
    ASSERT_FALSE(resting.isNull());
    EXPECT_EQ(resting, kesGlyphPicture(&KesInspectorArtSheetDrawings::drawTransformIconX, false, 0 + 295));
    icon->setMouseOver(true);
    icon->displayIfNeeded();
    clock->advance(0.2);
    EXPECT_FALSE(icon->needsDisplay());
    icon->displayIfNeeded(); // what every paint of a frame does
    const QImage frame = icon->contents()->qImage();
    EXPECT_EQ(frame, kesGlyphPicture(&KesInspectorArtSheetDrawings::drawTransformIconX, true, icon->presentationAngle() + 295));
    EXPECT_NE(frame, kesGlyphPicture(&KesInspectorArtSheetDrawings::drawTransformIconX, true, 295));
    EXPECT_TRUE(icon->animationKeys().size() >= 1);
    EXPECT_EQ(icon->animationForKey(QStringLiteral("contents")), nullptr) << "frames replace each other without a cross-fade";
    // Past the end the drawing rests.
    clock->advance(1);
    KesRunLoop::main().runUntilIdle();
    icon->displayIfNeeded();
    const cg::ImagePtr last = icon->contents();
    icon->displayIfNeeded();
    EXPECT_EQ(icon->contents(), last);
    // A new contents scale draws at once.
    icon->setContentsScale(2);
    EXPECT_TRUE(icon->needsDisplay());
}

TEST_F(KesTransformIconTest, EachAxisDrawsItsGlyphWithItsOffsetAndAnotherDrawsNothing)
{
    struct Row {
        const char *axis;
        KesGlyph glyph;
        double offset;
    };
    const Row rows[] = {
        {"x", &KesInspectorArtSheetDrawings::drawTransformIconX, 295},
        {"y", &KesInspectorArtSheetDrawings::drawTransformIconYFlipped, 295},
        {"z", &KesInspectorArtSheetDrawings::drawTransformIconZ, 0.001},
    };
    for (const Row &row : rows) {
        KesTransformIconLayerRef icon = make(QString::fromLatin1(row.axis));
        icon->setValueForKey(QStringLiteral("angle"), ns::Number::numberWithDouble(30));
        const QImage picture = drawn(*icon);
        EXPECT_EQ(picture, kesGlyphPicture(row.glyph, false, 30 + row.offset)) << row.axis;
        // A thousandth of a degree shows no pixel; the x and y offsets do.
        if (row.offset > 1) {
            EXPECT_NE(picture, kesGlyphPicture(row.glyph, false, 30)) << row.axis << ": the offset counts";
        }
        EXPECT_FALSE(kesImageIsBlank(picture)) << row.axis;
        // A copy draws like its source.
        KesTransformIconLayerRef copy = KesTransformIconLayer::layerWithLayer(*icon);
        EXPECT_EQ(copy->axis(), icon->axis());
        EXPECT_EQ(copy->angle(), 30);
        EXPECT_TRUE(copy->stopped());
    }
    KesTransformIconLayerRef unknown = make(QStringLiteral("w"));
    EXPECT_TRUE(kesImageIsBlank(drawn(*unknown)));
}

TEST_F(KesTransformIconTest, TheLineLiesAtTheCeilingOfTheMiddle)
{
    QWidget window;
    for (const auto &[height, row] : {std::pair{5.0, 3.0}, std::pair{4.0, 2.0}}) {
        auto *line = new KesHorizontalLine(&window);
        line->setFrame(cg::Rect(0, 0, 40, height));
        line->awakeFromNib();
        EXPECT_EQ(line->lineRect(), cg::Rect(0, row, 40, 1));
        line->setLineColor(KesArtColor::white());
        // y up: the row counted from the bottom edge.
        const QImage picture = kesPainted(*line);
        const int qtRow = int(height - row - 1);
        EXPECT_EQ(picture.pixelColor(20, qtRow), QColor(Qt::white)) << height;
        for (int y = 0; y < int(height); ++y) {
            if (y != qtRow) {
                EXPECT_EQ(picture.pixelColor(20, y).alpha(), 0) << height << " row " << y;
            }
        }
    }
}
