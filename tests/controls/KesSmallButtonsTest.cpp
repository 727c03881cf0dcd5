// The small buttons drawn by the artwork (HUD close, chain, coloured, outline
// plus), the clickable image view and the button state shorthands. Drawing
// is checked against the artwork drawn directly with the arguments each
// state must pass, in a view of the same size and sense.
#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "controls/buttons/KesChainButton.h"
#include "controls/buttons/KesClickableImageView.h"
#include "controls/buttons/KesColoredButton.h"
#include "controls/buttons/KesHUDCloseButton.h"
#include "controls/buttons/KesOutlinePlusButton.h"
#include "controls/buttons/KesOutlinePlusButtonCell.h"
#include "controls/buttons/NSButton+WDMAdditions.h"
#include "controls/containers/KesSemaphoreContainerView.h"
#include "foundation/WDMNotificationCenter.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestImageComparison.h"

#include <QtTest/QTest>
#include <functional>

namespace {

// Paints one artwork call the way a button of that size would.
class KesSmallButtonsReference final : public KesPlatformView {
public:
    // The drawing is kept and not run here, because a context exists only while the view paints.
    // It must not be empty: calling an empty std::function throws.
    KesSmallButtonsReference(cg::Size size, std::function<void(KesArtContext &)> draw) : m_draw(std::move(draw))
    {
        // Fractions of a point are cut off, so references need whole sizes to match the picture of
        // the button.
        resize(int(size.width), int(size.height));
    }

protected:
    void drawRect(cg::Context &context, const cg::Rect &) override
    {
        // The context is told the view's own direction; with a fixed one, artwork that is not
        // symmetric could come out upside down and fail the comparison.
        KesArtContext art(context, isFlipped());
        m_draw(art);
    }

private:
    std::function<void(KesArtContext &)> m_draw;
};

QImage kesReferencePicture(cg::Size size, std::function<void(KesArtContext &)> draw)
{
    // The view lives only for this call; the picture is returned by value and does not depend on
    // it.
    KesSmallButtonsReference reference(size, std::move(draw));
    return kesPainted(reference);
}

// Looks at alpha alone, so one faintly covered pixel of any colour makes the image not blank. An
// image without pixels counts as blank.
bool kesIsBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return false;
    return true;
}

class KesSmallButtonsTest : public KesControlsEventTest {
protected:
    // The view belongs to the host, so the reference holds until the test deletes the view or the
    // fixture goes.
    template <class View> View &make(cg::Rect frame)
    {
        auto *view = new View(&host);
        view->setFrame(frame);
        return *view;
    }
    void SetUp() override
    {
        // This override replaces the base fixture's SetUp, so it has to be called by hand, and
        // first, before the host is prepared.
        KesControlsEventTest::SetUp();
        host.resize(200, 100);
    }
    QWidget host;
};

class KesRecordingHoverDelegate final : public KesClickableImageViewDelegate {
public:
    // Keeps each call in order with its sender, so a test can spot repeated or misdirected calls.
    // The view pointer serves for comparison and does not keep the view alive.
    void clickableImageViewDidChangeIsHovered(KesClickableImageView *view, bool hovered) override { calls.push_back({view, hovered}); }
    std::vector<std::pair<KesClickableImageView *, bool>> calls;
};

TEST_F(KesSmallButtonsTest, EveryHUDCloseButtonHoversWhenAnyCloseAreaAnnouncesThePointer)
{
    // Two separate windows, each with its own area and button, so a hover that crosses from one to
    // the other cannot come from a shared parent.
    QWidget firstWindow, secondWindow;
    auto *firstArea = new KesSemaphoreContainerView(&firstWindow);
    auto *secondArea = new KesSemaphoreContainerView(&secondWindow);
    auto *first = new KesHUDCloseButton(firstArea);
    auto *second = new KesHUDCloseButton(secondArea);
    first->setFrame(cg::Rect(0, 0, 20, 20));
    second->setFrame(cg::Rect(0, 0, 20, 20));
    // Taken before any announcement, to be compared with the hovered picture later.
    const QImage plain = kesPainted(*first);

    // Only the second area announces the pointer, yet the first button must react as well: the
    // buttons do not filter by the sender.
    WDMNotificationCenter::postNotificationName(KesTrafficButtonMouseEnter, secondArea);
    EXPECT_TRUE(first->isHovered());
    EXPECT_TRUE(second->isHovered());
    const QImage hovered = kesPainted(*first);
    EXPECT_FALSE(kesIsBlank(hovered));
    EXPECT_TRUE(kesImagesMatch(hovered, kesReferencePicture({20, 20}, [](KesArtContext &art) { KesArtSheet::drawHudClose(art, false, true); })));
    EXPECT_FALSE(kesImagesMatch(hovered, plain)) << "the hover look differs from the plain one";

    // The exit comes from the other area than the enter did and still clears both buttons, so no
    // button keeps track of which area it was lit by.
    WDMNotificationCenter::postNotificationName(KesTrafficButtonMouseExit, firstArea);
    EXPECT_FALSE(first->isHovered());
    EXPECT_FALSE(second->isHovered());

    // A button gone no longer observes: the next announcement reaches only the other.
    delete first;
    WDMNotificationCenter::postNotificationName(KesTrafficButtonMouseEnter, firstArea);
    // The exit above left this button unlit, so true here shows that the new announcement arrived.
    EXPECT_TRUE(second->isHovered());
}

TEST_F(KesSmallButtonsTest, TheStateShorthandsSetAndReadTheThreeStates)
{
    struct Case {
        // The start state differs from the expected one in each case, so a shorthand that does
        // nothing fails.
        int from;
        std::function<void(KesPlatformButton &)> change;
        int state;
    };
    // The shorthands with one argument fit the function type directly; the one taking a bool is
    // wrapped. From the mixed state -1 it must give a plain 0 or 1, so mixed does not survive it.
    const std::vector<Case> cases = {
        {0, KesButtonSetOn, 1},
        {1, KesButtonSetOff, 0},
        {0, KesButtonSetMixed, -1},
        {-1, [](KesPlatformButton &b) { KesButtonSetBoolState(b, false); }, 0},
        {-1, [](KesPlatformButton &b) { KesButtonSetBoolState(b, true); }, 1},
        {1, [](KesPlatformButton &b) { KesButtonSetBoolState(b, false); }, 0},
    };
    KesPlatformButton button;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        button.setState(cases[i].from);
        cases[i].change(button);
        EXPECT_EQ(button.state(), cases[i].state) << i;
        // The three questions are asked after every change, so exactly one of them may answer yes:
        // for -1, on and off must both be false.
        EXPECT_EQ(KesButtonIsOn(button), cases[i].state == 1) << i;
        EXPECT_EQ(KesButtonIsOff(button), cases[i].state == 0) << i;
        EXPECT_EQ(KesButtonIsMixed(button), cases[i].state == -1) << i;
    }
}

TEST_F(KesSmallButtonsTest, APlusButtonDrawsInvertedOnlyWhileItsRowIsEmphasized)
{
    // The row is emphasized only when selected in the focused table.
    EXPECT_EQ(KesRowBackgroundStyle(true, true), KesBackgroundStyle::Emphasized);
    EXPECT_EQ(KesRowBackgroundStyle(true, false), KesBackgroundStyle::Normal);
    EXPECT_EQ(KesRowBackgroundStyle(false, true), KesBackgroundStyle::Normal);

    QWidget row;
    // The button sits one level below the row's direct children, so the style has to travel down
    // through a plain widget to reach it.
    auto *holder = new QWidget(&row);
    auto *plus = new KesOutlinePlusButton(holder);
    plus->setFrame(cg::Rect(0, 0, 16, 16));
    const auto reference = [](bool inverted) {
        return kesReferencePicture({16, 16}, [inverted](KesArtContext &art) { KesArtSheet::drawPlusIconSmall(art, false, inverted, false); });
    };
    // If the two looks were alike, the picture checks below would pass whichever one the button
    // drew, so the test stops here.
    ASSERT_FALSE(kesImagesMatch(reference(true), reference(false))) << "the artwork's two looks must differ for this test";

    KesRowViewSetBackgroundStyle(&row, KesRowBackgroundStyle(true, true));
    EXPECT_TRUE(plus->plusCell()->isInverted());
    EXPECT_EQ(plus->backgroundStyle(), KesBackgroundStyle::Emphasized);
    EXPECT_TRUE(kesImagesMatch(kesPainted(*plus), reference(true)));
    EXPECT_FALSE(plus->inverted()) << "the button's own flag is not the cell's";

    // Selection is taken away while the table keeps its focus; that alone must bring back the
    // normal look.
    KesRowViewSetBackgroundStyle(&row, KesRowBackgroundStyle(false, true));
    EXPECT_FALSE(plus->plusCell()->isInverted());
    EXPECT_TRUE(kesImagesMatch(kesPainted(*plus), reference(false)));
}

TEST_F(KesSmallButtonsTest, ThePlusButtonsTrackingAreaLightsItByThePointer)
{
    KesOutlinePlusButton &plus = make<KesOutlinePlusButton>(cg::Rect(10, 10, 16, 16));
    // The pointer's location is in screen coordinates, so the button's middle (8, 8) is converted
    // first. No enter event is sent: updating the areas must itself find the pointer inside.
    input->setPointerLocation(plus.convertPointToScreen(cg::Point(8, 8)));
    plus.updateTrackingAreas();
    ASSERT_EQ(plus.trackingAreas().size(), 1u);
    EXPECT_EQ(plus.trackingAreas()[0].options, 0x83u);
    EXPECT_EQ(plus.trackingAreas()[0].rect, plus.bounds());
    EXPECT_TRUE(plus.plusCell()->isOver());
    EXPECT_TRUE(kesImagesMatch(kesPainted(plus), kesReferencePicture({16, 16}, [](KesArtContext &art) {
                                   KesArtSheet::drawPlusIconSmall(art, false, false, true);
                               })));
    // x 30 lies outside the 16-point width. Updating again must also clear the lit look, or a
    // button moved away from the pointer would stay lit.
    input->setPointerLocation(plus.convertPointToScreen(cg::Point(30, 8)));
    plus.updateTrackingAreas();
    EXPECT_EQ(plus.trackingAreas().size(), 1u) << "the area is replaced, not added";
    EXPECT_FALSE(plus.plusCell()->isOver());
}

TEST_F(KesSmallButtonsTest, TheChainAndColouredButtonsDrawTheirArtworkWhereAndHowTheStateSays)
{
    KesChainButton &chain = make<KesChainButton>(cg::Rect(0, 0, 24, 24));
    EXPECT_FALSE(chain.allowsVibrancy());
    const auto chainPicture = [](bool pressed, double alpha) {
        return kesReferencePicture({24, 24}, [=](KesArtContext &art) {
            // Alpha has to be set before the drawing, as it applies to what is drawn after it.
            // This is how the reference gets the faded look of the disabled state.
            art.setAlpha(alpha);
            KesArtSheet::drawChain(art, pressed, pressed);
        });
    };
    EXPECT_TRUE(kesImagesMatch(kesPainted(chain), chainPicture(false, 1)));
    chain.setHighlighted(true);
    EXPECT_TRUE(kesImagesMatch(kesPainted(chain), chainPicture(true, 1)));
    // The pressed look is taken off first, so the disabled picture differs from the plain one in
    // its opacity alone.
    chain.setHighlighted(false);
    chain.setEnabled(false);
    const QImage disabled = kesPainted(chain);
    EXPECT_TRUE(kesImagesMatch(disabled, chainPicture(false, 0.5)));
    // Shows that the comparison is strict enough to tell half opacity from full; otherwise the
    // match above would say little.
    EXPECT_FALSE(kesImagesMatch(disabled, chainPicture(false, 1)));

    KesColoredButton &colored = make<KesColoredButton>(cg::Rect(0, 0, 90, 30));
    colored.setTitle(QStringLiteral("Upgrade"));
    // The face is smaller than the 90 by 30 frame: 5 points are left free on both sides, 2 at one
    // edge and 30 - 2 - 23 = 5 at the other.
    EXPECT_EQ(colored.faceRect(), cg::Rect(5, 2, 80, 23));
    const QImage face = kesPainted(colored);
    EXPECT_FALSE(kesIsBlank(face));
    EXPECT_TRUE(kesImagesMatch(face, kesReferencePicture({90, 30}, [](KesArtContext &art) {
                                   KesArtSheet::drawSystemColoredButton(art, QStringLiteral("Upgrade"), false, cg::Rect(5, 2, 80, 23));
                               })));
}

TEST_F(KesSmallButtonsTest, AClickableImageViewHoversAndSendsItsActionOnRelease)
{
    // The second pass has no delegate, so hovering must work without anybody to tell, and the
    // action must not depend on one.
    for (const bool withDelegate : {true, false}) {
        SCOPED_TRACE(withDelegate ? "with a delegate" : "without a delegate");
        KesClickableImageView &view = make<KesClickableImageView>(cg::Rect(20, 20, 30, 30));
        view.setTarget(target);
        view.setAction(QStringLiteral("showEffect:"));
        const auto listener = std::make_shared<KesRecordingHoverDelegate>();
        if (withDelegate) view.setDelegate(listener);

        input->setPointerLocation(view.convertPointToScreen(cg::Point(15, 15)));
        view.updateTrackingAreas();
        ASSERT_EQ(view.trackingAreas().size(), 1u);
        EXPECT_EQ(view.trackingAreas()[0].options, 0x141u);
        EXPECT_TRUE(view.isHovered());
        // Four points left of the view's edge, so the next update must find the pointer outside.
        input->setPointerLocation(view.convertPointToScreen(cg::Point(-4, 15)));
        view.updateTrackingAreas();
        EXPECT_FALSE(view.isHovered());
        if (withDelegate) {
            // Exactly two calls are expected, one for each change. A report at an update that
            // changes nothing would make the list longer.
            const std::vector<std::pair<KesClickableImageView *, bool>> told = {{&view, true}, {&view, false}};
            EXPECT_EQ(listener->calls, told);
        }

        // The target is shared by both passes and still holds the action of the first, which would
        // break the check that the press sends nothing.
        target->actions.clear();
        target->senders.clear();
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(target->actions.empty()) << "the press alone sends nothing";
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, 10));
        // Stops before the entries are read if nothing arrived, and fails if the release sent the
        // action twice.
        ASSERT_EQ(target->actions.size(), 1u);
        EXPECT_EQ(target->actions[0], QStringLiteral("showEffect:"));
        EXPECT_EQ(target->senders[0], &view);
        // Removed at the end of each pass, while the listener still exists, so that the next view
        // does not share the host with it.
        delete &view;
    }
}

} // namespace
