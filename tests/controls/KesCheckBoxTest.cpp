// The inspector's check boxes: the box layer's state, highlight and drawing,
// the titles of each state with the alternate title, the press through the
// drag loop (a mixed box clicked turns on), the tint colours, the disabled
// look and the attribute check box's frames and required titles.
#include "controls/buttons/KesAttributeCheckBox.h"
#include "controls/buttons/KesCheckBox.h"

#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestSupport.h"

namespace {

class KesCheckBoxTest : public KesControlsEventTest {
protected:
    template <class Box> Box &make(const QString &title, const QString &alternate = QString())
    {
        auto *box = new Box(&window);
        box->setFrame(cg::Rect(0, 0, 120, 30));
        box->setTitle(title);
        box->setAlternateTitle(alternate);
        box->setAction(QStringLiteral("toggle:"));
        box->setTarget(target);
        box->awakeFromNib();
        window.resize(120, 40);
        input->setPointerLocation(cg::Point(-500, -500)); // away from the boxes
        window.show();
        ca::TransactionRun(false, [] {}); // the box is on screen from here
        return *box;
    }
    QWidget window;
};

// How many of the box's pixels show the accent colour (at least half covered).
int kesAccentPixels(ca::Layer &layer)
{
    // Drawing here keeps the contents current and leaves the layer with no redraw pending, which
    // the later needsDisplay() check relies on.
    layer.display();
    const QImage picture = layer.contents()->qImage();
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            count += c.alpha() > 128 && std::abs(c.redF() - accent.r) < 0.1 && std::abs(c.greenF() - accent.g) < 0.1 &&
                     std::abs(c.blueF() - accent.b) < 0.1;
        }
    return count;
}

// Reads the horizontal factor, which is the scale itself as long as the transform holds no
// rotation.
double kesScaleOf(const ca::Layer &layer) { return layer.transform().m11; }

} // namespace

TEST_F(KesCheckBoxTest, TheTitleOfEachStateWithAndWithoutAnAlternateTitle)
{
    struct Case {
        const char *name;
        QString alternate;
        int state;
        QString shown;
    };
    // The alternate title serves both on and mixed, and mixed puts "Multiple " before it. Without
    // an alternate title both fall back to the plain title, and mixed then gets no prefix.
    const Case cases[] = {
        {"off", QStringLiteral("Shadow"), 0, QStringLiteral("Shadow off")},
        {"on", QStringLiteral("Shadow"), 1, QStringLiteral("Shadow")},
        {"mixed", QStringLiteral("Shadow"), -1, QStringLiteral("Multiple Shadow")},
        {"no alternate, on", QString(), 1, QStringLiteral("Shadow off")},
        {"no alternate, mixed", QString(), -1, QStringLiteral("Shadow off")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesCheckBox &box = make<KesCheckBox>(QStringLiteral("Shadow off"), c.alternate);
        box.setState(c.state);
        EXPECT_EQ(box.attributedStringToDraw().string(), c.shown);
        EXPECT_EQ(box.checkBoxLayer()->state(), c.state);
    }
}

TEST_F(KesCheckBoxTest, TheBoxDrawsTheDotWhenNotOffAndRedrawsOnlyForChanges)
{
    KesCheckBox &box = make<KesCheckBox>(QStringLiteral("Shadow"));
    const KesCheckBoxLayerRef layer = box.checkBoxLayer();
    EXPECT_EQ(layer->frame(), cg::Rect(1, 0, 30, 30));
    // Counted with the box off, so this is the ring alone and the baseline for the dot. A 12-point
    // dot covers about π × 6², or 113 square points, so 40 more pixels leaves room for soft edges.
    const int ring = kesAccentPixels(*layer);
    EXPECT_GT(ring, 20);
    for (const int state : {1, -1}) {
        layer->setState(state);
        EXPECT_GT(kesAccentPixels(*layer), ring + 40) << "the 12-point dot fills the ring, state " << state;
    }
    // The same state again does not redraw; highlight YES twice scales once.
    layer->setState(-1);
    EXPECT_FALSE(layer->needsDisplay());
    layer->setHighlight(true);
    // Were the scale applied again, the layer would stand at 0.9 × 0.9 = 0.81; the 0.9 expected
    // below shows that the repeated call changed nothing.
    layer->setHighlight(true);
    const std::vector<QString> keys = layer->animationKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), QStringLiteral("transform")), 1);
    EXPECT_DOUBLE_EQ(kesScaleOf(*layer), 0.9);
    layer->setHighlight(false);
    EXPECT_DOUBLE_EQ(kesScaleOf(*layer), 1.0);
}

TEST_F(KesCheckBoxTest, APressHoldsTheBoxSmallerAndTheReleaseShowsTheNextState)
{
    struct Case {
        const char *name;
        int before, after;
    };
    // A mixed box clicked turns on, so the click gives every object the setting.
    for (const Case &c : {Case{"off", 0, 1}, Case{"on", 1, 0}, Case{"mixed", -1, 1}}) {
        SCOPED_TRACE(c.name);
        KesCheckBox &box = make<KesCheckBox>(QStringLiteral("Shadow"), QStringLiteral("Shadow"));
        box.setState(c.before);
        target->actions.clear();
        double heldScale = 0;
        bool heldHighlight = false;
        // The held look is gone by the time pressAt() returns, so it has to be read from inside
        // the action, which this target does. Its callback refers to the loop's locals and is fit
        // for this round alone.
        struct Held final : KesActionTarget {
            std::function<void()> seen;
            void performAction(const QString &, KesPlatformControl *) override { seen(); }
        };
        auto held = std::make_shared<Held>();
        held->seen = [&] {
            heldScale = kesScaleOf(*box.checkBoxLayer());
            heldHighlight = box.checkBoxLayer()->highlight();
        };
        box.setTarget(held);
        // The release is scripted before the press: the press runs the drag loop, which goes on
        // until a release arrives. So pressAt() returns with the whole click done, and the checks
        // after it see the final state.
        releaseAt(box, cg::Point(10, 10));
        pressAt(box, cg::Point(10, 10));
        EXPECT_TRUE(heldHighlight) << "the action goes out while the box is still held";
        EXPECT_DOUBLE_EQ(heldScale, 0.9);
        EXPECT_EQ(box.state(), c.after);
        EXPECT_EQ(box.checkBoxLayer()->state(), c.after);
        EXPECT_FALSE(box.checkBoxLayer()->highlight());
        EXPECT_DOUBLE_EQ(kesScaleOf(*box.checkBoxLayer()), 1.0);
    }
}

TEST_F(KesCheckBoxTest, TintsHoverAndTheDisabledLook)
{
    KesCheckBox &box = make<KesCheckBox>(QStringLiteral("Shadow"));
    const KesArtColorPtr red = KesArtColor::colorWithRGBA(1, 0, 0, 1);
    box.setTintColor(red);
    EXPECT_EQ(box.tintColor(), red);
    // A null tint does not leave the box without a colour: it brings back the section text colour.
    box.setTintColor(nullptr);
    EXPECT_EQ(box.tintColor(), KesInspectorArtSheet::sectionTextColor());
    EXPECT_EQ(box.highlightTintColor(), KesInspectorArtSheet::accentColor());

    // Entering and leaving the tracking area switch the hover look.
    input->setPointerLocation(box.convertPointToScreen(cg::Point(50, 10)));
    box.updateTrackingAreas();
    EXPECT_TRUE(box.mouseOver());
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(box.trackingAreas().size(), 1u);
    EXPECT_EQ(box.trackingAreas()[0].options, 0x141u);
    input->setPointerLocation(box.convertPointToScreen(cg::Point(500, 10)));
    box.updateTrackingAreas();
    EXPECT_FALSE(box.mouseOver());

    box.setEnabled(false);
    EXPECT_FLOAT_EQ(box.checkBoxLayer()->opacity(), 0.5f);
    // The same order as for a live click, so the unchanged state comes from the box being disabled
    // and not from a missing event.
    releaseAt(box, cg::Point(10, 10));
    pressAt(box, cg::Point(10, 10));
    EXPECT_EQ(box.state(), 0) << "a disabled box ignores clicks";
    EXPECT_FALSE(box.checkBoxLayer()->highlight());
    box.setEnabled(true);
    EXPECT_FLOAT_EQ(box.checkBoxLayer()->opacity(), 1.0f);
}

TEST_F(KesCheckBoxTest, TheAttributeCheckBoxPlacesItsPartsAndNeedsItsTitles)
{
    KesAttributeCheckBox &box = make<KesAttributeCheckBox>(QStringLiteral("Clip"), QStringLiteral("Clip on"));
    // The 30-point box starts 8 points left of the view and 8 down, so it spans x −8 to 22, while
    // the label lies across the top from y 1 to 16.
    EXPECT_EQ(box.checkBoxLayer()->frame(), cg::Rect(-8, 8, 30, 30));
    EXPECT_EQ(box.labelFrame(), cg::Rect(0.5, 1, 120, 15));
    EXPECT_EQ(box.attributedStringToDraw().string(), QStringLiteral("Clip"));
    box.setState(-1);
    // Unlike KesCheckBox, which would show "Multiple Clip on", this one shows the alternate title
    // bare when mixed.
    EXPECT_EQ(box.attributedStringToDraw().string(), QStringLiteral("Clip on"));
    const auto colourOf = [](const ct::AttributedString &s) { return s.runs().front().color; };
    EXPECT_EQ(colourOf(box.attributedTitle()), KesInspectorArtSheet::p_two()->rgba());
    box.setMouseOver(true);
    EXPECT_EQ(colourOf(box.attributedTitle()), KesInspectorArtSheet::accentColor()->rgba());

    // Disabled, it keeps the area it had.
    box.updateTrackingAreas();
    // The order matters: the area was set up at 120 points while the box was enabled, and the
    // frame shrinks to 60 after it is disabled. The area still being 120 wide shows that it no
    // longer follows the frame.
    box.setEnabled(false);
    box.setFrame(cg::Rect(0, 0, 60, 30));
    ASSERT_EQ(box.trackingAreas().size(), 1u);
    EXPECT_EQ(box.trackingAreas()[0].rect, cg::Rect(0, 0, 120, 30));

    // Both titles are missing here, the alternate one through make()'s default. The assertions
    // fire when the attributed titles are read, not when the box is made.
    KesAttributeCheckBox &untitled = make<KesAttributeCheckBox>(QString());
    EXPECT_KES_ASSERTION(untitled.attributedTitle(), "Self.label must not be nil");
    EXPECT_KES_ASSERTION(untitled.attributedAlternateTitle(), "self.alternateTitle != nil");
}

TEST_F(KesCheckBoxTest, TheAttributeCheckBoxDrawsItsTitleKerned)
{
    KesAttributeCheckBox &box = make<KesAttributeCheckBox>(QStringLiteral("Clip contents"), QStringLiteral("Clip contents"));
    const QString title = box.title();
    // The title's band, above the box's own drawing at y 8 and below.
    const auto rightEdge = [&box] { return kesInkColumns(kesPainted(box), 1, 8).second; };
    // Measured before any kerning is set; both rounds below are compared with this edge and not
    // with one another. The assertion after it makes sure that the title was drawn at all.
    const int plain = rightEdge();
    ASSERT_GT(plain, 30);
    for (const double kerning : {-0.5, 2.0}) {
        SCOPED_TRACE(kerning);
        box.setKerning(kerning);
        EXPECT_EQ(box.attributedTitle().kern(), kerning);
        box.setState(1); // the alternate title carries it too
        EXPECT_EQ(box.attributedStringToDraw().kern(), kerning);
        // Back to off, the state in which the plain edge was measured.
        box.setState(0);
        box.update();
        // "Clip contents" has 13 characters and so 12 gaps: −0.5 moves the right edge by −6 and
        // 2.0 moves it by 24. Kerning after the last letter adds no ink, hence size() − 1.
        EXPECT_NEAR(rightEdge() - plain, kerning * (title.size() - 1), 1.0);
    }
}
