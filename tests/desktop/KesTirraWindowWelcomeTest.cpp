// The real tirra's welcome window on a desktop of the test's own
// (KesTestDesktop): launched with ShowsWelcome on, it floats above the first
// window until its check box is cleared, its feedback card opens the form on
// the document's window, and it keeps its place among alerts, the quit
// prompt and other programs' windows.
#include "KesTirraWindowFixture.h"

#include "KesTestImageComparison.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QThread>
#include <QtCore/QJsonObject>

// ---- launching with ShowsWelcome on and off

namespace {

// Where the welcome window's parts lie in its own picture: the header band
// at the top, four cards in a row below it with their pictures, and the
// check box's label at the bottom left.
const QColor kesWelcomeGround(242, 240, 238);
constexpr QSize kesWelcomeSize(720, 456);
QRect kesWelcomeCardPicture(int column) { return QRect(24 + column * 172 + 46, 144 + 24, 64, 64); }
constexpr QPoint kesWelcomeCheckBoxLabel(120, 424);

// The pixels of the area that are not the window's ground.
int kesPixelsOffGround(const QImage &picture, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += !kesNearColour(picture.pixelColor(x, y), kesWelcomeGround, 6);
    return count;
}

} // namespace

TEST_F(KesTirraWindowTest, TheWelcomeWindowFloatsAboveTheUntitledWindowUntilItsCheckBoxIsCleared)
{
    writeShowsWelcome(true);
    // The pointer waits in a corner, away from the cards.
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("890")}));
    {
        const auto tirra = launch({});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        const QStringList welcomes = welcomeWindowsOf(*tirra);
        ASSERT_EQ(welcomes.size(), 1) << tirra->output().toStdString();
        const QString welcome = welcomes.front();
        const std::optional<QRect> frame = desktop.windowGeometry(welcome);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), kesWelcomeSize);

        // Read until the window shows its header (or the guard passes).
        const QColor band = kesArtColour(KesArtSheetEditor::darkNeutralColor());
        QImage shown;
        QElapsedTimer guard;
        guard.start();
        do shown = grab(welcome, QStringLiteral("welcome-launch"));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !(shown.size() == kesWelcomeSize && kesNearColour(shown.pixelColor(4, 4), band)));
        ASSERT_EQ(shown.size(), kesWelcomeSize);
        EXPECT_TRUE(kesNearColour(shown.pixelColor(4, 4), band)) << shown.pixelColor(4, 4).name().toStdString();
        // Four cards, each with its picture on the ground, the ground between them.
        for (int column = 0; column < 4; ++column) {
            EXPECT_GT(kesPixelsOffGround(shown, kesWelcomeCardPicture(column)), 600) << column;
            EXPECT_TRUE(kesNearColour(shown.pixelColor(24 + column * 172 + 164, 260), kesWelcomeGround)) << column;
        }

        // Above the document's window: where they overlap, the document's
        // window shows the welcome window's pixels.
        const std::optional<QRect> documentFrame = desktop.windowGeometry(window);
        ASSERT_TRUE(documentFrame);
        const QRect overlap = documentFrame->intersected(*frame);
        ASSERT_EQ(overlap.size(), kesWelcomeSize) << "the welcome window lies inside the document window's area";
        const QImage document = grab(window, QStringLiteral("welcome-above-document"));
        EXPECT_TRUE(kesImagesMatch(document.copy(overlap.translated(-documentFrame->topLeft())), shown, {.channelTolerance = 2, .pixelBudget = 0}));

        // The check box cleared, then Return closes the window.
        ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), welcome, QString::number(kesWelcomeCheckBoxLabel.x()),
                                     QString::number(kesWelcomeCheckBoxLabel.y()), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                     QStringLiteral("1430"), QStringLiteral("890")}));
        QImage cleared;
        guard.restart();
        do cleared = grab(welcome, QStringLiteral("welcome-cleared"));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && cleared.copy(24, 408, 24, 32) == shown.copy(24, 408, 24, 32));
        EXPECT_NE(cleared.copy(24, 408, 24, 32), shown.copy(24, 408, 24, 32)) << "the check box's mark changed";
        ASSERT_TRUE(desktop.focusWindow(welcome));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        guard.restart();
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds &&
               desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Welcome to Tirra$")}, 5000))
            ;
        EXPECT_FALSE(desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Welcome to Tirra$")}));
        // The document's window stays, uncovered.
        EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), QStringList{window});
        const QImage uncovered = grab(window, QStringLiteral("welcome-closed"));
        EXPECT_FALSE(kesImagesMatch(uncovered.copy(overlap.translated(-documentFrame->topLeft())), shown, {.channelTolerance = 2, .pixelBudget = 1000}));
        // A change of a preference reaches the file in the background, while
        // the application still runs.
        guard.restart();
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds &&
               !QJsonDocument::fromJson(preferences().toUtf8()).object().contains(QStringLiteral("ShowsWelcome")))
            QThread::msleep(20);
        const QJsonObject stored = QJsonDocument::fromJson(preferences().toUtf8()).object();
        ASSERT_TRUE(stored.contains(QStringLiteral("ShowsWelcome"))) << preferences().toStdString();
        EXPECT_EQ(stored.value(QStringLiteral("ShowsWelcome")), QJsonValue(false));
    }

    // The next launch shows the untitled document's window alone.
    const auto again = launch({});
    const QString window = firstWindow(*again);
    ASSERT_FALSE(window.isEmpty()) << again->output().toStdString();
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(again->pid())}), QStringList{window});
    grab(window, QStringLiteral("welcome-next-launch"));
}

TEST_F(KesTirraWindowTest, TheWelcomeWindowsFeedbackCardOpensTheFormOnTheDocumentWindow)
{
    writeShowsWelcome(true);
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("890")}));
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QStringList welcomes = welcomeWindowsOf(*tirra);
    ASSERT_EQ(welcomes.size(), 1) << tirra->output().toStdString();
    const QImage before = grab(window, QStringLiteral("feedback-before"));
    const std::optional<QRect> documentFrame = desktop.windowGeometry(window);
    const std::optional<QRect> welcomeFrame = desktop.windowGeometry(welcomes.front());
    ASSERT_TRUE(documentFrame && welcomeFrame);

    // A click on the feedback card, the welcome window never given the focus.
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), welcomes.front(), QString::number(24 + 3 * 172 + 78),
                                 QStringLiteral("220"), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("1430"),
                                 QStringLiteral("890")}));
    // The feedback item joins the end of the toolbar, and the form opens in
    // the document's window beside it: read until light pixels of a panel
    // appear in the window's right half, outside the welcome window, where
    // there were none (or the guard passes).
    const QRect welcomeInDocument = welcomeFrame->translated(-documentFrame->topLeft());
    const auto newLightPixels = [&](const QImage &shown) {
        int count = 0;
        for (int y = 0; y < std::min(shown.height(), before.height()); ++y)
            for (int x = shown.width() / 2; x < std::min(shown.width(), before.width()); ++x)
                count += !welcomeInDocument.contains(x, y) && shown.pixelColor(x, y).lightness() > 200 && !kesNearColour(shown.pixelColor(x, y), before.pixelColor(x, y), 8);
        return count;
    };
    QImage after;
    QElapsedTimer guard;
    guard.start();
    do after = grab(window, QStringLiteral("feedback-form"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && newLightPixels(after) < 5000);
    EXPECT_GE(newLightPixels(after), 5000) << tirra->output().toStdString();
    // The item's filled yellow icon at the toolbar's right end, where only
    // the zoom's thin yellow figures were.
    const auto yellowAtToolbarEnd = [&](const QImage &shown) {
        int count = 0;
        for (int y = 25; y < 65; ++y)
            for (int x = shown.width() - 60; x < shown.width(); ++x) count += shown.pixelColor(x, y).hsvSaturation() > 150 && shown.pixelColor(x, y).value() > 150;
        return count;
    };
    EXPECT_GT(yellowAtToolbarEnd(after), yellowAtToolbarEnd(before) + 250);
    // Still floating above the document's window: its header (the cards may
    // still be fading back from the click) shows over the document's window.
    const QImage welcome = grab(welcomes.front(), QStringLiteral("feedback-welcome"));
    const QRect header(0, 0, kesWelcomeSize.width(), 120);
    EXPECT_TRUE(kesImagesMatch(after.copy(header.translated(welcomeInDocument.topLeft())), welcome.copy(header), {.channelTolerance = 2, .pixelBudget = 0}));
}

// ---- the welcome window among alerts, prompts and other programs' windows

// A damaged file given at launch with the welcome window on: the alert that
// says so lies above the welcome window (X stacks the windows xdotool lists
// bottom first). Another application's window shown afterwards stays above
// the welcome window even when a document window of Tirra comes forward,
// and Escape closes the welcome window as Return does.
TEST_F(KesTirraWindowTest, AlertsLieAboveTheWelcomeWindowWhichLiesBelowOtherApplicationsAndEscapeClosesIt)
{
    writeShowsWelcome(true);
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("890")}));
    const QString path = QDir(home.root()).filePath(QStringLiteral("Damaged.tirra"));
    {
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a document at all");
    }
    const auto tirra = launch({path});
    const qint64 pid = tirra->pid();
    const QStringList welcomes = welcomeWindowsOf(*tirra);
    ASSERT_EQ(welcomes.size(), 1) << tirra->output().toStdString();
    const QString welcome = welcomes.front();
    const QString alert = kesNextWindowOf(desktop, pid, welcomes);
    ASSERT_FALSE(alert.isEmpty()) << tirra->output().toStdString();
    // Both mapped and stacked once the welcome window's own raise has run:
    // read the order until it has settled on the alert above (or the guard passes).
    const auto stackIndex = [&](const QString &window) { return kesVisibleWindowsOf(desktop, pid).indexOf(window); };
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 3000 && stackIndex(alert) < stackIndex(welcome)) {
    }
    EXPECT_GT(stackIndex(alert), stackIndex(welcome)) << "the alert above the welcome window";
    grab(alert, QStringLiteral("damaged-alert"));
    // The alert answered, the welcome window shows on.
    ASSERT_TRUE(desktop.focusWindow(alert));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    guard.restart();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, pid).contains(alert)) {
    }
    ASSERT_TRUE(kesVisibleWindowsOf(desktop, pid).contains(welcome)) << tirra->output().toStdString();

    // Another application's window, then one of Tirra's own coming forward.
    KesTestDesktopProgram other(desktop, home, QStringLiteral(KES_DESKTOP_COLOUR_PROBE), {});
    const std::optional<QString> otherWindow = other.waitForLine(QStringLiteral("painted "));
    ASSERT_TRUE(otherWindow) << other.output().toStdString();
    const auto above = [&](const QString &upper, const QString &lower) {
        const std::optional<QString> all = desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")});
        const QStringList order = all ? all->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
        return order.indexOf(upper) > order.indexOf(lower) && order.indexOf(lower) >= 0;
    };
    EXPECT_TRUE(above(*otherWindow, welcome));
    ASSERT_TRUE(desktop.focusWindow(welcome));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Escape")));
    guard.restart();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, pid).contains(welcome)) {
    }
    EXPECT_FALSE(kesVisibleWindowsOf(desktop, pid).contains(welcome)) << "Escape closes the welcome window";
    EXPECT_TRUE(tirra->isRunning());
}

// The quit prompt of an edited document brings its window forward: the
// welcome window goes back above that window, the prompt above both.
TEST_F(KesTirraWindowTest, TheQuitPromptLiesAboveTheWelcomeWindowAndItAboveTheDocumentWindow)
{
    writeShowsWelcome(true);
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("1430"), QStringLiteral("890")}));
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const qint64 pid = tirra->pid();
    const QStringList welcomes = welcomeWindowsOf(*tirra);
    ASSERT_EQ(welcomes.size(), 1) << tirra->output().toStdString();
    // The welcome window covers the scene: the toolbar is found from the
    // workspace beside it, the Rectangle tool after the browsers' switch.
    const QImage shown = grab(window, QStringLiteral("quit-prompt-before"));
    const int row = kesToolbarRow(shown, QRect(1040, 300, 20, 20));
    const std::vector<std::pair<int, int>> runs = kesToolbarRuns(shown, row);
    // The switch, six tools, five commands and the Mirror button.
    ASSERT_EQ(runs.size(), 13u) << row;
    const QPoint tool((runs[1].first + runs[1].second) / 2, row);
    // A rectangle drawn beside the welcome window, which covers the scene.
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, tool)));
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("1060"), QStringLiteral("120"),
                                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                 QStringLiteral("1070"), QStringLiteral("140"), QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                 QStringLiteral("1080"), QStringLiteral("160"), QStringLiteral("mouseup"), QStringLiteral("1")}));
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !desktop.windowName(window).contains(QLatin1Char('*'))) {
    }
    ASSERT_TRUE(desktop.windowName(window).contains(QLatin1Char('*'))) << "edited";
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
    const QString prompt = kesNextWindowOf(desktop, pid, {window, welcomes.front()});
    ASSERT_FALSE(prompt.isEmpty()) << tirra->output().toStdString();
    const QStringList expected{window, welcomes.front(), prompt};
    // Read until the order has settled (or the guard passes).
    guard.restart();
    while (guard.elapsed() < 3000 && kesVisibleWindowsOf(desktop, pid) != expected) {
    }
    EXPECT_EQ(kesVisibleWindowsOf(desktop, pid), expected) << "bottom first: the document, the welcome window, the prompt";
    grab(prompt, QStringLiteral("quit-prompt"));
}
