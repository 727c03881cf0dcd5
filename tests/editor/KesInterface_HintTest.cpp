/*
 * Checks the hints shown over the canvas, from message text to drawn bubble. A hint turns a
 * message with asterisk markup and the held modifier keys into coloured runs, measures them, and
 * places a bubble layer of that size in the view, provided the context's settings show hints. The
 * first tests compare runs, texts and sizes without a layer; the fixture's tests then build
 * layers, move a manual clock through the fades, and paint one bubble into an image whose pixels
 * are counted.
 */
#include "KesEditorTestSupport.h"

#include "editor/KesContext.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Hint.h"
#include "platform/layers/CALayer.h"
#include "platform/layers/CALayerPainting.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

// Modifier masks as passed to the hint factories; option is the key that the messages call Alt.
constexpr std::uint64_t shift = 0x20000, option = 0x80000, command = 0x100000;

// Reduces a colour to its sRGB components, so that palette colours and the colours of runs can be
// compared by value.
cg::RGBA rgba(const cg::Color &color)
{
    double c[4];
    ca::ColorGetSRGB(color, c);
    return {c[0], c[1], c[2], c[3]};
}

// The runs of the message as (text, colour) pairs.
std::vector<std::pair<QString, cg::RGBA>> runsOf(const KesInterface_HintPtr &hint)
{
    std::vector<std::pair<QString, cg::RGBA>> runs;
    const ct::AttributedString &s = hint->attributedMessage();
    // A run without a colour is kept with a default RGBA, so it shows up as a mismatch instead of
    // vanishing from the list.
    for (const ct::AttributedRun &run : s.runs()) runs.emplace_back(s.string().mid(run.location, run.length), run.color.value_or(cg::RGBA{}));
    return runs;
}

const cg::RGBA plain = rgba(KesEditorPalette::neutralColor());
const cg::RGBA emphasis = rgba(KesEditorPalette::brightNeutralColor());
const cg::RGBA pressed = rgba(KesEditorPalette::selectionColor());

} // namespace

TEST(KesInterface_Hint, MarkupEmphasisesAndColoursOnlyWholeHeldKeyNames)
{
    using Runs = std::vector<std::pair<QString, cg::RGBA>>;
    // Two words are marked here, but only one names a held key: "Shift" takes the pressed colour,
    // while "45°" gets plain emphasis.
    EXPECT_EQ(runsOf(KesInterface_Hint::hintForRotateLayerWithModifierKeys(shift)),
              (Runs{{"Hold ", plain}, {"Shift", pressed}, {" to limit rotation to multiples of ", plain}, {"45°", emphasis}, {".", plain}}));
    // Ctrl inside asterisks without the key held: emphasis only.
    EXPECT_EQ(runsOf(KesInterface_Hint::hintForMovePlayheadWithModifierKeys(shift)),
              (Runs{{"Hold ", plain}, {"Ctrl", emphasis}, {" to ignore guides.", plain}}));
    // A held key named outside the asterisks stays plain.
    EXPECT_EQ(runsOf(KesInterface_Hint::hintWithMessage(QStringLiteral("Alt and **Shift**"), option)),
              (Runs{{"Alt and ", plain}, {"Shift", emphasis}}));
    // "**Alt****-click**": only the key name turns, "-click" stays emphasised.
    const Runs zoom = runsOf(KesInterface_Hint::hintForZoomToolWithModifierKeys(option));
    const auto optionRun = std::find_if(zoom.begin(), zoom.end(), [](const auto &r) { return r.first == QLatin1String("Alt"); });
    // The run and its successor are read below, so a missing one has to end the test here.
    ASSERT_NE(optionRun, zoom.end());
    EXPECT_EQ(optionRun->second, pressed);
    EXPECT_EQ((optionRun + 1)->first, QStringLiteral("-click"));
    EXPECT_EQ((optionRun + 1)->second, emphasis);
    // A message that starts with the markup starts with an empty plain piece.
    EXPECT_EQ(runsOf(KesInterface_Hint::hintForCable()).front(), (std::pair<QString, cg::RGBA>{"Double-click", emphasis}));
}

TEST(KesInterface_Hint, SituationMessagesFillTheirPlaces)
{
    // Pairs a hint with its full text, the asterisks gone. In the layer cases the first argument
    // holds the snapping that is on: with 1 the guides are on, so Ctrl offers to ignore them and
    // Meta to snap to the pixel grid; with 2 it is the other way round. The two keyboard cases
    // differ in their last argument, where 7 brings in the line on breaking symmetry that 1 leaves
    // out.
    const struct {
        KesInterface_HintPtr hint;
        const char *text;
    } cases[] = {
        {KesInterface_Hint::hintForMoveSceneWithSelectedSceneCount(1, 0), "Hold Alt to duplicate the scene."},
        {KesInterface_Hint::hintForMoveSceneWithSelectedSceneCount(2, 0), "Hold Alt to duplicate the scenes."},
        {KesInterface_Hint::hintForMoveLayerWithSnapSettings(1, 0),
         "Hold Alt to duplicate.\nHold Shift to move along axes.\nHold Ctrl to ignore guides.\nHold Meta to snap to pixel grid."},
        {KesInterface_Hint::hintForResizeLayerWithSnapSettings(2, 0),
         "Hold Shift to maintain aspect ratio.\nHold Alt to resize from center.\nHold Ctrl to snap to guides.\nHold Meta to ignore to "
         "pixel grid."},
        {KesInterface_Hint::hintForMovingControlPoints(3, 1, false, true, 0),
         "Hold Ctrl to ignore guides.\nHold Shift to limit offset direction.\nHold Meta to ignore pixel grid."},
        {KesInterface_Hint::hintForMovingControlPoints(0, 2, true, false, 0),
         "Hold Shift to limit offset direction.\nHold Meta to snap to pixel grid.\nPress Ctrl to break handle symmetry.\nPress Alt to "
         "make handles symmetric."},
        {KesInterface_Hint::hintForMovingControlPointsWithKeyboard(0, true, 1),
         "Hold Shift to increase speed.\nPress Alt to make handles symmetric.\nPress Meta to make handles connect smoothly."},
        {KesInterface_Hint::hintForMovingControlPointsWithKeyboard(0, true, 7),
         "Hold Shift to increase speed.\nPress Ctrl to break handle symmetry.\nPress Alt to make handles symmetric.\nPress Meta to "
         "make handles connect smoothly."},
    };
    // Compares wording and line breaks, not colours; those are covered by the runs above.
    for (const auto &c : cases) EXPECT_EQ(c.hint->attributedMessage().string(), QString::fromUtf8(c.text));
}

TEST(KesInterface_Hint, SizeIsTheSumOfTheLineHeightsRoundedUp)
{
    const auto one = KesInterface_Hint::hintWithMessage(QStringLiteral("Line"));
    const auto three = KesInterface_Hint::hintWithMessage(QStringLiteral("Line\nLine\nLine"));
    double lineHeights = 0;
    // The layout width of 1e6 keeps lines from wrapping, so the three lines come from the line
    // breaks in the text alone.
    for (const ct::AttributedLine &line : ct::AttributedStringLayout(three->attributedMessage(), 1e6)) lineHeights += line.height;
    // The heights are added first and rounded once. Taking off 1e-4 keeps noise from costing a
    // whole point: a sum of 48.00005 gives 48, not 49.
    EXPECT_EQ(three->attributedMessageSize().height, std::ceil(lineHeights - 1e-4));
    // The factor is 2.5 and not 3 because the single line is rounded up too: lines of 14.2 would
    // give 15 for one and 43 for three, which is less than 45.
    EXPECT_GT(three->attributedMessageSize().height, 2.5 * one->attributedMessageSize().height);
    // The width is that of the widest line, and here all three are equal.
    EXPECT_EQ(three->attributedMessageSize().width, one->attributedMessageSize().width);
    EXPECT_EQ(one->attributedMessageSize().width, std::ceil(one->attributedMessageSize().width));
}

class KesHintLayerTest : public KesEventTest {
protected:
    // Changes the one setting on an otherwise empty context. The cast back to KesContext would
    // give null for a context of another type.
    KesContextPtr contextShowingHints(bool showing) const
    {
        return std::dynamic_pointer_cast<const KesContext>(
            KesContext::emptyContext()->replacingSettings(KesModelSettings::modelSettings()->replacingIsShowingHints(showing)));
    }
    // Scale 1 without an offset, so view and model points agree; the expected positions below
    // count from its height of 600.
    KesTestTransformer view{1, {0, 0}, cg::Rect(0, 0, 1000, 600)};
};

TEST_F(KesHintLayerTest, NoBubbleWithHintsOff)
{
    const auto hint = KesInterface_Hint::hintForHome();
    EXPECT_EQ(hint->layerInContext(contextShowingHints(false).get(), &view, nullptr), nullptr);
    EXPECT_TRUE(hint->layerInContext(contextShowingHints(true).get(), &view, nullptr));
}

TEST_F(KesHintLayerTest, ABubbleUpTo350WideSitsBottomLeftAWiderOneTopLeft)
{
    const KesContextPtr context = contextShowingHints(true);
    const auto narrow = KesInterface_Hint::hintForHome();
    const ca::LayerRef bubble = narrow->layerInContext(context.get(), &view, nullptr);
    const cg::Size size = narrow->attributedMessageSize();
    // The text has a margin of 7 points left and right and 3 above and below, hence 14 and 6, and
    // the text layer's place at (7, 3).
    EXPECT_EQ(bubble->bounds(), cg::Rect(0, 0, size.width + 14, size.height + 6));
    // The width depends on the font. Were this hint wider than the limit, the position below would
    // belong to the other case, so the test stops here.
    ASSERT_LE(bubble->bounds().size.width, 350);
    // y grows downwards: a bubble 26 high would sit at 600 - 26 - 10 = 564, ten points off the
    // bottom edge.
    EXPECT_EQ(bubble->position(), cg::Point(10, 600 - bubble->bounds().size.height - 10));
    EXPECT_EQ(bubble->zPosition(), 2000);
    EXPECT_EQ(bubble->cornerRadius(), 5);
    const auto text = std::dynamic_pointer_cast<ca::TextLayer>(bubble->sublayerAtIndex(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->position(), cg::Point(7, 3));
    EXPECT_TRUE(text->isAttributed());

    const auto wide = KesInterface_Hint::hintForAddEvent();
    ASSERT_GT(wide->attributedMessageSize().width + 14, 350);
    // A new hint takes over the bubble and its text layer.
    const ca::LayerRef reused = wide->layerInContext(context.get(), &view, bubble);
    EXPECT_EQ(reused, bubble);
    EXPECT_EQ(reused->sublayerCount(), 1u);
    EXPECT_EQ(reused->sublayerAtIndex(0), text);
    EXPECT_EQ(reused->position(), cg::Point(10, 10));
    // Equality for recycling ignores the message, which is what lets any of these two hints take
    // over the other's layer; the hashes have to match as well.
    EXPECT_TRUE(wide->isEqualForLayerRecyclation(narrow.get()));
    EXPECT_EQ(wide->hashForLayerRecyclation(), narrow->hashForLayerRecyclation());
}

TEST_F(KesHintLayerTest, ShowsUpHalfASecondLateAndLeavesAlmostAtOnce)
{
    const auto hint = KesInterface_Hint::hintForHome();
    const ca::LayerRef bubble = hint->layerInContext(contextShowingHints(true).get(), &view, nullptr);
    hint->addBuildInAnimationToLayer(bubble, nullptr, &view);
    // Still just inside the delay of half a second, so the bubble has not begun to show.
    clock->advance(0.49);
    EXPECT_FLOAT_EQ(bubble->presentationOpacity(), 0);
    // Brings the total to 0.81 s, by which time delay and fade have to be over.
    clock->advance(0.31 + 0.01);
    EXPECT_FLOAT_EQ(bubble->presentationOpacity(), 1);
    hint->addBuildOutAnimationToLayer(bubble, nullptr, &view);
    clock->advance(0.1);
    // With no animation left, the opacity of 0 below is a lasting one: the bubble must not flash
    // back once the fade has ended.
    EXPECT_TRUE(bubble->animationKeys().empty());
    EXPECT_FLOAT_EQ(bubble->presentationOpacity(), 0);
}

// The zoom tool's hint with Alt held, drawn as the canvas shows it: the
// bubble, the key names of this keyboard, the held one in the selection
// colour. The picture is kept beside the program.
TEST_F(KesHintLayerTest, TheZoomToolsHintNamesAltAndShowsItHeld)
{
    const auto hint = KesInterface_Hint::hintForZoomToolWithModifierKeys(option);
    const QString text = hint->attributedMessage().string();
    // Names and signs of a Mac keyboard, which must not turn up in the text.
    for (const char *word : {"Option", "Command", "Control", "\u2318", "\u2325"}) EXPECT_FALSE(text.contains(QString::fromUtf8(word))) << word;
    EXPECT_TRUE(text.contains(QStringLiteral("Alt-click to zoom out"))) << text.toStdString();
    const ca::LayerRef bubble = hint->layerInContext(contextShowingHints(true).get(), &view, nullptr);
    ASSERT_TRUE(bubble);
    const cg::Rect frame = bubble->bounds();
    // Leaves a margin of 10 pixels on each side of the bubble.
    QImage picture(int(frame.size.width) + 20, int(frame.size.height) + 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(128, 128, 128));
    {
        QPainter painter(&picture);
        // The layer is painted at its own position in the view, so that is subtracted first; what
        // remains puts the bubble's corner at (10, 10) in the picture.
        painter.translate(10 - bubble->position().x, 10 - bubble->position().y);
        ca::LayerRenderInPainter(*bubble, painter);
    }
    // Saved for looking at; the counts below read the image in memory.
    picture.save(QDir(QStringLiteral(KES_EDITOR_PICTURES)).filePath(QStringLiteral("zoom-tool-hint.png")));
    const QColor held = QColor::fromRgbF(float(pressed.r), float(pressed.g), float(pressed.b));
    int dark = 0, selection = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            dark += pixel.lightness() < 60;
            // Each comparison adds 0 or 1. A pixel counts when all three channels are within 24 of
            // the selection colour, which lets in slightly blended edges of the letters.
            selection += std::abs(pixel.red() - held.red()) < 24 && std::abs(pixel.green() - held.green()) < 24 && std::abs(pixel.blue() - held.blue()) < 24;
        }
    // The grey ground has a lightness of 128 and is not counted, so the dark pixels have to come
    // from the bubble.
    EXPECT_GT(dark, picture.width() * picture.height() / 3) << "the dark bubble";
    EXPECT_GT(selection, 10) << "the held key's name in the selection colour";
}
