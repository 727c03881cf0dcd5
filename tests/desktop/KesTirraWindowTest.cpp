// The real tirra on a desktop of the test's own (KesTestDesktop): its window
// with an untitled document, saving through Qt's own file dialog and opening
// the file again, a rectangle drawn with the toolbar's tool kept in the file,
// a file written without the application, pictures and text pasted from
// another program imported, a second launch handing its file to the first, the
// refusal to start without a Vulkan device, the README's command, displays
// that cannot be opened, and the first window on a scaled screen. Every
// picture is grabbed from the screen, checked at named points and kept
// beside the program to be looked at.
#include "KesTirraWindowFixture.h"

#include "editor/KesAction_RepositoryFocusWithCommand.h"

#include "KesTestImageComparison.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QProcess>
#include <QtGui/QPainter>

// The alert a start without any Vulkan device must show: the texts name
// this platform's graphics interface, and one button quits.
TEST_F(KesTirraWindowTest, WithoutAVulkanDeviceOnlyTheAlertShowsAndItsButtonQuits)
{
    const QString message = QStringLiteral("Tirra cannot run on your computer.");
    const QString informative = QStringLiteral("Unfortunately, Tirra requires support for Vulkan, which is only available on newer computers.");
    KesTestDesktopProgram reference(desktop, home, QStringLiteral(KES_DESKTOP_ALERT_PROBE), {message, informative, QStringLiteral("Quit Tirra")});
    const std::optional<QString> referenceWindow = reference.waitForLine(QStringLiteral("painted "));
    ASSERT_TRUE(referenceWindow) << reference.output().toStdString();
    const QImage expected = grab(*referenceWindow, QStringLiteral("no-device-expected"));
    ASSERT_FALSE(expected.isNull());
    ASSERT_TRUE(desktop.focusWindow(*referenceWindow));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    ASSERT_EQ(reference.waitForExit(), 0);

    const auto tirra = launch({}, KesTestVulkanDriver::None);
    const QStringList windows = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())});
    ASSERT_EQ(windows.size(), 1) << tirra->output().toStdString();
    // The box maps before it paints: the screen is read until it shows the
    // alert (or the guard passes).
    QImage shown;
    QElapsedTimer guard;
    guard.start();
    do shown = grab(windows.front(), QStringLiteral("no-device"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !(shown.size() == expected.size() && kesImageDifference(shown, expected, 8).pixelsOver == 0));
    EXPECT_TRUE(kesImagesMatch(shown, expected, {.channelTolerance = 8, .pixelBudget = 0}));
    // Nothing else opened: no document window, no canvas.
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), windows);
    EXPECT_FALSE(tirra->output().contains(QStringLiteral("first-frame")));

    ASSERT_TRUE(desktop.focusWindow(windows.front()));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    const int exitCode = tirra->waitForExit();
    EXPECT_NE(exitCode, -1) << tirra->output().toStdString();
    EXPECT_FALSE(preferences().contains(QStringLiteral("app_launch"))) << preferences().toStdString();
}

TEST_F(KesTirraWindowTest, AnUntitledDocumentsWindowShowsItsPaintedScene)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    EXPECT_TRUE(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}).contains(window));
    EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Untitled"))) << desktop.windowName(window).toStdString();
    const QImage shown = grab(window, QStringLiteral("untitled"));
    ASSERT_FALSE(shown.isNull());
    // "Scene 1" at 100 %, with the toolbar above the canvas and the sidebar
    // beside it in the window's dark colour.
    const QRect scene = kesSceneOnScreen(shown);
    ASSERT_FALSE(scene.isEmpty());
    EXPECT_EQ(scene.size(), QSize(320, 568));
    // The canvas's edges, walking out from the scene through the workspace.
    QPoint left(scene.left() - 2, scene.center().y()), top(scene.center().x(), scene.top() - 2);
    while (left.x() > 0 && kesNearColour(shown.pixelColor(left - QPoint(1, 0)), kesWorkspace)) left.rx()--;
    while (top.y() > 0 && kesNearColour(shown.pixelColor(top - QPoint(0, 1)), kesWorkspace)) top.ry()--;
    EXPECT_GT(left.x(), 100);
    EXPECT_GT(top.y(), 30);
    const QColor dark = kesArtColour(KesArtSheetEditor::tirraWindowColor());
    EXPECT_TRUE(kesNearColour(shown.pixelColor(top - QPoint(0, 20)), dark)) << "the toolbar " << top.y();
    EXPECT_TRUE(kesNearColour(shown.pixelColor(left - QPoint(60, 0)), dark)) << "the sidebar " << left.x();
}

namespace {

// The picture without the canvas's two overlay scrollers: they flash as the
// window opens and fade soon after, so a grab shows them or not by its
// moment. The strips along the canvas's right and bottom edges are painted
// in the workspace's colour.
QImage kesWithoutOverlayScrollers(QImage picture, const QRect &canvas)
{
    constexpr int strip = 16;
    QPainter painter(&picture);
    painter.fillRect(QRect(canvas.right() - strip + 1, canvas.top(), strip, canvas.height()), kesWorkspace);
    painter.fillRect(QRect(canvas.left(), canvas.bottom() - strip + 1, canvas.width(), strip), kesWorkspace);
    return picture;
}

} // namespace

// The untitled window as it first shows: the inspector in its column at the
// right edge, empty with nothing selected, the layer browser in the sidebar,
// empty with no scene selected, and the placeholders of the panels still to
// come. The picture in images/ was grabbed from the window once the inspector
// and the layer browser had entered through their factories, and again when
// the Mirror button joined the end of the toolbar. A panel that lands
// draws another window, and its picture replaces this one. The screen is read until it
// shows the picture (or the guard passes), as the window may still be
// painting when its canvas reports its first frame.
TEST_F(KesTirraWindowTest, TheUntitledWindowLooksAsItsPictureWithThePanelsPlaceholders)
{
    const QImage picture(QStringLiteral(KES_DESKTOP_IMAGES "/untitled-window.png"));
    ASSERT_EQ(picture.size(), QSize(1280, 800));
    // The canvas of the picture: where the workspace shows.
    const QRect canvas = kesCanvasArea(picture);
    ASSERT_GT(canvas.width(), 400);
    const QImage expected = kesWithoutOverlayScrollers(picture.convertToFormat(QImage::Format_ARGB32), canvas);
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    QImage shown;
    QElapsedTimer guard;
    guard.start();
    do shown = kesWithoutOverlayScrollers(grab(window, QStringLiteral("untitled-window")).convertToFormat(QImage::Format_ARGB32), canvas);
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !(shown.size() == expected.size() && kesImageDifference(shown, expected, 2).pixelsOver == 0));
    EXPECT_TRUE(kesImagesMatch(shown, expected, {.channelTolerance = 2, .pixelBudget = 0}));
}

namespace {

// The scene and a margin of workspace around it.
QImage kesSceneSurroundings(const QImage &shown, const QRect &scene)
{
    return shown.copy(scene.adjusted(-12, -12, 12, 12));
}

} // namespace

TEST_F(KesTirraWindowTest, SavedAsThroughTheDialogTheSceneOpensAgainFromItsFile)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Saved Card.tirra"));
    QImage before;
    {
        const auto tirra = launch({});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        before = grab(window, QStringLiteral("save-as-before"));
        saveAsThroughTheDialogAndQuit(*tirra, window, path, QStringLiteral("save-as"));
        if (HasFatalFailure()) return;
    }
    // A start with a device queued its launch, unlike one without.
    EXPECT_TRUE(preferences().contains(QStringLiteral("app_launch")));

    const auto again = launch({path});
    const QString window = firstWindow(*again);
    ASSERT_FALSE(window.isEmpty()) << again->output().toStdString();
    EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Saved Card"))) << desktop.windowName(window).toStdString();
    const QImage after = grab(window, QStringLiteral("save-as-reopened"));
    const QRect sceneBefore = kesSceneOnScreen(before), sceneAfter = kesSceneOnScreen(after);
    ASSERT_FALSE(sceneBefore.isEmpty());
    EXPECT_EQ(sceneAfter.size(), sceneBefore.size());
    EXPECT_TRUE(kesImagesMatch(kesSceneSurroundings(after, sceneAfter), kesSceneSurroundings(before, sceneBefore), {.channelTolerance = 2}));
}

TEST_F(KesTirraWindowTest, AFileWrittenWithoutTheApplicationShowsItsRectangle)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Box"))) << desktop.windowName(window).toStdString();
    // Only the file's window: no untitled document beside it.
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), QStringList{window});
    kesExpectBoxInScene(grab(window, QStringLiteral("box")));
}

// A picture and a text pasted from another program (xclip here) are
// imported without an alert: the picture as a layer filled with it, the text
// as a text layer, both kept when the document is saved.
TEST_F(KesTirraWindowTest, PastedPicturesAndTextFromAnotherProgramBecomeLayers)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const QString png = QDir(home.root()).filePath(QStringLiteral("dot.png"));
    QImage dot(8, 8, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(png));
    const QString text = QDir(home.root()).filePath(QStringLiteral("words.txt"));
    QFile words(text);
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write("Words from a terminal");
    words.close();
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QString title = desktop.windowName(window);

    const struct {
        const char *name, *target;
        QString file;
    } cases[] = {{"a picture", "image/png", png}, {"text", "UTF8_STRING", text}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // xclip owns the clipboard in the foreground until it is stopped.
        QProcess clipboard;
        clipboard.setProcessEnvironment(desktop.clientEnvironment());
        clipboard.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                  QString::fromLatin1(c.target), QStringLiteral("-i"), c.file});
        ASSERT_TRUE(clipboard.waitForStarted());
        QThread::msleep(300); // xclip takes the selection after it started
        // A new row in the layer list: the pasted text lands in the selected
        // scene, which may be too small to show it.
        const auto rowsChanged = [](const QImage &shown, const QImage &before) {
            int count = 0;
            for (int y = 75; y < std::min(shown.height(), before.height()) / 2; ++y)
                for (int x = 0; x < kesSidebarColumn; ++x) count += shown.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
            return count;
        };
        // The picture shows beside the box once drawn: more red than the box's own.
        const auto redPixels = [](const QImage &shown) {
            int count = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = kesSidebarColumn; x < shown.width() - kesInspectorColumn; ++x) count += kesNearColour(shown.pixelColor(x, y), kesBoxColour) ? 1 : 0;
            return count;
        };
        const QString picture = QStringLiteral("pasted-") + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        const bool isPicture = QLatin1String(c.target) == QLatin1String("image/png");
        const QImage before = grab(window, picture + QStringLiteral("-before"));
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+v")));
        // The first paste marks the document edited in the window's name;
        // the document saves itself soon after, which clears the mark, so
        // the later paste is told by its row and the saved file alone.
        if (isPicture) {
            QElapsedTimer guard;
            guard.start();
            while (desktop.windowName(window) == title && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
            EXPECT_NE(desktop.windowName(window), title) << tirra->output().toStdString();
        }
        // The program reads the clipboard from xclip when it handles the
        // paste, so xclip stays until the paste shows.
        const QImage shown = grabUntil(window, picture, [&](const QImage &image) {
            return isPicture ? redPixels(image) > 160 * 100 + 32 : rowsChanged(image, before) > 40;
        });
        clipboard.kill();
        clipboard.waitForFinished();
        if (isPicture) {
            EXPECT_GT(redPixels(shown), 160 * 100 + 32);
        } else {
            EXPECT_GT(rowsChanged(shown, before), 40) << "the pasted text's row";
        }
        EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), QStringList{window}) << "no alert";
    }
    // Saved in place, then quit.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
    QElapsedTimer guard;
    guard.start();
    while (desktop.windowName(window) != title && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
    ASSERT_EQ(desktop.windowName(window), title) << tirra->output().toStdString();
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
    EXPECT_EQ(tirra->waitForExit(), 0) << tirra->output().toStdString();

    std::string reason;
    const KesDocumentPtr saved = kesOpenSavedDocument(path, &reason);
    ASSERT_NE(saved, nullptr) << reason;
    bool picture = false, pastedText = false;
    for (const KesScenePtr &scene : saved->documentContext()->model()->scenes())
        for (const KesLayerPtr &layer : scene->rootLayer()->allTransitiveLayers()) {
            if (layer->kind() == KesLayerKind_Rectangle && layer->fill() && layer->fill()->paint()->paintKind() == KesPaintKind_Image)
                picture = picture || kes_test_document::numberOf(layer, "width") == 8;
            if (layer->kind() == KesLayerKind_Text) pastedText = pastedText || layer->name() == QStringLiteral("Words from a terminal");
        }
    EXPECT_TRUE(picture);
    EXPECT_TRUE(pastedText);
}

TEST_F(KesTirraWindowTest, ARectangleDrawnWithTheToolbarIsSavedAndOpensAgain)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Drawn.tirra"));
    {
        const auto tirra = launch({});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        const QImage untitled = grab(window, QStringLiteral("drawn-untitled"));
        const QRect scene = kesSceneOnScreen(untitled);
        ASSERT_FALSE(scene.isEmpty());
        const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
        ASSERT_FALSE(tool.isNull());
        const auto at = [&](QPointF inScene) {
            const QPoint p = scene.topLeft() + inScene.toPoint();
            return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
        };
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(tool.x()), QString::number(tool.y()),
                                     QStringLiteral("click"), QStringLiteral("1")}));
        // X delivers the events in order: the press, the moves and the
        // release reach the canvas after the tool changed, and the keys of
        // the save after the drag.
        ASSERT_TRUE(desktop.xdotool(at(kesDraggedFrame.topLeft()) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                    at(kesDraggedFrame.center()) + at(kesDraggedFrame.bottomRight()) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
        // The canvas is read until the rectangle shows in the middle of the
        // drag (or the guard passes).
        const QPoint middle = scene.topLeft() + kesDraggedFrame.center().toPoint();
        QImage drawn;
        QElapsedTimer guard;
        guard.start();
        do drawn = grab(window, QStringLiteral("drawn"));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesNearColour(drawn.pixelColor(middle), kesSceneGround));
        ASSERT_FALSE(kesNearColour(drawn.pixelColor(middle), kesSceneGround)) << tirra->output().toStdString();
        saveAsThroughTheDialogAndQuit(*tirra, window, path, QStringLiteral("drawn"));
        if (HasFatalFailure()) return;
    }

    const auto again = launch({path});
    const QString window = firstWindow(*again);
    ASSERT_FALSE(window.isEmpty()) << again->output().toStdString();
    const QImage shown = grab(window, QStringLiteral("drawn-reopened"));
    const QRect scene = kesSceneOnScreen(shown);
    ASSERT_FALSE(scene.isEmpty());
    const QRectF expected = kesDraggedFrame.translated(scene.topLeft());
    // Named points: the rectangle's middle is drawn in a colour of its own,
    // which fills it to the dragged corners; the scene shows just outside.
    const QColor fill = shown.pixelColor(expected.center().toPoint());
    EXPECT_FALSE(kesNearColour(fill, kesSceneGround, 8)) << fill.name().toStdString();
    const QRect drawn = kesAreaOfColour(shown, fill, scene.adjusted(1, 1, -1, -1));
    EXPECT_NEAR(drawn.left(), expected.left(), 2);
    EXPECT_NEAR(drawn.top(), expected.top(), 2);
    EXPECT_NEAR(drawn.right() + 1, expected.right(), 2);
    EXPECT_NEAR(drawn.bottom() + 1, expected.bottom(), 2);
    for (const QPointF &outside : {QPointF(expected.left() - 4, expected.center().y()), QPointF(expected.right() + 4, expected.center().y()),
                                   QPointF(expected.center().x(), expected.top() - 4), QPointF(expected.center().x(), expected.bottom() + 4)})
        EXPECT_TRUE(kesNearColour(shown.pixelColor(outside.toPoint()), kesSceneGround))
            << outside.x() << "," << outside.y() << " " << shown.pixelColor(outside.toPoint()).name().toStdString();

    // The file, read without the application: one scene holding the one
    // rectangle, named by its tool, at the dragged frame. The file's model
    // arrives through the repository's focus command, the one command used.
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesModelPtr model = document->documentContext()->model();
    const KesSceneArray &scenes = model->scenes();
    ASSERT_EQ(scenes.size(), 1u);
    const KesLayerArray &layers = scenes.front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 1u);
    const KesLayerPtr &rectangle = layers.front();
    EXPECT_EQ(rectangle->name(), QStringLiteral("Rectangle 1"));
    EXPECT_EQ(rectangle->kind(), KesLayerKind_Rectangle);
    using kes_test_document::numberOf;
    EXPECT_NEAR(numberOf(rectangle, "left"), kesDraggedFrame.left(), 1);
    EXPECT_NEAR(numberOf(rectangle, "top"), kesDraggedFrame.top(), 1);
    EXPECT_NEAR(numberOf(rectangle, "width"), kesDraggedFrame.width(), 1);
    EXPECT_NEAR(numberOf(rectangle, "height"), kesDraggedFrame.height(), 1);
}

TEST_F(KesTirraWindowTest, ASecondLaunchHandsItsFileToTheCopyRunning)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto first = launch({});
    const QString untitled = firstWindow(*first);
    ASSERT_FALSE(untitled.isEmpty()) << first->output().toStdString();

    // The same home, so the same runtime folder and the running copy's socket.
    const auto second = launch({path});
    EXPECT_EQ(second->waitForExit(), 0) << second->output().toStdString();
    EXPECT_FALSE(second->output().contains(QStringLiteral("first-frame")));
    // The running copy's second window, reported once its canvas painted.
    const QString handed = firstWindow(*first);
    ASSERT_FALSE(handed.isEmpty()) << first->output().toStdString();
    EXPECT_NE(handed, untitled);
    EXPECT_TRUE(desktop.windowName(handed).startsWith(QStringLiteral("Box"))) << desktop.windowName(handed).toStdString();
    const QImage shown = grab(handed, QStringLiteral("handed-over"));
    kesExpectBoxInScene(shown);
}

// The README's command, in a copy of the tree whose installing and building
// steps are already done: it launches the window with the files given, and
// without a display it says so and ends.
TEST_F(KesTirraWindowTest, TheLaunchScriptOpensTheWindowOrSaysWhyNot)
{
    QDir tree(QDir(home.root()).filePath(QStringLiteral("tree")));
    ASSERT_TRUE(tree.mkpath(QStringLiteral("scripts")) && tree.mkpath(QStringLiteral("build/src/app")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KES_DESKTOP_SOURCE_ROOT "/scripts/run-app.sh"), tree.filePath(QStringLiteral("scripts/run-app.sh"))));
    for (const char *step : {"install-deps", "build"}) {
        QFile stub(tree.filePath(QStringLiteral("scripts/%1.sh").arg(QLatin1String(step))));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(QStringLiteral("echo \"step %1\"\n").arg(QLatin1String(step)).toUtf8());
    }
    ASSERT_TRUE(QFile::link(kesTirra, tree.filePath(QStringLiteral("build/src/app/tirra"))));
    const QString script = tree.filePath(QStringLiteral("scripts/run-app.sh"));
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);

    {
        KesTestDesktopProgram run(desktop, home, QStringLiteral("/bin/sh"), {script, path}, KesTestVulkanDriver::CPU,
                                  {{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}});
        const QString window = run.waitForLine(QStringLiteral("first-frame ")).value_or(QString());
        ASSERT_FALSE(window.isEmpty()) << run.output().toStdString();
        EXPECT_TRUE(run.output().contains(QStringLiteral("step install-deps\nstep build\n")));
        EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Box"))) << desktop.windowName(window).toStdString();
        kesExpectBoxInScene(grab(window, QStringLiteral("run-app")));
    }

    QProcess headless;
    QProcessEnvironment environment = KesTestDesktopProgram::environment(desktop, home, KesTestVulkanDriver::CPU);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(name));
    headless.setProcessEnvironment(environment);
    headless.setProcessChannelMode(QProcess::MergedChannels);
    headless.start(QStringLiteral("/bin/sh"), {script});
    ASSERT_TRUE(headless.waitForFinished(kesTestDesktopGuardMilliseconds));
    const QString said = QString::fromUtf8(headless.readAll());
    EXPECT_EQ(headless.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("DISPLAY"))) << said.toStdString();
}

// A display that cannot be opened: one sentence that says which, exit
// status 1 and no abort (Qt's own end tells the user to reinstall and
// leaves a core).
TEST_F(KesTirraWindowTest, ADisplayThatCannotBeOpenedIsToldInOneSentenceAndExitsWithOne)
{
    struct Case {
        const char *name;
        QHash<QString, QString> set;
        QStringList removed;
        const char *sentence;
    };
    const QString socketless = QStringLiteral("tirra-test-no-compositor-%1").arg(QCoreApplication::applicationPid());
    const Case cases[] = {
        {"an X display with no server", {{"DISPLAY", ":4711"}}, {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
         "Tirra cannot open its window: the X display “:4711” cannot be opened"},
        {"the X platform named, with no server", {{"DISPLAY", ":4711"}, {"QT_QPA_PLATFORM", "xcb"}}, {"WAYLAND_DISPLAY"},
         "Tirra cannot open its window: the X display “:4711” cannot be opened"},
        // Either no compositor answers, or (without Debian's qt6-wayland) Qt cannot draw for Wayland at all.
        {"Wayland named, with no compositor", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", socketless}}, {"DISPLAY"},
         QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so"))
             ? "Tirra cannot open its window: the Wayland display"
             : "Tirra cannot open its window: this system cannot show “wayland” windows"},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment = KesTestDesktopProgram::environment(desktop, home, KesTestVulkanDriver::CPU);
        for (const QString &name : c.removed) environment.remove(name);
        for (auto it = c.set.begin(); it != c.set.end(); ++it) environment.insert(it.key(), it.value());
        QProcess tirra;
        tirra.setProcessEnvironment(environment);
        tirra.start(kesTirra, {});
        ASSERT_TRUE(tirra.waitForFinished(kesTestDesktopGuardMilliseconds)) << c.name;
        const QString said = QString::fromUtf8(tirra.readAllStandardError());
        EXPECT_EQ(tirra.exitStatus(), QProcess::NormalExit) << c.name << ": " << said.toStdString();
        EXPECT_EQ(tirra.exitCode(), 1) << c.name << ": " << said.toStdString();
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.sentence))) << c.name << ": " << said.toStdString();
        EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << c.name << ": one sentence, " << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("einstall"))) << c.name;
    }
}

// A Wayland session whose compositor does not answer (or whose Qt lacks
// the Wayland plugin) starts on its X server when the platform is left to
// the application.
TEST_F(KesTirraWindowTest, AWaylandSessionWithoutWaylandStartsOnItsXServer)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    KesTestDesktopProgram tirra(desktop, home, kesTirra, {path}, KesTestVulkanDriver::CPU,
                                {{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")},
                                 {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("tirra-test-no-compositor")},
                                 {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
                                 {QStringLiteral("QT_QPA_PLATFORM"), QString()}});
    const QString window = firstWindow(tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra.output().toStdString();
    EXPECT_TRUE(desktop.windowName(window).startsWith(QStringLiteral("Box"))) << desktop.windowName(window).toStdString();
}

// On a screen scaled by 2 the desktop holds 720 × 450 points: the first
// window fits the screen rather than taking its usual 1280 × 800 points.
TEST_F(KesTirraWindowTest, OnAScaledScreenTheFirstWindowFitsTheScreen)
{
    const auto tirra = std::make_unique<KesTestDesktopProgram>(
        desktop, home, kesTirra, QStringList{}, KesTestVulkanDriver::CPU,
        QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}, {QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const std::optional<QRect> frame = desktop.windowGeometry(window);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(QRect(0, 0, 1440, 900).contains(*frame)) << frame->x() << "," << frame->y() << " " << frame->width() << " × " << frame->height();
    const QImage shown = grab(window, QStringLiteral("scaled-first-window"));
    EXPECT_EQ(shown.size(), frame->size());
}
