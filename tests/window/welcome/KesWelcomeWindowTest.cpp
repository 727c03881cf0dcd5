/*
 * Builds a welcome window from its nib and drives it with synthetic mouse, leave and key events,
 * then checks card statuses, animated colours and shadows, opened addresses, the stored preference
 * and rendered pixels. The fixture puts a manual clock, a manual pointer, a temporary preferences
 * store and a recording feedback target in place before it creates the window. Input goes straight
 * to a card through Qt events, while animations progress when a test calls advance. The window is
 * destroyed before the clock and the action target are taken away again.
 */
#include "window/welcome/KesWelcomeCard.h"
#include "window/welcome/KesWelcomeMultilineTextfield.h"
#include "window/welcome/KesWelcomeWindow.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesUserDefaults.h"
#include "platform/core/KesInstalled.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/layers/CAAnimation.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/KesInputState.h"

#include "KesTestImageComparison.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The opener records QUrl::toString(), and the tests compare that text with these constants, so an
// address here has to survive the round trip through QUrl unchanged.
const QString kesWelcomeTestTutorials = QStringLiteral("https://tirra.test/tutorials");
const QString kesWelcomeTestExamples = QStringLiteral("https://tirra.test/examples");
const QString kesWelcomeTestMirror = QStringLiteral("https://tirra.test/mirror");

// The delegate's stand-in at the end of the road: records who asked for feedback.
struct KesWelcomeFeedbackRecorder final : KesActionTarget {
    // Kept in order of arrival and used for identity checks only. A test that clicks several times
    // has to clear it between clicks.
    std::vector<QObject *> senders;
    KesWelcomeFeedbackRecorder()
    {
        // The lambda captures this, so the recorder has to stay at the same address for as long as
        // it is registered as a target.
        addAction(QStringLiteral("openFeedback:"), [this](QObject *sender) { senders.push_back(sender); });
    }
};

// Reads the presentation value, the colour as animated at the current time, not the layer's final
// model value. If the value holds no colour, a default Color comes back instead of a null
// dereference.
cg::Color kesWelcomeShownColor(const KesWelcomeCard &card)
{
    const ca::AnimationValue shown = card.layer()->presentationValueForKeyPath(QStringLiteral("backgroundColor"));
    const cg::Color *color = shown.get<cg::Color>();
    return color ? *color : cg::Color{};
}

// The size check must be fatal because the next lines index the components. ASSERT returns from
// this helper alone, so the calling test carries on after a failure; the text in what tells the
// calls apart.
void kesWelcomeExpectColor(const cg::Color &color, double r, double g, double b, const char *what)
{
    ASSERT_EQ(color.components.size(), 3u) << what;
    EXPECT_NEAR(color.components[0], r, 1e-3) << what;
    EXPECT_NEAR(color.components[1], g, 1e-3) << what;
    EXPECT_NEAR(color.components[2], b, 1e-3) << what;
    EXPECT_NEAR(color.alpha, 1.0, 1e-6) << what;
}

// Members are initialised in declaration order and destroyed in reverse, and several depend on
// that: the application comes first, input precedes the override built from it, and home outlives
// the defaults whose file lies inside it.
class KesWelcomeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().reset();
        // The clock is installed after the reset and before the window exists, so animations
        // started by the window are timed by advance and not by real time.
        KesRunLoop::main().setClock(clock);
        // A fatal failure here ends SetUp. GoogleTest then skips the test body but still runs
        // TearDown, where window is null and its reset does nothing.
        ASSERT_TRUE(home.isValid());
        // Has to precede the write on the next line, which would otherwise go to whatever defaults
        // were current before. The file lies in this fixture's own temporary directory, so no
        // preference carries over from one test to the next.
        defaults.emplace(std::make_shared<KesDefaults>(home.filePath(QStringLiteral("preferences.json"))));
        KesUserDefaults::setShowsWelcome(true);
        KesActionRoad::setApplicationTargets(nullptr, &delegate, nullptr);
        // The last entry stands in for opening a browser: it notes the address and reports
        // success, so a click can be judged by the contents of opened.
        window.reset(KesWelcomeWindow::makeFromNib({kesWelcomeTestTutorials, kesWelcomeTestExamples, kesWelcomeTestMirror, [this](const QUrl &url) {
                                                        opened.push_back(url.toString());
                                                        return true;
                                                    }}));
        window->move(100, 80);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while the loop, the action targets and the overrides it was
        // created under are still in place.
        window.reset();
        KesActionRoad::setApplicationTargets(nullptr, nullptr, nullptr);
        KesRunLoop::main().reset();
    }
    // Time jumps in one step and the loop then handles what has become due. A test that wants an
    // intermediate state has to stop there with a separate call: 0.15 and then 0.2, not 0.35 at
    // once.
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
    }
    // This order fixes the positions in statuses(): tutorials, examples, mirror, feedback. An
    // expected {2, 1, 2, 2} therefore means that the examples card is the lit one.
    std::vector<KesWelcomeCard *> cards() const
    {
        return {window->cardTutorials(), window->cardExamples(), window->cardMirror(), window->cardFeedback()};
    }
    std::vector<qint64> statuses() const
    {
        std::vector<qint64> all;
        for (KesWelcomeCard *card : cards()) all.push_back(card->status());
        return all;
    }
    // The pointer goes to the card's centre (screen coordinates) and the card hears the move.
    void pointAt(KesWelcomeCard *card, QPoint local = QPoint(-1, -1))
    {
        // Only x is tested, so a negative x selects the centre whatever y is, and a point left of
        // the card can't be requested through this helper.
        if (local.x() < 0) local = card->rect().center();
        const QPoint global = card->mapToGlobal(local);
        // The installed pointer location is updated before the event is sent, so both sources
        // agree while the card handles it. sendEvent is synchronous: the card has reacted by the
        // time this method returns.
        input->setPointerLocation(cg::Point(global.x(), global.y()));
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card, &move);
    }
    // The pointer leaves the card for a point of the window outside every card.
    void leave(KesWelcomeCard *card)
    {
        // A plain Leave event carries no position, so the manual input state is what tells where
        // the pointer went. It is therefore set before the event is sent.
        const QPoint outside = window->mapToGlobal(QPoint(4, window->height() - 4));
        input->setPointerLocation(cg::Point(outside.x(), outside.y()));
        QEvent leaveEvent(QEvent::Leave);
        QCoreApplication::sendEvent(card, &leaveEvent);
    }
    // Both events go to the card even when releaseAt lies outside it, as in Qt, where the widget
    // that took the press keeps receiving the mouse until the release. The points are local to the
    // card and may be negative or exceed its size.
    void click(KesWelcomeCard *card, QPoint pressAt, QPoint releaseAt)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pressAt), QPointF(card->mapToGlobal(pressAt)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(card, &press);
        // The released button is named as the cause, but the set of buttons still held is empty,
        // as Qt reports it for a release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(releaseAt), QPointF(card->mapToGlobal(releaseAt)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(card, &release);
    }
    QImage picture(const QString &name) const
    {
        // Converting to one fixed format lets pictures taken at different moments be compared
        // pixel by pixel. The saved copy is for looking at; the tests judge the returned image.
        const QImage image = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        image.save(QDir(QStringLiteral(KES_WELCOME_PICTURES)).filePath(name));
        return image;
    }

    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(500);
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    // Takes input in its initialiser, so input must stay declared above it.
    KesInstalled<KesInputStateSource>::Override installedInput{input};
    QTemporaryDir home;
    // Optional because the override needs the path inside home, which SetUp uses only after
    // checking that the directory is valid.
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    KesWelcomeFeedbackRecorder delegate;
    std::vector<QString> opened;
    std::unique_ptr<KesWelcomeWindow> window;
};

} // namespace

TEST_F(KesWelcomeWindowTest, TheNibConnectsFourCardsTheirAddressesAndAFloatingWindow)
{
    EXPECT_EQ(window->cardTutorials()->url(), kesWelcomeTestTutorials);
    EXPECT_EQ(window->cardExamples()->url(), kesWelcomeTestExamples);
    EXPECT_EQ(window->cardMirror()->url(), kesWelcomeTestMirror);
    // The feedback card is the one without an address. It works through a target and an action
    // instead, and the loop below still expects it to be interactive.
    EXPECT_TRUE(window->cardFeedback()->url().isEmpty());
    EXPECT_EQ(window->cardFeedback()->target(), window.get());
    EXPECT_EQ(window->cardFeedback()->action(), QStringLiteral("showFeedback:"));
    for (KesWelcomeCard *card : cards()) {
        EXPECT_EQ(card->status(), KesWelcomeCard::Normal);
        EXPECT_TRUE(card->isInteractive());
        EXPECT_EQ(card->welcomeWindow(), window.get());
        // The layer sits in the window's tree, over the card's geometry.
        EXPECT_NE(card->layer()->superlayer(), nullptr);
        EXPECT_EQ(card->layer()->frame(), cg::Rect(card->x(), card->y(), card->width(), card->height()));
        EXPECT_EQ(card->viewTrackingArea().options, 0x83u);
        EXPECT_EQ(card->viewTrackingArea().rect, card->bounds());
    }
    EXPECT_EQ(window->level(), 3);
    // Transient for the application's windows, never above other applications'.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_TRUE(window->closeButton()->isDefault());
    EXPECT_TRUE(window->showsWelcomeButton()->isChecked());
}

// In the expected lists 0 is a card at rest, 1 the lit card and 2 a dimmed one.
TEST_F(KesWelcomeWindowTest, EnteringACardLightsItAndDimsTheOthersAndLeavingRestoresAll)
{
    using S = std::vector<qint64>;
    pointAt(window->cardTutorials());
    EXPECT_EQ(statuses(), (S{1, 2, 2, 2}));
    // Straight onto the next card: the first one is left, the second entered.
    leave(window->cardTutorials());
    pointAt(window->cardExamples());
    EXPECT_EQ(statuses(), (S{2, 1, 2, 2}));
    // Moving inside the card keeps it lit, as it lit it when another had the status.
    window->cardTutorials()->setStatus(1);
    // The statuses now read {1, 2, 2, 2} although the pointer hasn't left the examples card. The
    // move that follows must restore {2, 1, 2, 2}, so a card can't light itself on the first entry
    // alone.
    window->cardExamples()->setStatus(2);
    pointAt(window->cardExamples(), QPoint(10, 10));
    EXPECT_EQ(statuses(), (S{2, 1, 2, 2}));
    leave(window->cardExamples());
    EXPECT_EQ(statuses(), (S{0, 0, 0, 0}));
}

TEST_F(KesWelcomeWindowTest, TheBackgroundMovesLinearlyFromTheColourShownAndTheHoveredCardComesInFront)
{
    KesWelcomeCard *card = window->cardExamples();
    kesWelcomeExpectColor(kesWelcomeShownColor(*card), 0.949, 0.941, 0.933, "at rest");
    pointAt(card);
    const ca::Animation *animation = card->layer()->animationForKey(QStringLiteral("backgroundColor"));
    ASSERT_NE(animation, nullptr);
    EXPECT_DOUBLE_EQ(animation->duration, 0.3);
    EXPECT_TRUE(animation->timingFunction == ca::MediaTimingFunction::linear());
    // The clock hasn't moved since the event, so the animation must show its starting colour here.
    // A jump straight to white would fail.
    kesWelcomeExpectColor(kesWelcomeShownColor(*card), 0.949, 0.941, 0.933, "as the pointer enters");
    // Front: the last of the window's views and of the window's layers.
    EXPECT_EQ(window->children().last(), card);
    // Widget order and layer order are separate lists and both have to change: the last sublayer
    // is composited on top, which lets the hovered card's shadow fall over its neighbours.
    EXPECT_EQ(card->layer()->superlayer()->sublayers().back(), card->layer());

    // Half of the 0.3 duration under linear timing gives the midpoint: red is (0.949 + 1) / 2 =
    // 0.9745.
    advance(0.15);
    kesWelcomeExpectColor(kesWelcomeShownColor(*card), (0.949 + 1) / 2, (0.941 + 1) / 2, (0.933 + 1) / 2, "half-way");
    // Left half-way: back from the colour on screen, not from white.
    leave(card);
    kesWelcomeExpectColor(kesWelcomeShownColor(*card), (0.949 + 1) / 2, (0.941 + 1) / 2, (0.933 + 1) / 2, "turning back");
    // The way back takes a full 0.3 of its own, starting at 0.9745. After 0.15 red is halfway to
    // rest, (0.949 + 0.9745) / 2 = 0.96175.
    advance(0.15);
    kesWelcomeExpectColor(kesWelcomeShownColor(*card), (0.949 + 0.9745) / 2, (0.941 + 0.9705) / 2, (0.933 + 0.9665) / 2, "on its way back");
    // Together with the previous step this makes 0.35, past the end of the return animation, so
    // the resting colour must be reached and kept.
    advance(0.2);
    kesWelcomeExpectColor(kesWelcomeShownColor(*card), 0.949, 0.941, 0.933, "at rest again");

    pointAt(card);
    advance(0.3);
    kesWelcomeExpectColor(kesWelcomeShownColor(*card), 1, 1, 1, "hovered");
    // Dimming changes a card's status but not its background, which stays at the resting colour
    // while another card is lit.
    kesWelcomeExpectColor(kesWelcomeShownColor(*window->cardMirror()), 0.949, 0.941, 0.933, "a dimmed card");
}

TEST_F(KesWelcomeWindowTest, TheHoveredShadowBlursToTenThroughTheAnimatorAndBack)
{
    KesWelcomeCard *card = window->cardMirror();
    // Both shadows share one half-transparent black and differ in blur radius alone, so going from
    // one to the other is purely a change of radius from 0 to 10.
    for (const KesWelcomeShadow &shadow : {KesWelcomeCard::noShadow(), KesWelcomeCard::cardShadow()}) {
        ASSERT_EQ(shadow.color.components, (std::vector<double>{0, 0, 0}));
        EXPECT_DOUBLE_EQ(shadow.color.alpha, 0.5);
    }
    EXPECT_DOUBLE_EQ(KesWelcomeCard::noShadow().blurRadius, 0);
    EXPECT_DOUBLE_EQ(KesWelcomeCard::cardShadow().blurRadius, 10);
    EXPECT_DOUBLE_EQ(card->shadow().blurRadius, 0);

    pointAt(card);
    // Only the bounds are checked midway, which leaves the animator's curve open. The next step
    // brings the total to 0.325, by which time the radius must be exactly 10.
    advance(0.125);
    EXPECT_GT(card->shadow().blurRadius, 0);
    EXPECT_LT(card->shadow().blurRadius, 10);
    advance(0.2);
    EXPECT_DOUBLE_EQ(card->shadow().blurRadius, 10);
    // The view's shadow and the layer's radius are checked separately, since a value that stopped
    // at the view would never be drawn.
    EXPECT_DOUBLE_EQ(card->layer()->shadowRadius(), 10);
    EXPECT_EQ(card->layer()->shadowOffset(), cg::Size(0, 0));
    // The other cards keep no shadow.
    EXPECT_DOUBLE_EQ(window->cardTutorials()->shadow().blurRadius, 0);
    leave(card);
    advance(0.3);
    EXPECT_DOUBLE_EQ(card->shadow().blurRadius, 0);
}

TEST_F(KesWelcomeWindowTest, ACardWithoutAddressOrTargetIgnoresThePointerAndShowsNoHand)
{
    KesWelcomeCard *plain = window->cardExamples();
    // An empty address is enough to make this card inert because it has no target either. The
    // feedback card also has an empty address but stays interactive through its target.
    plain->setUrl(QString());
    EXPECT_FALSE(plain->isInteractive());
    EXPECT_EQ(plain->cursorAtPoint(cg::Point(20, 20)), nullptr);
    ASSERT_NE(window->cardTutorials()->cursorAtPoint(cg::Point(20, 20)), nullptr);
    EXPECT_EQ(window->cardTutorials()->cursorAtPoint(cg::Point(20, 20))->system(), KesCursor::System::PointingHand);

    pointAt(plain);
    EXPECT_EQ(statuses(), (std::vector<qint64>{0, 0, 0, 0}));
    // Set by hand to make the next step observable: if leaving the inert card reset the others,
    // this 1 would fall back to 0.
    window->cardTutorials()->setStatus(1);
    leave(plain);
    EXPECT_EQ(window->cardTutorials()->status(), 1);
    click(plain, QPoint(20, 20), QPoint(20, 20));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(delegate.senders.empty());
}

TEST_F(KesWelcomeWindowTest, AReleaseInsideOpensTheAddressOrAsksForFeedbackAndOneOutsideDoesNothing)
{
    // One click and its expected outcome: the addresses opened and the number of feedback
    // requests. Listing both means a card that does the wrong thing as well as the right one
    // fails.
    struct Case {
        KesWelcomeCard *card;
        QPoint releaseAt;
        std::vector<QString> opened;
        std::size_t feedback;
    };
    const QPoint inside(30, 40);
    // The two misses each leave the card along one axis, x = width + 3 with y = 40 and y = -2 with
    // x = 30, so a hit test that looked at a single coordinate would be caught.
    const std::vector<Case> cases = {
        {window->cardTutorials(), inside, {kesWelcomeTestTutorials}, 0},
        {window->cardExamples(), inside, {kesWelcomeTestExamples}, 0},
        {window->cardMirror(), inside, {kesWelcomeTestMirror}, 0},
        {window->cardFeedback(), inside, {}, 1},
        // Pressed inside, released past the right edge or above the card.
        {window->cardTutorials(), QPoint(window->cardTutorials()->width() + 3, 40), {}, 0},
        {window->cardFeedback(), QPoint(30, -2), {}, 0},
    };
    for (const Case &c : cases) {
        // All cases share one window and one delegate, so the records of the previous click must
        // go first.
        opened.clear();
        delegate.senders.clear();
        click(c.card, QPoint(30, 40), c.releaseAt);
        EXPECT_EQ(opened, c.opened) << c.card->url().toStdString();
        // Fatal because front() on an empty vector is undefined.
        ASSERT_EQ(delegate.senders.size(), c.feedback);
        if (c.feedback) {
            // The card's target is the window, yet the delegate must receive the card as sender:
            // the window passes the request on without putting itself in the card's place.
            EXPECT_EQ(delegate.senders.front(), c.card);
        }
    }
}

TEST_F(KesWelcomeWindowTest, ReturnPressesTheCloseButtonAndClosingOnlyOrdersOut)
{
    // Return and Escape close alike.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        window->show();
        window->activateWindow();
        // Keys are sent only once the window is active, since Qt directs keyboard input to the
        // active window. Each round shows the same object again, which works only if closing hides
        // it without destroying it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), key);
        EXPECT_FALSE(window->isVisible()) << key;
    }
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The keypad's Enter is a different key code from Return, and here it goes to the check box
    // instead of the window. It must close the window from there too.
    QTest::keyClick(window->showsWelcomeButton(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(window->isVisible());
    window->show();
    window->closeButton()->click();
    EXPECT_FALSE(window->isVisible());
    // Still there to be shown again, the cards at rest.
    window->show();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(KesWelcomeWindowTest, TheCheckBoxStoresTheInverseOfThePreferenceAndShowsWhatWasStored)
{
    ASSERT_TRUE(window->showsWelcomeButton()->isChecked());
    window->showsWelcomeButton()->click();
    EXPECT_FALSE(KesUserDefaults::showsWelcome());
    EXPECT_FALSE(window->showsWelcomeButton()->isChecked());
    // Checks the installed store directly, so a value held only in memory by the window or by a
    // default wouldn't pass.
    EXPECT_TRUE(KesInstalled<KesDefaults>::current()->hasPersistentValue(QStringLiteral("ShowsWelcome")));
    window->showsWelcomeButton()->click();
    EXPECT_TRUE(KesUserDefaults::showsWelcome());
    EXPECT_TRUE(window->showsWelcomeButton()->isChecked());
    // Stored elsewhere meanwhile: the toggle starts from the stored value, not from the box.
    KesUserDefaults::setShowsWelcome(false);
    // The store says false while the box still shows checked. Inverting the store gives true;
    // inverting the box would give false, so the two checks below tell the approaches apart.
    window->toggleShowsWelcome(nullptr);
    EXPECT_TRUE(KesUserDefaults::showsWelcome());
    EXPECT_TRUE(window->showsWelcomeButton()->isChecked());

    // Stored before the second window is created, which must read the preference while it is being
    // built. That window gets no addresses and no opener, as only its check box matters.
    KesUserDefaults::setShowsWelcome(false);
    std::unique_ptr<KesWelcomeWindow> another(KesWelcomeWindow::makeFromNib({}));
    EXPECT_FALSE(another->showsWelcomeButton()->isChecked());
}

TEST_F(KesWelcomeWindowTest, TheLabelsSetTheirLinesThreeApartAndAtMostTwentyHigh)
{
    struct Case {
        double natural, advance;
    };
    // The advance is the natural height, capped at 20, plus 3: 15 gives 18, 20 gives 23, 29 is cut
    // to 20 and also gives 23, and 8 gives 11.
    for (const Case c : {Case{15, 18}, Case{20, 23}, Case{29, 23}, Case{8, 11}})
        EXPECT_DOUBLE_EQ(KesWelcomeMultilineTextfield::lineAdvanceForNaturalHeight(c.natural), c.advance) << c.natural;

    KesWelcomeMultilineTextfield label(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    QFont font = label.font();
    font.setPixelSize(12);
    label.setFont(font);
    label.resize(90, 200);
    // Must be measured before awakeFromNib, which applies the fixed line height; afterwards there
    // would be nothing left to compare with.
    const double plainHeight = label.document().size().height();
    label.awakeFromNib();
    EXPECT_TRUE(label.allowsEditingTextAttributes());
    EXPECT_EQ(label.text(), QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    const QTextBlock block = label.document().begin();
    const QTextBlockFormat format = block.blockFormat();
    // Derived from the font's real height because the font, and with it the natural line height,
    // differs between machines.
    const double advance = KesWelcomeMultilineTextfield::lineAdvanceForNaturalHeight(QFontMetricsF(font).height());
    EXPECT_EQ(format.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    EXPECT_DOUBLE_EQ(format.lineHeight(), advance);
    // Laid out: several lines, each one advance below the last.
    const QTextLayout *layout = block.layout();
    // The narrow width of 90 is there to force wrapping. With a single line the loop below would
    // have no pair to compare and would pass without checking anything.
    ASSERT_GE(layout->lineCount(), 3);
    for (int i = 1; i < layout->lineCount(); ++i)
        EXPECT_NEAR(layout->lineAt(i).y() - layout->lineAt(i - 1).y(), advance, 0.01) << i;
    EXPECT_GT(label.document().size().height(), plainHeight);
}

TEST_F(KesWelcomeWindowTest, ThePictureShowsTheHeaderTheCardsAndTheHoveredCardLitWithItsShadow)
{
    const QImage rest = picture(QStringLiteral("welcome-rest.png"));
    ASSERT_EQ(rest.size(), window->size() * window->devicePixelRatio());
    // Converts a point of a view to window coordinates. Points outside the view are allowed:
    // QPoint(-8, 20) reads the ground just left of a card.
    const auto at = [](const QImage &image, const QWidget *view, QPoint local) { return image.pixelColor(view->mapTo(view->window(), local)); };
    KesWelcomeCard *card = window->cardExamples();
    // A card's corner, the window's ground between two cards, the header band.
    const QColor restColor = at(rest, card, QPoint(4, card->height() - 4));
    // This is the resting colour in 8 bits: 0.949, 0.941 and 0.933 times 255 round to 242, 240 and
    // 238. The ground has the same colour, so a card at rest blends into it.
    EXPECT_EQ(restColor, QColor(242, 240, 238));
    EXPECT_EQ(at(rest, card, QPoint(-8, 20)), QColor(242, 240, 238));
    const KesArtColorPtr header = KesArtSheetEditor::darkNeutralColor();
    const QColor band = rest.pixelColor(4, 4);
    // One and a half 8-bit steps of tolerance absorb the rounding from the colour's floating-point
    // channels to the stored pixel.
    EXPECT_NEAR(band.redF(), header->red(), 1.5 / 255);
    EXPECT_NEAR(band.greenF(), header->green(), 1.5 / 255);
    EXPECT_NEAR(band.blueF(), header->blue(), 1.5 / 255);

    pointAt(card);
    // Long enough for both effects, as the background needs 0.3 and the shadow has settled by
    // 0.325.
    advance(0.35);
    const QImage lit = picture(QStringLiteral("welcome-hovered.png"));
    EXPECT_EQ(at(lit, card, QPoint(4, card->height() - 4)), QColor(255, 255, 255));
    // The shadow darkens the ground just beside the card, over the neighbour's edge too.
    EXPECT_LT(at(lit, card, QPoint(-3, card->height() / 2)).lightness(), at(rest, card, QPoint(-3, card->height() / 2)).lightness());
    EXPECT_LT(at(lit, card, QPoint(card->width() / 2, card->height() + 3)).lightness(), restColor.lightness());
    // The card's text is still drawn over its lit background.
    int darkPixels = 0;
    // Each comparison adds 0 or 1. The background is now white, lightness 255, so pixels below 160
    // inside these margins come from what is drawn over it.
    for (int y = 132; y < card->height() - 10; ++y)
        for (int x = 14; x < card->width() - 14; ++x) darkPixels += at(lit, card, QPoint(x, y)).lightness() < 160;
    EXPECT_GT(darkPixels, 50);

    leave(card);
    advance(0.35);
    // Hovering must leave no visible trace: colour, shadow and stacking have to give the first
    // picture again, apart from a rounding step of 1 in a channel.
    EXPECT_TRUE(kesImagesMatch(picture(QStringLiteral("welcome-left.png")), rest, {.channelTolerance = 1, .pixelBudget = 0}));
}

// A dark desktop palette (light text on dark grounds) leaves the window's
// own light ground as it is, so the text drawn on that ground stays dark.
TEST_F(KesWelcomeWindowTest, UnderADarkDesktopPaletteTheTextOnTheWindowsGroundStaysReadable)
{
    // The palette belongs to the whole application and outlives this test, so the old one is kept
    // for restoring.
    const QPalette previous = QApplication::palette();
    QPalette dark;
    for (const auto &[role, colour] : {std::pair{QPalette::Window, QColor(40, 40, 40)}, {QPalette::WindowText, QColor(235, 235, 235)},
                                       {QPalette::Base, QColor(30, 30, 30)}, {QPalette::Text, QColor(235, 235, 235)},
                                       {QPalette::Button, QColor(50, 50, 50)}, {QPalette::ButtonText, QColor(235, 235, 235)}})
        dark.setColor(role, colour);
    QApplication::setPalette(dark);
    // SetUp built its window under the ordinary palette, so a new one is made now that the dark
    // palette is set. The argument is evaluated first, so the new window exists before reset
    // destroys the old one. No opener is needed because nothing is clicked.
    window.reset(KesWelcomeWindow::makeFromNib({kesWelcomeTestTutorials, kesWelcomeTestExamples, kesWelcomeTestMirror, nullptr}));
    window->show();
    // The qualification is required: the local variable is already in scope in its own initialiser
    // and hides the method of the same name.
    const QImage picture = this->picture(QStringLiteral("welcome-dark-palette.png"));
    // Restored before the first ASSERT, which could end the test early and leave the dark palette
    // to the tests that follow.
    QApplication::setPalette(previous);
    // The palette reached the window: the button, which has a ground of its own, is dark.
    const QPushButton *close = window->findChild<QPushButton *>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->palette().color(QPalette::Button), QColor(50, 50, 50));

    QCheckBox *shows = window->findChild<QCheckBox *>();
    ASSERT_NE(shows, nullptr);
    // The label: right of the box, over the window's ground.
    const QRect label = QRect(shows->mapTo(window.get(), QPoint(24, 0)), QSize(shows->width() - 24, shows->height()));
    // Two counts are needed. Dark pixels alone would also be found on a dark ground, and ground
    // pixels alone would also be found under text too light to read.
    int darkPixels = 0, groundPixels = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The threshold separates the cases clearly: the palette's light text has lightness
            // 235 and the window's ground 240, so neither is counted as dark.
            darkPixels += pixel.lightness() < 120;
            groundPixels += pixel == QColor(242, 240, 238);
        }
    EXPECT_GT(darkPixels, 100) << "the label's letters are dark";
    EXPECT_GT(groundPixels, label.width() * label.height() / 2) << "on the window's own light ground";
    EXPECT_EQ(picture.pixelColor(window->cardExamples()->mapTo(window.get(), QPoint(-8, 20))), QColor(242, 240, 238));
}
