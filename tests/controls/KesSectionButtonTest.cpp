// The section header: the arrow's positions held, open and closed, each an
// implicit transform animation whose end brings the hover look up to date;
// the click and the state set from code; the arrow of a header set up
// before its first picture, in place at once; headers without an action; the
// proxy view under the pointer; the frames and the title's colour.
#include "controls/buttons/KesSectionButton.h"

#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestNear.h"

#include <QtTest/QTest>

#include <numbers>

namespace {

// Checks a section header by changing its state from code or by scripted clicks and reading its
// arrow layer, proxy view and title. The base class supplies the manual clock, the pointer and the
// target that records actions, so no real time passes during an animation. A header is set up,
// shown, woken and committed to the screen in that order, after which a change of state starts a
// turn. Moving the clock and then running the main loop finishes the turn and brings the hover
// look up to date. Headers are children of one window, so a test may make several.
class KesSectionButtonTest : public KesControlsEventTest {
protected:
    // The action is set before waking because it decides whether there is an arrow: an empty one
    // leaves arrowLayer null. The window owns the header, so the reference holds for the whole
    // test.
    KesSectionButton &make(const QString &action = QStringLiteral("toggleSection:"))
    {
        auto *header = new KesSectionButton(&window);
        header->setFrame(cg::Rect(0, 0, 180, 28));
        header->setTitle(QStringLiteral("Shadow"));
        header->setAction(action);
        header->setTarget(target);
        header->setProxyView(new QWidget(&window));
        input->setPointerLocation(cg::Point(-500, -500)); // away from the header
        window.resize(200, 40);
        window.show();
        header->awakeFromNib();
        ca::TransactionRun(false, [] {}); // the arrow is on screen from here
        return *header;
    }
    // Moving the clock comes first, so that the loop finds the end of the animation already due.
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
    }
    // The closed arrow is not turned(0): it is compared with a default transform, which lacks the
    // shift of 2.
    static ca::Transform3D turned(double angle) { return ca::Transform3D::makeTranslation(2, 0, 0).rotatedBy(angle, 0, 0, 1); }
    QWidget window;
};

} // namespace

TEST_F(KesSectionButtonTest, TheArrowTurnsThroughItsImplicitAnimationAndThenUpdatesTheHover)
{
    KesSectionButton &header = make();
    const KesSectionButtonLayerRef arrow = header.arrowLayer();
    ASSERT_TRUE(arrow);
    // The arrow is centred in the header's height, (28 - 20) / 2 = 4, and its middle anchor keeps
    // it there as it turns.
    EXPECT_EQ(arrow->frame(), cg::Rect(5, 4, 20, 20));
    EXPECT_EQ(arrow->anchorPoint(), cg::Point(0.5, 0.5));
    struct Step {
        const char *name;
        std::function<void()> move;
        ca::Transform3D shown;
    };
    // The steps build on one another, since they share one arrow. The highlight from the first is
    // never cleared, so the open and closed positions must win over the held one.
    const Step steps[] = {
        {"held", [&] { arrow->setHighlight(true); }, turned(std::numbers::pi / 4)},
        {"open", [&] { arrow->setExpand(true); }, turned(std::numbers::pi / 2)},
        {"closed", [&] { arrow->setExpand(false); }, ca::Transform3D()},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before each step, so that a true value afterwards can come only from the motion
        // just made.
        header.setIsHovered(false);
        // The pointer comes over the header during the motion.
        input->setPointerLocation(header.convertPointToScreen(cg::Point(50, 10)));
        step.move();
        // The layer's own transform takes the final value at once; the animation covers just what
        // is seen on the way.
        EXPECT_TRUE(kesNear(arrow->transform(), step.shown));
        EXPECT_NE(arrow->animationForKey(QStringLiteral("transform")), nullptr) << "the motion animates";
        advance(0.1);
        EXPECT_FALSE(header.isHovered()) << "the hover look waits for the end of the motion";
        // Together with the 0.1 before, 0.3 seconds have passed: the motion ends somewhere between
        // the two checks.
        advance(0.2);
        EXPECT_TRUE(header.isHovered());
        EXPECT_TRUE(arrow->isHovered());
    }
    // Frame, bounds and position change at once; the transform redraws the arrow.
    for (const char *key : {"frame", "bounds", "position"}) EXPECT_FALSE(arrow->actionForKey(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(arrow->actionForKey(QStringLiteral("transform")));
    EXPECT_TRUE(arrow->needsDisplayForKey(QStringLiteral("transform")));
    EXPECT_TRUE(arrow->needsDisplayOnBoundsChange());
}

TEST_F(KesSectionButtonTest, AHeaderSetUpBeforeItsFirstPictureShowsItsArrowInPlaceAtOnce)
{
    // Made when first needed: built and given its state before it is ever drawn.
    QWidget later;
    later.resize(200, 40);
    auto *header = new KesSectionButton(&later);
    header->setFrame(cg::Rect(0, 0, 180, 28));
    header->setAction(QStringLiteral("toggleSection:"));
    header->awakeFromNib();
    const KesSectionButtonLayerRef arrow = header->arrowLayer();
    ASSERT_TRUE(arrow);
    // Neither shown nor painted so far, so there is no earlier picture to turn from and the state
    // lands directly at a quarter turn.
    header->setState(1);
    EXPECT_TRUE(kesNear(arrow->transform(), turned(std::numbers::pi / 2)));
    EXPECT_EQ(arrow->animationForKey(QStringLiteral("transform")), nullptr) << "no turn from closed on its first picture";

    // Once on screen, a change of state turns it again.
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    // Exposure alone does not prove that the header has painted; repaint draws it before
    // returning, so the next change has a picture to start from.
    header->repaint();
    header->setState(0);
    EXPECT_NE(arrow->animationForKey(QStringLiteral("transform")), nullptr) << "the header on screen turns its arrow";
}

TEST_F(KesSectionButtonTest, ClicksAndTheStateFromCodeOpenAndCloseTheSection)
{
    KesSectionButton &header = make();
    // The release is scripted ahead of the press because the state is read as soon as pressAt
    // returns, so the whole click has to finish inside it.
    releaseAt(header, cg::Point(50, 10));
    pressAt(header, cg::Point(50, 10));
    EXPECT_EQ(header.state(), 1);
    EXPECT_TRUE(header.arrowLayer()->expand());
    EXPECT_TRUE(kesNear(header.arrowLayer()->transform(), turned(std::numbers::pi / 2)));
    EXPECT_EQ(target->actions, std::vector<QString>{QStringLiteral("toggleSection:")});
    releaseAt(header, cg::Point(50, 10));
    pressAt(header, cg::Point(50, 10));
    EXPECT_EQ(header.state(), 0);
    EXPECT_TRUE(kesNear(header.arrowLayer()->transform(), ca::Transform3D()));

    header.setState(1);
    EXPECT_TRUE(header.arrowLayer()->expand());
    header.setState(0);
    EXPECT_FALSE(header.arrowLayer()->expand());

    KesSectionButton &plain = make(QString());
    EXPECT_EQ(plain.arrowLayer(), nullptr) << "a header without an action has no arrow";
    // There is no arrow to hide here, so the call has to cope with a null layer and must not
    // create one.
    plain.setShowDisclosureArrow(false);
    EXPECT_TRUE(plain.layer()->sublayers().empty());
}

TEST_F(KesSectionButtonTest, TheProxyShowsUnderThePointerOnlyWhenAllowed)
{
    KesSectionButton &header = make();
    header.setShowsProxyOnMouseOver(true);
    header.setShowProxy(true);
    // Waking again applies the two settings, since make has already woken the header with the
    // defaults.
    header.awakeFromNib();
    // The checks use isHidden, the widget's own flag, because isVisible would also depend on its
    // parents.
    QWidget *proxy = header.proxyView();
    EXPECT_TRUE(proxy->isHidden());
    header.setIsHovered(true);
    EXPECT_FALSE(proxy->isHidden());
    header.setIsHovered(false);
    EXPECT_TRUE(proxy->isHidden());
    header.setShowProxy(false);
    header.setIsHovered(true);
    EXPECT_TRUE(proxy->isHidden()) << "never with showProxy NO";
    // The pointer has not moved, so setShowProxy itself must look at the current hover state; two
    // lines on, the same call without hover leaves the proxy hidden.
    header.setShowProxy(true);
    EXPECT_FALSE(proxy->isHidden()) << "allowed again under the pointer";
    header.setIsHovered(false);
    header.setShowProxy(true);
    EXPECT_TRUE(proxy->isHidden()) << "allowed again, but not under the pointer";

    // Without showing only on mouse-over the proxy follows showProxy alone.
    KesSectionButton &always = make();
    EXPECT_FALSE(always.proxyView()->isHidden());
    always.setShowProxy(false);
    EXPECT_TRUE(always.proxyView()->isHidden());
    always.setShowProxy(true);
    EXPECT_FALSE(always.proxyView()->isHidden()) << "a header reused for another selection shows its proxy again";
}

TEST_F(KesSectionButtonTest, TheTitleKeepsTheHoverColourAndSitsAfterTheArrow)
{
    KesSectionButton &header = make();
    EXPECT_EQ(header.titleColor(), KesInspectorArtSheet::sectionTextColor());
    header.setIsHovered(true);
    // Set while hovered on purpose: a new title rebuilds the attributed string, which must pick up
    // the accent and not fall back to the normal colour.
    header.setTitle(QStringLiteral("Fill"));
    EXPECT_EQ(header.titleColor(), KesInspectorArtSheet::accentColor());
    EXPECT_EQ(header.attributedTitle().string(), QStringLiteral("Fill"));
    EXPECT_EQ(header.attributedTitle().runs().front().color, KesInspectorArtSheet::accentColor()->rgba());
    header.setIsHovered(false);
    EXPECT_EQ(header.attributedTitle().runs().front().color, KesInspectorArtSheet::sectionTextColor()->rgba());
    const auto context = cg::Context::createBitmap(180, 28, 1);
    // The arrow ends at 5 + 20 = 25 and the title starts at 30. The width stays the full 180 of
    // the bounds instead of shrinking by that offset.
    EXPECT_EQ(header.drawTitle(*context, header.attributedTitle(), header.bounds()), cg::Rect(30, 4, 180, 20));

    // Disabled, the title is drawn at half alpha.
    const auto strongestTitleAlpha = [&] {
        const QImage picture = kesPainted(header);
        int strongest = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 30; x < picture.width(); ++x) strongest = std::max(strongest, picture.pixelColor(x, y).alpha());
        return strongest;
    };
    const int enabled = strongestTitleAlpha();
    header.setEnabled(false);
    EXPECT_EQ(enabled, 255);
    // Half of 255 is 127.5, hence 128 with a little room for rounding.
    EXPECT_NEAR(strongestTitleAlpha(), 128, 2);
}
