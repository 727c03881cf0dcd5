// The prototype player in the real window: View > Simulator's key opens the
// floating player on the document's first scene at 100 %, a click on the
// button in it follows the click transition to the second scene, a few
// seconds recorded are exported as a movie through the settings sheet and
// the save panel, and the key again closes the player.
#include "KesEventFixtures.h"
#include "KesTestFFprobe.h"
#include "KesTestImageComparison.h"
#include "KesTirraWindowFixture.h"

#include "interaction/KesEffectTransition.h"

namespace {

const QColor kesSecondColour(0, 0, 255);
// Both scenes place their box at this frame, so only the colour tells which scene is playing: red
// for First, blue for Second.
constexpr QRectF kesGoFrame(40, 60, 120, 80);

KesLayerPtr kesFilledRect(const char *name, const QRectF &frame, double r, double g, double b)
{
    // The fill is set on the result of replacingFill, which is what the function returns. The
    // layer made by the fixture is only the starting point.
    return kes_test_document::layer(KesLayerKind_Rectangle, name, {{"left", frame.left()}, {"top", frame.top()}, {"width", frame.width()}, {"height", frame.height()}})
        ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(r, g, b, 1), KesAttributeFillPrefix), true,
                                               KesAttributeFillPrefix));
}

// Two scenes of 200 × 300: a click on First's red Go moves to Second, whose box is blue.
void kesWriteTwoScenesDocument(const QString &path)
{
    // The names tie the document together: the click must name the layer "Go", and the transition
    // must name both scenes exactly as they are spelled here. Second starts at x = 400 while First
    // ends at x = 200, so the two scenes do not overlap.
    const KesModelPtr model = KesModel::modelWithScenes(
        {kes_test_document::scene("First", {kesFilledRect("Go", kesGoFrame, 1, 0, 0)}, cg::Rect(0, 0, 200, 300)),
         kes_test_document::scene("Second", {kesFilledRect("Far", kesGoFrame, 0, 0, 1)}, cg::Rect(400, 0, 200, 300))},
        KesModelEventSourceArray{kes_navigators::event(
            "First", kes_navigators::click("Go"),
            KesEffectTransition_Instant::transitionFromSceneNamed(QStringLiteral("First"), QStringLiteral("Second")))});
    kesWriteDocument(path, model);
}

} // namespace

TEST_F(KesTirraWindowTest, ThePlayerPlaysThePrototypeAndRecordsAMovie)
{
    // The check comes before anything is launched, because without ffprobe the exported movie
    // could not be judged at the end.
    if (!kesTestFFprobeAvailable()) GTEST_SKIP() << "ffprobe is missing";
    const QString path = QDir(home.root()).filePath(QStringLiteral("Flow.tirra"));
    kesWriteTwoScenesDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    // Keys go to the focused window, so the document window must have the focus before the
    // shortcut is pressed.
    ASSERT_TRUE(desktop.focusWindow(window));

    // View > Simulator.
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+3")));
    // The player is titled after the scene it shows, and the anchored pattern takes that exact
    // title only. The process id keeps windows of other programs out.
    const QStringList players =
        desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid()), QStringLiteral("--name"), QStringLiteral("^First$")});
    ASSERT_EQ(players.size(), 1) << tirra->output().toStdString();
    const QString player = players.front();
    // The window can be found before it has painted, so it is grabbed until red appears. The same
    // search is repeated below as an assertion, which is where a player that never painted its
    // scene fails.
    const QImage first = grabUntil(player, QStringLiteral("simulator-first"), [](const QImage &shown) {
        return !kesAreaOfColour(shown, kesBoxColour, {}, 8).isEmpty();
    });
    // The scene at 100 %, 10 points inside the content: the red box at its place.
    const QRect red = kesAreaOfColour(first, kesBoxColour, {}, 8);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_NEAR(red.width(), kesGoFrame.width(), 1);
    EXPECT_NEAR(red.height(), kesGoFrame.height(), 1);
    // The area is a bounding rectangle, so the red box inside the scene does not reduce it: the
    // white still measures the full 200 × 300.
    const QRect white = kesAreaOfColour(first, kesSceneGround, {}, 2);
    EXPECT_NEAR(white.width(), 200, 1);
    EXPECT_NEAR(white.height(), 300, 1);
    EXPECT_NEAR(red.left() - white.left(), kesGoFrame.left(), 1);
    // Whatever width is left after the two margins of 10 and the scene's 200 is split evenly. For
    // a window 300 wide this gives 10 + 80 / 2 = 50.
    EXPECT_NEAR(white.left(), 10 + (first.width() - 20 - 200) / 2, 2); // the minimum width centres it
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With a height of
    // 400 and the last white row at 389, the gap is 400 - 389 - 1 = 10.
    EXPECT_NEAR(first.height() - white.bottom() - 1, 10, 2);
    // A picture of the player as it opens.
    const QImage reference(QStringLiteral(KES_DESKTOP_IMAGES "/simulator-first.png"));
    ASSERT_FALSE(reference.isNull());
    EXPECT_TRUE(kesImagesMatch(first, reference, {.channelTolerance = 8, .pixelBudget = 400}));

    // Record a few seconds, clicking the button meanwhile.
    const QPoint record(first.width() - 8 - 28 - 4 - 60, 24 + 12);
    ASSERT_TRUE(desktop.xdotool(kesClickAt(player, record)));
    // The pause leaves First on show for a while after recording starts, which the check of the
    // movie's opening frame depends on.
    QThread::msleep(800);
    ASSERT_TRUE(desktop.xdotool(kesClickAt(player, red.center())));
    const QImage second = grabUntil(player, QStringLiteral("simulator-second"), [](const QImage &shown) {
        return !kesAreaOfColour(shown, kesSecondColour, {}, 8).isEmpty();
    });
    EXPECT_FALSE(kesAreaOfColour(second, kesSecondColour, {}, 8).isEmpty()) << tirra->output().toStdString();
    // Red has to be gone as well, or the player would be showing both scenes at once.
    EXPECT_TRUE(kesAreaOfColour(second, kesBoxColour, {}, 8).isEmpty());
    // The window keeps its id while its title changes to the new scene's name. The search at the
    // end of the test relies on that new title.
    EXPECT_TRUE(desktop.windowName(player).startsWith(QStringLiteral("Second"))) << desktop.windowName(player).toStdString() << tirra->output().toStdString();
    // The expectation above has already recorded the failure. Stopping here spares the export,
    // whose last frame could not show blue either.
    if (kesAreaOfColour(second, kesSecondColour, {}, 8).isEmpty()) return;
    // With the 800 ms before the click, at least 2.3 seconds pass between the two clicks on the
    // record button, comfortably more than the 1.5 seconds required of the movie below.
    QThread::msleep(1500);
    grab(player, QStringLiteral("simulator-recording"));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(player, record)));

    // The settings sheet: default quality, Export.
    const QStringList sheets = desktop.searchWindows(
        {QStringLiteral("--pid"), QString::number(tirra->pid()), QStringLiteral("--name"), QStringLiteral("^Recording Settings$")});
    ASSERT_EQ(sheets.size(), 1) << tirra->output().toStdString();
    grab(sheets.front(), QStringLiteral("simulator-settings"));
    ASSERT_TRUE(desktop.focusWindow(sheets.front()));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    const QStringList dialogs =
        desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid()), QStringLiteral("--name"), QStringLiteral("^Export$")});
    ASSERT_EQ(dialogs.size(), 1) << tirra->output().toStdString();
    const QString movie = QDir(home.root()).filePath(QStringLiteral("Flow Recording.mp4"));
    ASSERT_TRUE(desktop.focusWindow(dialogs.front()));
    // Selecting everything first makes the typed path replace the name already in the field. The
    // path is absolute, so the folder the dialog opened in does not matter.
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(desktop.typeText(movie));
    grab(dialogs.front(), QStringLiteral("simulator-save-panel"));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));

    // The movie, rendered again from the session: the scene at 2 × (the
    // default scale) with the watermark's band below it (on by default), a
    // few seconds long, beginning on the first scene and ending on the second.
    KesTestFFprobe probe;
    QElapsedTimer wait;
    wait.start();
    // The file may be absent, empty or half written while the export runs, so a failed probe is
    // simply tried again. A missing file has size 0 and is not probed at all. The limit is four
    // times the usual guard because the whole movie is rendered anew.
    do {
        QThread::msleep(300);
        probe = QFileInfo(movie).size() > 0 ? kesTestFFprobe(movie) : KesTestFFprobe{};
    } while (!probe.ok && wait.elapsed() < 4 * kesTestDesktopGuardMilliseconds);
    ASSERT_TRUE(probe.ok) << probe.message.toStdString() << tirra->output().toStdString();
    EXPECT_EQ(probe.codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.width, 400);
    // Twice the scene's height is 600, which leaves 40 rows for the watermark's band.
    EXPECT_EQ(probe.height, 640);
    EXPECT_GT(probe.duration, 1.5);
    const QImage opening = kesTestFFmpegFrame(movie, 0);
    // Frames are counted from 0, so the last one is frames - 1.
    const QImage last = kesTestFFmpegFrame(movie, probe.frames - 1);
    ASSERT_FALSE(opening.isNull());
    ASSERT_FALSE(last.isNull());
    opening.save(QStringLiteral(KES_DESKTOP_SCREENSHOTS "/simulator-movie-first.png"));
    last.save(QStringLiteral(KES_DESKTOP_SCREENSHOTS "/simulator-movie-last.png"));
    // The red box at its place, 2 ×.
    const QRect redInMovie = kesAreaOfColour(opening, kesBoxColour, {}, 24);
    EXPECT_NEAR(redInMovie.left(), 2 * kesGoFrame.left(), 2);
    EXPECT_NEAR(redInMovie.top(), 2 * kesGoFrame.top(), 2);
    EXPECT_NEAR(redInMovie.width(), 2 * kesGoFrame.width(), 2);
    EXPECT_FALSE(kesAreaOfColour(last, kesSecondColour, {}, 24).isEmpty());
    EXPECT_TRUE(kesAreaOfColour(last, kesBoxColour, {}, 24).isEmpty());

    // The key again closes the player; the document window is key again.
    ASSERT_TRUE(desktop.focusWindow(player));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+3")));
    QElapsedTimer closing;
    closing.start();
    // The player is looked for as "Second", the title it took after the click; a search for
    // "First" would find nothing even with the player still open. Only visible windows count, so a
    // hidden player passes as closed.
    while (!desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid()), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                   QStringLiteral("^Second$")},
                                  0)
                .isEmpty() &&
           closing.elapsed() < kesTestDesktopGuardMilliseconds)
        QThread::msleep(100);
    // The loop also ends when its time runs out, so the search is made once more to decide the
    // result.
    EXPECT_TRUE(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid()), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                       QStringLiteral("^Second$")},
                                      0)
                    .isEmpty());
    // Closing the player must not end the program.
    EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}

// Low quality: the film of the player window itself, taken from the X
// screen, saved as an MP4 of the prototype's size.
TEST_F(KesTirraWindowTest, ThePlayersLowQualityRecordingIsTheFilmOfTheWindow)
{
    if (!kesTestFFprobeAvailable()) GTEST_SKIP() << "ffprobe is missing";
    const QString path = QDir(home.root()).filePath(QStringLiteral("Film.tirra"));
    kesWriteTwoScenesDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+3")));
    const QStringList players =
        desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid()), QStringLiteral("--name"), QStringLiteral("^First")});
    ASSERT_EQ(players.size(), 1) << tirra->output().toStdString();
    const QString player = players.front();
    const QImage first = grabUntil(player, QStringLiteral("simulator-film-first"), [](const QImage &shown) {
        return !kesAreaOfColour(shown, kesBoxColour, {}, 8).isEmpty();
    });
    const QPoint record(first.width() - 8 - 28 - 4 - 60, 24 + 12);
    ASSERT_TRUE(desktop.xdotool(kesClickAt(player, record)));
    // Go is not clicked in this test, so the film stays on First and any frame of it should hold
    // the red box.
    QThread::msleep(1500);
    ASSERT_TRUE(desktop.xdotool(kesClickAt(player, record)));
    const QStringList sheets = desktop.searchWindows(
        {QStringLiteral("--pid"), QString::number(tirra->pid()), QStringLiteral("--name"), QStringLiteral("^Recording Settings")});
    ASSERT_EQ(sheets.size(), 1) << tirra->output().toStdString();
    // The low-quality choice, then Save.
    ASSERT_TRUE(desktop.xdotool(kesClickAt(sheets.front(), QPoint(20, 46))));
    grab(sheets.front(), QStringLiteral("simulator-film-settings"));
    ASSERT_TRUE(desktop.focusWindow(sheets.front()));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    // This dialog is titled "Save", where the default quality in the test above leads to "Export",
    // so finding it also confirms that the click on the low-quality choice took effect.
    const QStringList dialogs =
        desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid()), QStringLiteral("--name"), QStringLiteral("^Save$")});
    ASSERT_EQ(dialogs.size(), 1) << tirra->output().toStdString();
    const QString movie = QDir(home.root()).filePath(QStringLiteral("Film.mp4"));
    ASSERT_TRUE(desktop.focusWindow(dialogs.front()));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(desktop.typeText(movie));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));

    KesTestFFprobe probe;
    QElapsedTimer wait;
    wait.start();
    do {
        QThread::msleep(200);
        probe = QFileInfo(movie).size() > 0 ? kesTestFFprobe(movie) : KesTestFFprobe{};
    } while (!probe.ok && wait.elapsed() < kesTestDesktopGuardMilliseconds);
    ASSERT_TRUE(probe.ok) << probe.message.toStdString() << tirra->output().toStdString();
    EXPECT_EQ(probe.codec, QStringLiteral("h264"));
    // The prototype's part of the window, 200 × 300 points at scale 1.
    EXPECT_EQ(probe.width, 200);
    EXPECT_EQ(probe.height, 300);
    // Over the 1.5 seconds recorded, more than 10 frames means roughly 7 or more a second.
    EXPECT_GT(probe.frames, 10);
    // A frame from the middle stays clear of whatever the clicks at either end of the recording
    // put on the screen.
    const QImage frame = kesTestFFmpegFrame(movie, probe.frames / 2);
    ASSERT_FALSE(frame.isNull());
    frame.save(QStringLiteral(KES_DESKTOP_SCREENSHOTS "/simulator-film-frame.png"));
    // The box is expected 40 from the frame's left edge, which holds only if the film is cropped
    // to the scene; the player's margin of 10 would push it to 50 or beyond. The tolerances are
    // wider than for the rendered movie.
    const QRect red = kesAreaOfColour(frame, kesBoxColour, {}, 40);
    EXPECT_NEAR(red.left(), kesGoFrame.left(), 3);
    EXPECT_NEAR(red.top(), kesGoFrame.top(), 3);
    EXPECT_NEAR(red.width(), kesGoFrame.width(), 4);
    EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}
