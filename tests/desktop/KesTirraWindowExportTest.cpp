// The real tirra exporting from its File menu on a desktop of the test's
// own (KesTestDesktop): a document of one 375 × 667 scene "Home" whose box
// moves for a second, exported through the "Export" panel into a folder and
// read back by the tools that read those files (Qt's PNG reader, ffprobe,
// pdfinfo and pdftoppm). Every picture is kept beside the program.
#include "KesTirraWindowFixture.h"

#include "KesExportTestScenes.h"
#include "KesTestFFprobe.h"
#include "KesTestImageComparison.h"
#include "KesTestPDF.h"

#include "KesTestGPU.h"
#include "Orvo/Device/OrvoRasterizer.h"

#include <QtCore/QProcess>

namespace {

class KesTirraWindowExportTest : public KesTirraWindowTest {
protected:
    void SetUp() override
    {
        KesTirraWindowTest::SetUp();
        if (IsSkipped()) return;
        out = QDir(home.root()).filePath(QStringLiteral("out"));
        temporary = QDir(home.root()).filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(out));
        ASSERT_TRUE(QDir().mkpath(temporary));
    }

    // The document of the scene, selected, written without the application.
    QString writeDocument(double animationEnd)
    {
        const QString path = QDir(home.root()).filePath(QStringLiteral("Export.tirra"));
        const KesModelPtr model = kes_test_document::model({kesMovingBoxScene("Home", animationEnd)});
        kesWriteDocument(path, model->replacingSelectedScenes(model->scenes(), nullptr, {}, nullptr));
        return path;
    }

    std::unique_ptr<KesTestDesktopProgram> launchWithPrivateTemporaryFolder(const QString &document)
    {
        return std::make_unique<KesTestDesktopProgram>(
            desktop, home, kesTirra, QStringList{document}, KesTestVulkanDriver::CPU,
            QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}, {QStringLiteral("TMPDIR"), temporary}});
    }

    // The program's window of the name, once it shows (empty when none came).
    QString waitForWindowNamed(const KesTestDesktopProgram &tirra, const QString &name) const
    {
        QElapsedTimer guard;
        guard.start();
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds) {
            const QStringList found = desktop.searchWindows(
                {QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(tirra.pid()), QStringLiteral("--name"), QStringLiteral("^%1$").arg(name)}, 2000);
            if (!found.isEmpty()) return found.front();
        }
        return {};
    }

    // Waits until the file exists and its size stays put.
    static bool waitForFile(const QString &path)
    {
        QElapsedTimer guard;
        guard.start();
        qint64 size = -1;
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds) {
            const QFileInfo info(path);
            if (info.isFile() && info.size() > 0 && info.size() == size) return true;
            size = info.exists() ? info.size() : -1;
            QThread::msleep(100);
        }
        return false;
    }


    // Opens File > Export and chooses the kind's entry (0 PNG, 1 PDF, 2 PNG
    // Sequence, 3 Animated GIF, 4 MP4, 5 ProRes) with the keyboard. The
    // File menu's entries that are disabled are skipped by the keys, so the
    // way up to Export is found once: from the bottom, up until Right opens
    // a submenu beside the menu. Return is pressed only once that submenu
    // shows: on any other entry it would run it, and one up from the bottom
    // is Quit.
    void chooseExportKind(const KesTestDesktopProgram &tirra, const QString &window, int entry)
    {
        const qint64 pid = tirra.pid();
        const QStringList alone{window};
        QString file;
        const auto openFile = [&] {
            ASSERT_TRUE(kesEscapeBackTo(desktop, pid, alone));
            ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(16, 8))));
            file = kesNextWindowOf(desktop, pid, alone);
            ASSERT_FALSE(file.isEmpty());
            ASSERT_TRUE(kesWaitUntilDrawn(desktop, file, QDir(home.root()).filePath(QStringLiteral("export-file-menu.png"))));
        };
        // A window that was not shown before and stands against the File
        // menu's right edge, beside one of its rows, the menu still open
        // (Right on an entry without a submenu opens the Edit menu instead,
        // closing the File menu; a sheet or alert of the window stands
        // elsewhere).
        // Answers whether it showed, or nothing while the File menu is open
        // and nothing beside it yet.
        const auto submenuShown = [&](const QStringList &before, const QRect &menu) -> std::optional<bool> {
            const QStringList shown = kesVisibleWindowsOf(desktop, pid);
            if (!shown.contains(file)) return false;
            for (const QString &other : shown) {
                if (before.contains(other)) continue;
                const std::optional<QRect> frame = desktop.windowGeometry(other);
                if (frame && std::abs(frame->left() - menu.right()) <= 16 && frame->top() >= menu.top() - 8 && frame->top() <= menu.bottom())
                    return true;
            }
            return std::nullopt;
        };
        for (int ups = upsToExport > 0 ? upsToExport : 1; ups < 12; ++ups) {
            openFile();
            if (HasFatalFailure()) return;
            const QStringList before = kesVisibleWindowsOf(desktop, pid);
            const std::optional<QRect> menu = desktop.windowGeometry(file);
            ASSERT_TRUE(menu.has_value());
            for (int up = 0; up < ups; ++up) ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Up")));
            ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Right")));
            // A slow program may take its time over the submenu; a wrong
            // entry is told at once by the File menu closing.
            QElapsedTimer guard;
            guard.start();
            std::optional<bool> shown;
            while (!(shown = submenuShown(before, *menu)) && guard.elapsed() < 10000) QThread::msleep(50);
            if (!shown.value_or(false)) continue;
            upsToExport = ups;
            for (int down = 0; down < entry; ++down) ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Down")));
            ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
            return;
        }
        FAIL() << "File > Export was not found";
    }

    // Picks the item of a pop-up button of the panel: a click opens its
    // menu (of `count` items), a click on the item chooses it.
    void pickFromPopUp(const KesTestDesktopProgram &tirra, const QString &panel, QPoint at, int item, int count, const QString &picture)
    {
        const QStringList before = kesVisibleWindowsOf(desktop, tirra.pid());
        ASSERT_TRUE(desktop.xdotool(kesClickAt(panel, at)));
        const QString menu = kesNextWindowOf(desktop, tirra.pid(), before);
        ASSERT_FALSE(menu.isEmpty()) << "the pop-up's menu did not open";
        ASSERT_TRUE(kesWaitUntilDrawn(desktop, menu, QDir(home.root()).filePath(picture + QStringLiteral(".png"))));
        const QImage shown = grab(menu, picture);
        ASSERT_TRUE(desktop.xdotool(kesClickAt(menu, QPoint(shown.width() / 2, (2 * item + 1) * shown.height() / (2 * count)))));
        QElapsedTimer guard;
        guard.start();
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, tirra.pid()).contains(menu)) QThread::msleep(50);
        ASSERT_FALSE(kesVisibleWindowsOf(desktop, tirra.pid()).contains(menu)) << "the pop-up's menu stays";
    }

    // Where the accessory view's controls lie in the panel: the view spans
    // the panel's last row, 10 pixels above its bottom edge and 12 from its
    // left; the scale pop-up 18 points down, the frame rate's 52.
    static QPoint scalePopUp(const QImage &panel, int accessoryHeight) { return QPoint(12 + 190, panel.height() - 10 - accessoryHeight + 18 + 13); }
    static QPoint frameRatePopUp(const QImage &panel, int accessoryHeight) { return QPoint(12 + 190, panel.height() - 10 - accessoryHeight + 52 + 13); }

    // Types the folder into the panel and confirms it. Each Return is sent
    // once the last one was answered, never on a timer: a Return the
    // program had not yet read when a second one went would leave the
    // second to whatever it shows next (the Replace alert, answering it,
    // or then the progress sheet, whose only button cancels). The path
    // ends in "/", into folders holding no folders, so the field's
    // completer has nothing to offer by the time the Return comes; a
    // completion list that still shows takes that Return instead of the
    // panel, and its going away is the answer.
    void chooseFolder(const KesTestDesktopProgram &tirra, const QString &panel, const QString &folder)
    {
        const QStringList known = kesVisibleWindowsOf(desktop, tirra.pid());
        ASSERT_TRUE(known.contains(panel));
        ASSERT_TRUE(desktop.focusWindow(panel));
        ASSERT_TRUE(desktop.xdotool(kesClickAt(panel, directoryField)));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(desktop.typeText(folder + QStringLiteral("/")));
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QStringList shown = kesVisibleWindowsOf(desktop, tirra.pid());
            const bool listShown = std::any_of(shown.begin(), shown.end(), [&](const QString &w) { return !known.contains(w); });
            ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
            const auto answered = [&] {
                const QStringList now = kesVisibleWindowsOf(desktop, tirra.pid());
                return !now.contains(panel) || (listShown && now == known);
            };
            QElapsedTimer guard;
            guard.start();
            while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !answered()) QThread::msleep(50);
            if (!kesVisibleWindowsOf(desktop, tirra.pid()).contains(panel)) return;
            if (!listShown) break;
        }
        grab(panel, QStringLiteral("export-panel-not-confirmed"));
        FAIL() << "the panel did not take the folder";
    }

    // The scene's offscreen render at the scale and time.
    static QImage offscreen(const KesScenePtr &scene, double scale)
    {
        if (!kesTestGPUDevice()) return {};
        const KesContextPtr context = KesContext::emptyContext()->replacingModel(kes_test_document::model({scene}));
        const KesScenePtr placed = context->model()->scenes().front();
        const auto rasterizer = OrvoRasterizer::rasterizerForSceneSize({375, 667}, scale);
        const cg::ImagePtr image = rasterizer ? rasterizer->imageOfScene(placed, scale, true, *context) : nullptr;
        if (!image) return {};
        return QImage(reinterpret_cast<const uchar *>(image->data().constData()), int(image->width()), int(image->height()), QImage::Format_ARGB32_Premultiplied)
            .copy();
    }

    QStringList filesIn(const QString &folder) const { return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden); }

    int upsToExport = 0;
    // The panel's "Directory:" field.
    const QPoint directoryField{300, 291};
    QString out, temporary;
};

} // namespace

// File > Export > PNG at 1×, 2× and 3× into one folder: each is the
// scene's offscreen render at that scale, and the second and third ask
// before replacing the first. The PDF is the scene's size in points and
// reads as the 2× picture at 144 dpi.
TEST_F(KesTirraWindowExportTest, PNGsAtEachScaleAndAPDFAreTheScenesPictures)
{
    const auto tirra = launchWithPrivateTemporaryFolder(writeDocument(1));
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QString png = QDir(out).filePath(QStringLiteral("Home.png"));
    const KesScenePtr scene = kesMovingBoxScene("Home", 1);
    QImage twice;
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+e")));
        const QString panel = waitForWindowNamed(*tirra, QStringLiteral("Export"));
        ASSERT_FALSE(panel.isEmpty()) << tirra->output().toStdString();
        const QImage shown = grab(panel, QStringLiteral("export-panel-png-%1x").arg(scale));
        // Only the scale: the view is 61 points high. The panel starts at the last export's scale.
        if (scale > 1) pickFromPopUp(*tirra, panel, scalePopUp(shown, 61), scale - 1, 3, QStringLiteral("export-scale-menu-%1x").arg(scale));
        grab(panel, QStringLiteral("export-panel-png-%1x-chosen").arg(scale));
        const QDateTime before = QFileInfo(png).lastModified();
        chooseFolder(*tirra, panel, out);
        if (scale > 1) {
            const QString alert = kesNextWindowOf(desktop, tirra->pid(), {window, panel});
            ASSERT_FALSE(alert.isEmpty());
            grab(alert, QStringLiteral("export-replace-alert-%1x").arg(scale));
            // "Replace", the default button, has the focus of the modal alert.
            ASSERT_TRUE(desktop.focusWindow(alert));
            ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
            QElapsedTimer answer;
            answer.start();
            while (answer.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, tirra->pid()).contains(alert)) QThread::msleep(50);
            ASSERT_FALSE(kesVisibleWindowsOf(desktop, tirra->pid()).contains(alert)) << "the alert stays";
        }
        QElapsedTimer guard;
        guard.start();
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && (QImage(png).width() != 375 * scale || QFileInfo(png).lastModified() == before))
            QThread::msleep(100);
        const QImage written(png);
        ASSERT_EQ(written.size(), QSize(375 * scale, 667 * scale)) << tirra->output().toStdString();
        written.save(QStringLiteral(KES_DESKTOP_SCREENSHOTS "/export-home-%1x.png").arg(scale));
        const QImage expected = offscreen(scene, scale);
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(kesImagesMatch(written.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected, {.channelTolerance = 2, .pixelBudget = 0}));
        if (scale == 2) twice = written;
        EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("Home.png")});
    }

    // The PDF, through the Export submenu.
    chooseExportKind(*tirra, window, 1);
    const QString panel = waitForWindowNamed(*tirra, QStringLiteral("Export"));
    ASSERT_FALSE(panel.isEmpty()) << tirra->output().toStdString();
    chooseFolder(*tirra, panel, out);
    const QString pdfPath = QDir(out).filePath(QStringLiteral("Home.pdf"));
    ASSERT_TRUE(waitForFile(pdfPath)) << tirra->output().toStdString();
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler's tools are not installed";
    EXPECT_EQ(kesTestPDFPageSize(pdf), QSizeF(375, 667));
    const QImage page = kesTestPDFRender(pdf, 144);
    ASSERT_EQ(page.size(), twice.size());
    page.save(QStringLiteral(KES_DESKTOP_SCREENSHOTS "/export-home-pdf-144dpi.png"));
    EXPECT_TRUE(kesImagesMatch(page.convertToFormat(QImage::Format_ARGB32_Premultiplied), twice.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                               {.channelTolerance = 24, .pixelBudget = 750 * 1334 * 3 / 100}));
}

// The animated kinds: an MP4 at 2×, 30 frames a second, watermarked by Ann
// (the author the preferences keep), and a GIF at 1×.
TEST_F(KesTirraWindowExportTest, AMovieAndAGIFOfTheAnimation)
{
    if (!kesTestFFprobeAvailable()) GTEST_SKIP() << "ffprobe is not installed";
    ASSERT_TRUE(QDir().mkpath(QDir(home.configuration()).filePath(QStringLiteral("Tirra"))));
    QFile preferences(QDir(home.configuration()).filePath(QStringLiteral("Tirra/preferences.json")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly | QIODevice::Truncate));
    preferences.write(R"({"ShowsWelcome": false, "ExportsWatermark": true, "WatermarkAuthor": "Ann"})");
    preferences.close();
    const auto tirra = launchWithPrivateTemporaryFolder(writeDocument(1));
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();

    chooseExportKind(*tirra, window, 4);
    if (HasFatalFailure()) return;
    QString panel = waitForWindowNamed(*tirra, QStringLiteral("Export"));
    ASSERT_FALSE(panel.isEmpty()) << tirra->output().toStdString();
    const QImage shown = grab(panel, QStringLiteral("export-panel-mp4"));
    pickFromPopUp(*tirra, panel, scalePopUp(shown, 164), 1, 3, QStringLiteral("export-scale-menu-mp4"));
    pickFromPopUp(*tirra, panel, frameRatePopUp(shown, 164), 1, 3, QStringLiteral("export-frame-rate-menu-mp4"));
    grab(panel, QStringLiteral("export-panel-mp4-chosen"));
    chooseFolder(*tirra, panel, out);
    const QString movie = QDir(out).filePath(QStringLiteral("Home.mp4"));
    ASSERT_TRUE(waitForFile(movie)) << tirra->output().toStdString();
    const KesTestFFprobe probe = kesTestFFprobe(movie);
    ASSERT_TRUE(probe.ok) << probe.message.toStdString();
    EXPECT_EQ(probe.codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.frames, 31);
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(750, 1374));
    EXPECT_NEAR(probe.duration, 1.033, 0.002);
    kesTestFFmpegFrame(movie, 30).save(QStringLiteral(KES_DESKTOP_SCREENSHOTS "/export-home-mp4-last-frame.png"));

    chooseExportKind(*tirra, window, 3);
    panel = waitForWindowNamed(*tirra, QStringLiteral("Export"));
    ASSERT_FALSE(panel.isEmpty()) << tirra->output().toStdString();
    const QImage gifPanel = grab(panel, QStringLiteral("export-panel-gif"));
    // Back to 1×: the panel starts at the movie's 2×.
    pickFromPopUp(*tirra, panel, scalePopUp(gifPanel, 61), 0, 3, QStringLiteral("export-scale-menu-gif"));
    chooseFolder(*tirra, panel, out);
    const QString gif = QDir(out).filePath(QStringLiteral("Home.gif"));
    ASSERT_TRUE(waitForFile(gif)) << tirra->output().toStdString();
    const KesTestFFprobe gifProbe = kesTestFFprobe(gif);
    ASSERT_TRUE(gifProbe.ok) << gifProbe.message.toStdString();
    EXPECT_EQ(gifProbe.frames, 61);
    EXPECT_EQ(QSize(gifProbe.width, gifProbe.height), QSize(375, 667));
    EXPECT_NEAR(gifProbe.duration, 1.22, 0.005);
    EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral("Home.gif"), QStringLiteral("Home.mp4")}));
    EXPECT_TRUE(filesIn(temporary).isEmpty()) << filesIn(temporary).join(QLatin1Char(' ')).toStdString();
}

// A long movie shows the progress sheet naming the scene with the time
// left; Cancel closes it and nothing is written, not even in the private
// temporary folder.
TEST_F(KesTirraWindowExportTest, CancellingAMovieClosesTheSheetAndWritesNothing)
{
    const auto tirra = launchWithPrivateTemporaryFolder(writeDocument(10));
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    chooseExportKind(*tirra, window, 4);
    if (HasFatalFailure()) return;
    const QString panel = waitForWindowNamed(*tirra, QStringLiteral("Export"));
    ASSERT_FALSE(panel.isEmpty()) << tirra->output().toStdString();
    chooseFolder(*tirra, panel, out);
    // The sheet: the window that shows once the panel has gone, read until
    // it shows its estimate (the time left follows the scene's name).
    QString sheet;
    QImage shown;
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && sheet.isEmpty()) {
        for (const QString &candidate : kesVisibleWindowsOf(desktop, tirra->pid()))
            if (candidate != window && candidate != panel && !grab(candidate, QStringLiteral("export-progress-sheet")).isNull()) sheet = candidate;
    }
    ASSERT_FALSE(sheet.isEmpty()) << tirra->output().toStdString();
    QThread::msleep(2500);
    shown = grab(sheet, QStringLiteral("export-progress-sheet"));
    ASSERT_FALSE(shown.isNull());
    // Its status line's text in the top third, and a bar partly filled with
    // the highlight's blue: frames are being counted.
    int ink = 0, filled = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (y < shown.height() / 3 && pixel.lightness() < 100) ++ink;
            if (pixel.hsvSaturation() > 120 && pixel.hsvHue() >= 190 && pixel.hsvHue() <= 220) ++filled;
        }
    EXPECT_GT(ink, 40) << "the status line";
    EXPECT_GT(filled, 20) << "the bar";
    EXPECT_LT(filled, shown.width() * shown.height() / 4) << "the bar is not full";
    // A temporary folder of the export holds the movie meanwhile.
    EXPECT_FALSE(filesIn(temporary).isEmpty());
    ASSERT_TRUE(desktop.focusWindow(sheet));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Escape"))); // Cancel
    guard.start();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, tirra->pid()).contains(sheet)) QThread::msleep(100);
    EXPECT_FALSE(kesVisibleWindowsOf(desktop, tirra->pid()).contains(sheet)) << "the sheet stays";
    QThread::msleep(500);
    EXPECT_TRUE(filesIn(out).isEmpty()) << filesIn(out).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(filesIn(temporary).isEmpty()) << filesIn(temporary).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}

// A scene name from a received document cannot leave the chosen folder.
TEST_F(KesTirraWindowExportTest, ASceneNameThatClimbsOutStaysInTheFolder)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Climb.tirra"));
    const KesModelPtr model = kes_test_document::model({kesMovingBoxScene("Home", 0)->replacingName(QStringLiteral("../../x"))});
    kesWriteDocument(path, model->replacingSelectedScenes(model->scenes(), nullptr, {}, nullptr));
    const QString deep = QDir(out).filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(QDir().mkpath(deep));
    const auto tirra = launchWithPrivateTemporaryFolder(path);
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+e")));
    const QString panel = waitForWindowNamed(*tirra, QStringLiteral("Export"));
    ASSERT_FALSE(panel.isEmpty()) << tirra->output().toStdString();
    chooseFolder(*tirra, panel, deep);
    const bool written = waitForFile(QDir(deep).filePath(QStringLiteral("..-..-x.png")));
    if (!written) grab(window, QStringLiteral("export-climb-not-written"));
    ASSERT_TRUE(written) << tirra->output().toStdString() << filesIn(deep).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(filesIn(deep), QStringList{QStringLiteral("..-..-x.png")});
    EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("a")});
    EXPECT_EQ(filesIn(QDir(out).filePath(QStringLiteral("a"))), QStringList{QStringLiteral("b")});
    EXPECT_FALSE(QFileInfo::exists(QDir(home.root()).filePath(QStringLiteral("x.png"))));
}
