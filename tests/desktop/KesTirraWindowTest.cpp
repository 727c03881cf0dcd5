// The real tirra on a desktop of the test's own (KesTestDesktop): its window
// with an untitled document, saving through Qt's own file dialog and opening
// the file again, a rectangle drawn with the toolbar's tool kept in the file,
// a file written without the application, Zoom to Fit from a close-up
// drawing the whole scene in every frame of the way, a second launch
// handing its file to the first, the refusal to start without a Vulkan
// device, the README's command, and the welcome window floating above the
// first window until its check box is cleared. Every picture is grabbed from the
// screen, checked at named points and kept beside the program to be looked at.
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "document/KesDocument.h"
#include "editor/KesAction.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"

#include "KesTestDesktop.h"
#include "KesTestDocument.h"
#include "KesTestImageComparison.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QPainter>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString kesTirra = QStringLiteral(KES_DESKTOP_TIRRA);

QColor kesArtColour(const KesArtColorPtr &colour)
{
    const cg::RGBA rgba = colour->rgba();
    return QColor::fromRgbF(float(rgba.r), float(rgba.g), float(rgba.b));
}

// What the window shows on its canvas: the workspace around the scenes, as
// the GPU renderer clears it, and a new scene's white fill.
const QColor kesWorkspace = kesArtColour(KesArtSheetEditor::workspaceColor());
const QColor kesSceneGround(255, 255, 255);

// The smallest rectangle holding every pixel of the colour (within a
// level), inside the area; empty when there is none.
QRect kesAreaOfColour(const QImage &picture, const QColor &colour, QRect area = {})
{
    if (area.isNull()) area = picture.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) > 1 || std::abs(c.green() - colour.green()) > 1 || std::abs(c.blue() - colour.blue()) > 1) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The inspector's column along the window's right edge: 194 points beside
// the legacy scroll bars of the test's X server. Its scroller line is of the
// workspace's grey, so searches for the canvas leave the column out.
constexpr int kesInspectorColumn = 194;

// Where the workspace shows left of the inspector: the canvas.
QRect kesCanvasArea(const QImage &picture, QRect area = {})
{
    if (area.isNull()) area = picture.rect();
    return kesAreaOfColour(picture, kesWorkspace, area.intersected(QRect(0, 0, picture.width() - kesInspectorColumn, picture.height())));
}

bool kesNearColour(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// A document of one scene, the untitled document's size, holding one red
// rectangle, written through the document without the application.
const QColor kesBoxColour(255, 0, 0);
constexpr QRectF kesBoxFrame(80, 120, 160, 100);

void kesWriteBoxDocument(const QString &path)
{
    using namespace kes_test_document;
    const KesLayerPtr box = layer(KesLayerKind_Rectangle, "Box",
                                  {{"left", kesBoxFrame.left()}, {"top", kesBoxFrame.top()}, {"width", kesBoxFrame.width()}, {"height", kesBoxFrame.height()}})
                                ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(1, 0, 0, 1), KesAttributeFillPrefix),
                                                                       true, KesAttributeFillPrefix));
    const KesModelPtr model = kes_test_document::model({scene("Scene 1", {box}, cg::Rect(0, 0, 320, 568))});
    // Writing needs no commands: none are looked up.
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{};
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model), environment);
    ASSERT_EQ(document->repository()->saveAsURL(QUrl::fromLocalFile(path), QUrl()), nullptr);
}

class KesTirraWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (desktop.problem()) GTEST_SKIP() << desktop.problem();
        ASSERT_TRUE(home.isValid());
        // The welcome window stays out of the way of the document windows
        // unless a test asks for it.
        writeShowsWelcome(false);
    }

    // The preference the next launch reads, in a preferences file of its own.
    void writeShowsWelcome(bool shows) { ASSERT_TRUE(home.writeShowsWelcome(shows)); }

    std::unique_ptr<KesTestDesktopProgram> launch(const QStringList &arguments, KesTestVulkanDriver driver = KesTestVulkanDriver::CPU)
    {
        return std::make_unique<KesTestDesktopProgram>(desktop, home, kesTirra, arguments, driver,
                                                       QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}});
    }

    // The X id of the next window whose canvas painted; empty when none did.
    static QString firstWindow(KesTestDesktopProgram &tirra)
    {
        return tirra.waitForLine(QStringLiteral("first-frame ")).value_or(QString());
    }

    // The program's welcome windows (its title is the greeting).
    QStringList welcomeWindowsOf(const KesTestDesktopProgram &tirra) const
    {
        return desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra.pid()), QStringLiteral("--name"), QStringLiteral("^Welcome to Tirra$")});
    }

    // What the window shows, also kept in the build folder under the name.
    QImage grab(const QString &window, const QString &name)
    {
        const QImage picture = desktop.grabWindow(QStringLiteral(KES_WINDOW_GRAB), window, QDir(home.root()).filePath(name + QStringLiteral(".png")));
        const QString kept = QStringLiteral(KES_DESKTOP_SCREENSHOTS "/") + name + QStringLiteral(".png");
        if (!picture.isNull() && picture.save(kept)) std::cout << "Screenshot: " << kept.toStdString() << "\n";
        return picture;
    }

    // Saves the window's document as the file through the Save As dialog,
    // typing its path, then quits the application with its key; the
    // pictures of the way are kept under names beginning with the given one.
    void saveAsThroughTheDialogAndQuit(KesTestDesktopProgram &tirra, const QString &window, const QString &path, const QString &pictures)
    {
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+s")));
        const QStringList dialogs = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra.pid()), QStringLiteral("--name"), QStringLiteral("^Save As$")});
        ASSERT_EQ(dialogs.size(), 1) << tirra.output().toStdString();
        ASSERT_TRUE(desktop.focusWindow(dialogs.front()));
        // The name field has the focus, its suggestion selected: the path replaces it.
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(desktop.typeText(path));
        grab(dialogs.front(), pictures + QStringLiteral("-dialog"));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        // Saved, the window takes the file's name.
        const QString title = QStringLiteral("^") + QRegularExpression::escape(QFileInfo(path).completeBaseName());
        EXPECT_TRUE(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra.pid()), QStringLiteral("--name"), title}).contains(window))
            << desktop.windowName(window).toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile());
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
        const int exitCode = tirra.waitForExit();
        EXPECT_EQ(exitCode, 0) << tirra.output().toStdString();
        if (exitCode != 0) grab(window, pictures + QStringLiteral("-not-quit"));
    }

    QString preferences() const
    {
        QFile file(QDir(home.configuration()).filePath(QStringLiteral("Tirra/preferences.json")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    KesTestDesktop desktop;
    KesTestDesktopHome home;
};

} // namespace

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

// Where the scene of a window lies on the screen: the white of its ground
// inside its one-pixel border, surrounded by the workspace.
QRect kesSceneOnScreen(const QImage &shown)
{
    // The canvas is where the workspace shows; the toolbar's icons and the
    // panels keep their own whites outside it.
    const QRect canvas = kesCanvasArea(shown);
    EXPECT_GT(canvas.width(), 400);
    EXPECT_GT(canvas.height(), 400);
    const QRect ground = kesAreaOfColour(shown, kesSceneGround, canvas);
    EXPECT_FALSE(ground.isEmpty());
    if (ground.isEmpty()) return {};
    const QRect scene = ground.adjusted(-1, -1, 1, 1);
    const QPoint middle = scene.center();
    EXPECT_TRUE(kesNearColour(shown.pixelColor(middle), kesSceneGround));
    EXPECT_LT(shown.pixelColor(scene.left(), middle.y()).lightness(), 60) << "the scene's border";
    EXPECT_LT(shown.pixelColor(middle.x(), scene.bottom()).lightness(), 60) << "the scene's border";
    for (const QPoint &outside : {QPoint(scene.left() - 6, middle.y()), QPoint(scene.right() + 6, middle.y()), QPoint(middle.x(), scene.bottom() + 6)})
        EXPECT_TRUE(kesNearColour(shown.pixelColor(outside), kesWorkspace))
            << outside.x() << "," << outside.y() << " " << shown.pixelColor(outside).name().toStdString();
    return scene;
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

// The untitled window as it first shows: the inspector in its column at the
// right edge, empty with nothing selected, and the placeholders of the
// panels still to come. The picture in images/ was grabbed from the window
// once the inspector had entered through its factory. A panel that lands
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

// The scene and a margin of workspace around it.
QImage kesSceneSurroundings(const QImage &shown, const QRect &scene)
{
    return shown.copy(scene.adjusted(-12, -12, 12, 12));
}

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

// The rectangle of kesWriteBoxDocument where the scene lies on screen.
void kesExpectBoxInScene(const QImage &shown)
{
    const QRect scene = kesSceneOnScreen(shown);
    ASSERT_FALSE(scene.isEmpty());
    const double zoom = scene.width() / 320.0;
    EXPECT_NEAR(zoom, 1.0, 0.01);
    const QRectF expected(scene.left() + kesBoxFrame.left() * zoom, scene.top() + kesBoxFrame.top() * zoom, kesBoxFrame.width() * zoom,
                          kesBoxFrame.height() * zoom);
    const QRect box = kesAreaOfColour(shown, kesBoxColour, scene);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.left(), expected.left(), 1);
    EXPECT_NEAR(box.top(), expected.top(), 1);
    EXPECT_NEAR(box.width(), expected.width(), 2);
    EXPECT_NEAR(box.height(), expected.height(), 2);
    // Named points: the box's middle, the scene just above and left of it.
    EXPECT_TRUE(kesNearColour(shown.pixelColor(expected.center().toPoint()), kesBoxColour));
    EXPECT_TRUE(kesNearColour(shown.pixelColor(QPointF(expected.center().x(), expected.top() - 4).toPoint()), kesSceneGround));
    EXPECT_TRUE(kesNearColour(shown.pixelColor(QPointF(expected.left() - 4, expected.center().y()).toPoint()), kesSceneGround));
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

// The pixels inside a scene that are neither its white ground nor its red
// box (nor a mix of the two at the box's edges): the dark of a part the
// frame left undrawn. The scene lies inside its black one-pixel border,
// which the frame draws around it however much of it is drawn.
int kesUndrawnPixelsInScene(const QImage &shown, const QRect &canvas)
{
    QRect scene;
    for (int y = canvas.top(); y <= canvas.bottom(); ++y)
        for (int x = canvas.left(); x <= canvas.right(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) <= 2) scene = scene.united(QRect(x, y, 1, 1));
        }
    if (scene.width() < 100 || scene.height() < 100) return -1;
    int undrawn = 0;
    const QRect inside = scene.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (std::max({shown.pixelColor(x, y).red(), shown.pixelColor(x, y).green(), shown.pixelColor(x, y).blue()}) < 200) ++undrawn;
    return undrawn;
}

// Zoomed in until the scene covers the canvas, then Zoom to Fit Everything:
// every frame of the way back, the quick ones drawn from the zoomed-in
// rendering included, shows the scene white where it is white.
TEST_F(KesTirraWindowTest, ZoomToFitFromCloseUpShowsTheWholeSceneInEveryFrame)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    // The canvas: the workspace on the row and the column through the scene's middle.
    const QImage before = grab(window, QStringLiteral("zoom-fit-before"));
    const QPoint middle = kesSceneOnScreen(before).center();
    const QRect row = kesCanvasArea(before, QRect(0, middle.y(), before.width(), 1));
    const QRect column = kesAreaOfColour(before, kesWorkspace, QRect(middle.x(), 0, 1, before.height()));
    const QRect canvas(QPoint(row.left(), column.top()), QPoint(row.right(), column.bottom()));
    ASSERT_GT(canvas.width(), 400);
    ASSERT_GT(canvas.height(), 400);
    ASSERT_TRUE(desktop.focusWindow(window));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+equal")));
        QThread::msleep(400);
    }
    const QImage close = grab(window, QStringLiteral("zoom-fit-close-up"));
    ASSERT_FALSE(close.isNull());
    const QRect closeGround = kesAreaOfColour(close, kesSceneGround, canvas);
    ASSERT_GE(closeGround.width(), canvas.width() - 4) << "the scene does not cover the canvas when zoomed in";
    ASSERT_GE(closeGround.height(), canvas.height() - 4) << "the scene does not cover the canvas when zoomed in";

    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+1")));
    for (int frame = 0; frame < 8; ++frame) {
        const QImage shown = grab(window, QStringLiteral("zoom-fit-%1").arg(frame));
        ASSERT_FALSE(shown.isNull());
        const QRect ground = kesAreaOfColour(shown, kesSceneGround, canvas);
        if (ground.width() >= canvas.width() - 4 && ground.height() >= canvas.height() - 4) continue; // still the close-up
        EXPECT_EQ(kesUndrawnPixelsInScene(shown, canvas), 0) << "frame " << frame;
    }
    QThread::msleep(500);
    const QImage fitted = grab(window, QStringLiteral("zoom-fit-after"));
    EXPECT_EQ(kesUndrawnPixelsInScene(fitted, canvas), 0);
    EXPECT_FALSE(kesSceneOnScreen(fitted).isEmpty());
}

// The first creation tool of the toolbar, where its icon shows in the band
// above the canvas: the first yellow pixel from the window's left edge on the
// band's middle row. The band is found walking up from the scene through the
// workspace, then through the toolbar's dark colour.
QPoint kesRectangleToolOnScreen(const QImage &shown, const QRect &scene)
{
    const QColor dark = kesArtColour(KesArtSheetEditor::tirraWindowColor());
    QPoint walk(scene.center().x(), scene.top() - 2);
    while (walk.y() > 0 && kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), kesWorkspace)) walk.ry()--;
    const int canvasTop = walk.y();
    while (walk.y() > 0 && !kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), dark)) walk.ry()--;
    const int toolbarBottom = walk.y();
    while (walk.y() > 0 && kesNearColour(shown.pixelColor(walk - QPoint(0, 1)), dark)) walk.ry()--;
    EXPECT_GT(toolbarBottom - walk.y(), 20) << "the toolbar above the canvas at " << canvasTop;
    const int row = (walk.y() + toolbarBottom) / 2;
    // The creation tools are drawn in yellow; the layers-and-history switch
    // before them is not.
    for (int x = 0; x < scene.left(); ++x) {
        const QColor pixel = shown.pixelColor(x, row);
        if (pixel.hsvSaturation() > 150 && pixel.value() > 150 && pixel.hsvHue() >= 30 && pixel.hsvHue() <= 60) return QPoint(x + 8, row);
    }
    return {};
}

// Drawn with the Rectangle tool by a drag from the top left to the bottom
// right corner, in the scene's coordinates.
constexpr QRectF kesDraggedFrame(60, 100, 160, 130);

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
        // Every change of a preference is written at once: the box's is there
        // while the application still runs.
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

// The rows of the inspector's column that show a section's separator: a
// line across a section of the separator's grey (the primary colour at 0.35
// over black), found near both of its ends (outside the behaviour's pop-up),
// one per row.
std::vector<int> kesInspectorSeparatorRows(const QImage &shown)
{
    const int left = shown.width() - kesInspectorColumn;
    const QColor separator = kesArtColour(KesInspectorArtSheet::primaryColor());
    const QColor expected(int(std::lround(separator.red() * 0.35)), int(std::lround(separator.green() * 0.35)), int(std::lround(separator.blue() * 0.35)));
    std::vector<int> rows;
    for (int y = 72; y < shown.height(); ++y)
        if (kesNearColour(shown.pixelColor(left + 5, y), expected, 3) && kesNearColour(shown.pixelColor(left + 175, y), expected, 3)
            && (rows.empty() || rows.back() != y - 1))
            rows.push_back(y);
    return rows;
}

// A designer selects a rectangle and reads its sections in the inspector at
// the window's right edge: the header rows, one section each, separated; a
// click on the transform header opens it (its arrow turns) and makes no
// edit, so Undo takes the drawing away instead; a click on the inspector's
// empty space leaves the canvas's selection as it was.
TEST_F(KesTirraWindowTest, TheInspectorShowsTheDrawnRectanglesSectionsAndOpensOneWithoutAnEdit)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage untitled = grab(window, QStringLiteral("inspector-untitled"));
    const QRect scene = kesSceneOnScreen(untitled);
    ASSERT_FALSE(scene.isEmpty());
    EXPECT_TRUE(kesInspectorSeparatorRows(untitled).empty()) << "nothing selected shows no section";
    const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
    ASSERT_FALSE(tool.isNull());
    const auto moveTo = [&](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    };
    const auto inScene = [&](QPointF p) { return scene.topLeft() + p.toPoint(); };
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(moveTo(tool) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(desktop.xdotool(moveTo(inScene(kesDraggedFrame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                moveTo(inScene(kesDraggedFrame.center())) + moveTo(inScene(kesDraggedFrame.bottomRight())) +
                                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));

    // The drawn rectangle is selected: five header rows, four separators between them.
    QImage selected;
    QElapsedTimer guard;
    guard.start();
    do selected = grab(window, QStringLiteral("inspector-rectangle"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesInspectorSeparatorRows(selected).size() != 4);
    const std::vector<int> separators = kesInspectorSeparatorRows(selected);
    QString rows;
    for (int y : separators) rows += QString::number(y) + QLatin1Char(' ');
    ASSERT_EQ(separators.size(), 4u) << "separators at " << rows.toStdString();
    // Corners, resizing, position and size, transform, then the behaviour's pop-up.
    for (std::size_t i = 1; i < separators.size(); ++i) EXPECT_EQ(separators[i] - separators[i - 1], 38) << i;
    const int left = selected.width() - kesInspectorColumn;
    const QRect transformHeader(left, separators[2] + 1, kesInspectorColumn, 37);
    const QRect resizingHeader(left, separators[0] + 1, kesInspectorColumn, 37);
    const QRect positionHeader(left, separators[1] + 1, kesInspectorColumn, 37);
    // A closed section's arrow looks as another closed one's; an open one's differs.
    const QRect arrow(4, 6, 26, 26);
    EXPECT_TRUE(kesImagesMatch(selected.copy(transformHeader).copy(arrow), selected.copy(resizingHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0}));
    EXPECT_FALSE(kesImagesMatch(selected.copy(transformHeader).copy(arrow), selected.copy(positionHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0}));

    // A click on the empty inspector below the sections keeps the canvas as it was.
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(left + 90, separators.back() + 200)) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    QThread::msleep(400);
    const QImage afterEmptyClick = grab(window, QStringLiteral("inspector-empty-click"));
    // The selection's outline along the rectangle's right edge is still drawn
    // (the corners' handles and marks change as the pointer moves, and are left out).
    const QRectF frame = kesDraggedFrame.translated(scene.topLeft());
    const QRect rightEdge(int(frame.right()) - 4, int(frame.top()) + 20, 9, int(frame.height()) - 40);
    EXPECT_TRUE(kesImagesMatch(afterEmptyClick.copy(rightEdge), selected.copy(rightEdge), {.channelTolerance = 2, .pixelBudget = 0}));
    EXPECT_EQ(kesInspectorSeparatorRows(afterEmptyClick), separators) << "the inspector still shows the rectangle";

    // The transform header opens: its arrow turns to the open look.
    // The pointer then leaves the header, whose arrow takes the accent colour under it.
    ASSERT_TRUE(desktop.xdotool(moveTo(transformHeader.center()) + QStringList{QStringLiteral("click"), QStringLiteral("1")} +
                                moveTo(QPoint(left + 90, separators.back() + 200))));
    const auto isOpen = [&](const QImage &shown) {
        return kesImagesMatch(shown.copy(transformHeader).copy(arrow), selected.copy(positionHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0});
    };
    QImage opened;
    guard.restart();
    do opened = grab(window, QStringLiteral("inspector-transform-open"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !isOpen(opened));
    EXPECT_TRUE(isOpen(opened));

    // Opening was no edit: Undo takes the drawing away.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QPoint middle = inScene(kesDraggedFrame.center());
    QImage undone;
    guard.restart();
    do undone = grab(window, QStringLiteral("inspector-undone"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !kesNearColour(undone.pixelColor(middle), kesSceneGround));
    EXPECT_TRUE(kesNearColour(undone.pixelColor(middle), kesSceneGround)) << "Undo did not take the drawing: opening a section made an undo step";
}
