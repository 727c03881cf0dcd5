// Scroll views: floating containers, wheel and pinch forwarding, the
// horizontal view's hand-on of vertical wheel movement, hidden tracks.
#include "controls/containers/KesHorizontalScrollView.h"
#include "controls/containers/KesScrollContainerView.h"
#include "controls/containers/KesScrollView.h"
#include "controls/containers/NSScroller+KestorAdditions.h"
#include "platform/core/KesInstalled.h"
#include "platform/ui/KesInputState.h"

#include "KesTestWidgetApplication.h"

#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs scroll views through their bars, through hand-made wheel and pinch records and through Qt
// events, then reads back bar values, container frames and the events passed on. The fixture holds
// a 200 by 100 view over a 1000 by 800 document, so both bars have room to move. Modifier keys
// come from a manual input state installed for the test, which lets a case hold Option without a
// keyboard. The recipient keeps copies of the forwarded events in order of arrival. The horizontal
// view and the scroller are tested without the fixture, so those tests set up the application
// themselves.
class RecordingRecipient final : public KesScrollEventRecipient {
public:
    void scrollWheel(const KesPlatformEvent &event) override { wheels.push_back(event); }
    void magnifyWithEvent(const KesPlatformEvent &event) override { magnifies.push_back(event); }
    std::vector<KesPlatformEvent> wheels, magnifies;
};

// A negative dy moves the view down the document: with precise deltas, -40 takes the vertical bar
// from 0 to 40.
KesPlatformEvent kesWheelRecord(double dx, double dy)
{
    KesPlatformEvent event;
    event.type = KesPlatformEventType_ScrollWheel;
    event.scrollingDeltaX = dx;
    event.scrollingDeltaY = dy;
    event.hasPreciseScrollingDeltas = true;
    return event;
}

class KesScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesTestWidgetApplication();
        installedInput.emplace(input);
        scroll.resize(200, 100);
        document = new QWidget();
        document->resize(1000, 800);
        scroll.setDocumentView(document);
        scroll.show();
    }
    // The view starts as a child of the document, so x and y are document coordinates;
    // addFloatingSubview then moves it into a container.
    QWidget *floating(int x, int y, int w, int h)
    {
        auto *view = new QWidget(document);
        view->setGeometry(x, y, w, h);
        return view;
    }
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::optional<KesInstalled<KesInputStateSource>::Override> installedInput;
    // Members are built in the order declared, and a QWidget needs the application to exist first.
    // SetUp runs after the members are built, too late for scroll, hence this member ahead of it.
    // Destruction runs the other way, so scroll goes while the input override is still in place.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    KesScrollView scroll;
    QWidget *document = nullptr;
};

TEST_F(KesScrollViewTest, FloatingSubviewsShareOneContainerPerAxisAboveTheContent)
{
    scroll.addFloatingSubview(floating(0, 10, 50, 20), KesScrollAxisHorizontal);
    KesScrollContainerView *horizontal = scroll.horizontalContainerView();
    ASSERT_NE(horizontal, nullptr);
    EXPECT_TRUE(horizontal->isHorizontal());
    EXPECT_EQ(horizontal->parentWidget(), &scroll);
    // The width is the subview's right edge, 0 + 50, and the height is the document's 800. The
    // subview's own y of 10 plays no part.
    EXPECT_EQ(horizontal->frame(), cg::Rect(0, 0, 50, 800));

    // The second grows the one container to the union of both frames.
    scroll.addFloatingSubview(floating(30, 100, 80, 20), KesScrollAxisHorizontal);
    EXPECT_EQ(scroll.horizontalContainerView(), horizontal);
    // The frames span 0 to 50 and 30 to 110, so the union is 110 wide.
    EXPECT_EQ(horizontal->frame(), cg::Rect(0, 0, 110, 800));
    EXPECT_EQ(horizontal->children().size(), 2);

    // The vertical container keeps its width and takes the tallest subview's bottom.
    scroll.addFloatingSubview(floating(0, 0, 40, 30), KesScrollAxisVertical);
    KesScrollContainerView *vertical = scroll.verticalContainerView();
    ASSERT_NE(vertical, nullptr);
    EXPECT_FALSE(vertical->isHorizontal());
    // The width is still 0 because the document's frame has not changed since the container was
    // made; a later resize brings it in, as the next test shows.
    EXPECT_EQ(vertical->frame().size, cg::Size(0, 30));
    EXPECT_EQ(horizontal->zPosition(), 3000);
    EXPECT_EQ(vertical->zPosition(), 3001);
    // Raise order: vertical over horizontal over the viewport.
    const QObjectList children = scroll.children();
    // Qt paints a parent's children in list order, so a higher index means nearer the front.
    EXPECT_LT(children.indexOf(scroll.viewport()), children.indexOf(horizontal));
    EXPECT_LT(children.indexOf(horizontal), children.indexOf(vertical));
    EXPECT_TRUE(scroll.isObserving());
}

TEST_F(KesScrollViewTest, ScrollingMovesEachContainerAlongTheOtherAxisOnly)
{
    scroll.addFloatingSubview(floating(0, 0, 50, 20), KesScrollAxisHorizontal);
    scroll.addFloatingSubview(floating(0, 0, 40, 30), KesScrollAxisVertical);
    // No event loop runs between setting the bars and reading the frames, so the containers must
    // follow within setValue itself.
    scroll.horizontalScrollBar()->setValue(70);
    scroll.verticalScrollBar()->setValue(90);
    EXPECT_EQ(scroll.documentVisibleRect().origin, cg::Point(70, 90));
    // The vertical container follows x alone and the horizontal one y alone, so each stays put
    // while the view scrolls along its own axis.
    EXPECT_EQ(scroll.verticalContainerView()->frame().origin, cg::Point(-70, 0));
    EXPECT_EQ(scroll.horizontalContainerView()->frame().origin, cg::Point(0, -90));

    // The document's frame: the horizontal container takes its height, the vertical its width.
    document->resize(1200, 900);
    EXPECT_EQ(scroll.horizontalContainerView()->frame().size, cg::Size(50, 900));
    EXPECT_EQ(scroll.verticalContainerView()->frame().size, cg::Size(1200, 30));

    scroll.stopSynchronizing();
    EXPECT_FALSE(scroll.isObserving());
    scroll.verticalScrollBar()->setValue(0);
    // The bar is back at 0 but the container keeps its old -90, which proves that it no longer
    // follows.
    EXPECT_EQ(scroll.horizontalContainerView()->frame().origin, cg::Point(0, -90));
}

TEST_F(KesScrollViewTest, AnyOtherAxisOnlyStartsObservingOnceAContainerExists)
{
    // An axis of 0 matches neither kind, so no container is made and there is nothing to keep in
    // step.
    scroll.addFloatingSubview(floating(0, 0, 10, 10), 0);
    EXPECT_FALSE(scroll.isObserving());
    EXPECT_EQ(scroll.horizontalContainerView(), nullptr);
    EXPECT_EQ(scroll.verticalContainerView(), nullptr);
}

TEST_F(KesScrollViewTest, TheWheelScrollsUnlessOptionIsHeldAndReachesTheRecipientEitherWay)
{
    auto recipient = std::make_shared<RecordingRecipient>();
    scroll.setRecipientOfForwardedEvents(recipient);
    scroll.scrollWheel(kesWheelRecord(0, -40));
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 40);
    // The record itself carries no modifier flags, so the view has to ask the installed input
    // state whether Option is down.
    input->setModifierFlags(KesPlatformModifierFlag_Option);
    scroll.scrollWheel(kesWheelRecord(0, -40));
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 40);
    ASSERT_EQ(recipient->wheels.size(), 2u);
    EXPECT_EQ(recipient->wheels[1].scrollingDeltaY, -40);

    // A Qt wheel event takes the same road.
    QWheelEvent wheel(QPointF(10, 10), scroll.mapToGlobal(QPointF(10, 10)), QPoint(0, -30), QPoint(0, 0), Qt::NoButton, Qt::AltModifier,
                      Qt::NoScrollPhase, false);
    // Sent to the viewport, where Qt delivers wheel events for a scroll area. Option is still
    // held, so the recipient gets a third record while the bar stays at 40.
    QApplication::sendEvent(scroll.viewport(), &wheel);
    EXPECT_EQ(recipient->wheels.size(), 3u);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 40);

    KesPlatformEvent pinch;
    pinch.type = KesPlatformEventType_Magnify;
    pinch.magnification = 0.1;
    scroll.magnifyWithEvent(pinch);
    ASSERT_EQ(recipient->magnifies.size(), 1u);

    // Without a recipient (or once it is gone) forwarding does nothing.
    recipient.reset();
    input->setModifierFlags(0);
    scroll.scrollWheel(kesWheelRecord(0, -10));
    // With Option released the view scrolls again, from 40 by 10 to 50, though nobody receives the
    // event.
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 50);
}

TEST_F(KesScrollViewTest, RemovingTheLastFloatingSubviewStopsSynchronizing)
{
    QWidget *first = floating(0, 0, 10, 10);
    scroll.addFloatingSubview(first, KesScrollAxisHorizontal);
    delete first;
    // Deleting the first view alters the container's children, not the scroll view's. This
    // short-lived direct child makes the scroll view itself lose one, and observing is checked
    // after that.
    auto *other = new QWidget(&scroll);
    delete other; // a direct subview leaves while both containers are empty
    EXPECT_FALSE(scroll.isObserving());
}

TEST_F(KesScrollViewTest, WakingGivesTheDarkAppearanceAndClearsTheContainers)
{
    scroll.addFloatingSubview(floating(0, 0, 10, 10), KesScrollAxisHorizontal);
    scroll.awakeFromNib();
    EXPECT_EQ(scroll.appearanceName(), QStringLiteral("NSAppearanceNameVibrantDark"));
    EXPECT_EQ(scroll.horizontalContainerView(), nullptr);
    EXPECT_FALSE(scroll.isObserving());
}

TEST(KesHorizontalScrollViewTest, APurelyVerticalWheelIsLeftForTheEnclosingView)
{
    KesTestWidgetApplication();
    QWidget outer;
    outer.resize(300, 200);
    auto *view = new KesHorizontalScrollView(&outer);
    view->resize(200, 100);
    auto *content = new QWidget();
    content->resize(1000, 100);
    view->setWidget(content);
    outer.show();
    // An ignored wheel event is the one Qt hands on to the parent.
    const auto send = [view](QPoint angle) {
        // The pixel delta is zero, so the movement comes from the angle, where 120 is one notch of
        // an ordinary wheel.
        QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(0, 0), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        // The outer widget is a plain QWidget, which ignores wheel events, so false means that the
        // scroll view did not take it either.
        return wheel.isAccepted();
    };
    EXPECT_FALSE(send(QPoint(0, -120)));
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(send(QPoint(-120, 0)));
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);
    // NaN is not equal to zero, so this record does not count as purely vertical despite its dy of
    // 3.
    EXPECT_TRUE(KesHorizontalScrollView::scrollsForEvent(kesWheelRecord(std::nan(""), 3)));
}

TEST(KesScrollerTest, AHiddenTrackPaintsOnlyTheKnob)
{
    KesTestWidgetApplication();
    QScrollBar bar(Qt::Horizontal);
    bar.resize(200, 16);
    bar.setRange(0, 100);
    bar.setPageStep(20);
    const auto paintedOutsideKnob = [&bar]() {
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Leaving out DrawWindowBackground keeps the widget's backdrop from being counted as
        // paint.
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int painted = 0;
        // The knob sits at the left end (value 0): look at the right half.
        for (int x = image.width() / 2; x < image.width() - 20; ++x)
            for (int y = 0; y < image.height(); ++y) painted += qAlpha(image.pixel(x, y)) != 0;
        return painted;
    };
    // This first count shows that the probe does see the track; without it, the zero below could
    // come from looking in an empty place.
    EXPECT_GT(paintedOutsideKnob(), 0);
    KesScrollerHideKnobSlot(&bar);
    EXPECT_TRUE(KesScrollerHidesKnobSlot(&bar));
    EXPECT_EQ(paintedOutsideKnob(), 0);
}

} // namespace
