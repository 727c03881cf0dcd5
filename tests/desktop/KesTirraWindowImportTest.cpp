// Content from other programs entering the real tirra: files dragged from a
// stand-in for the file manager (a drag source of the test's own, over the
// desktop's own drag and drop) onto the canvas. Every picture is grabbed from
// the screen, checked at named points and kept beside the program.
#include "KesTirraWindowFixture.h"

#include "styles/KesPaint.h"

namespace {

// The pictures pass through the renderer's colour management: a few levels
// of difference are allowed.
constexpr int kesPictureTolerance = 8;

QRect kesAreaNearColour(const QImage &picture, const QColor &colour, const QRect &area)
{
    return kesAreaOfColour(picture, colour, area, kesPictureTolerance);
}

} // namespace

// Two pictures dropped together land as one import: two layers, the second
// 10 points right of and below the first, where the drop was.
TEST_F(KesTirraWindowTest, TwoPicturesDroppedFromTheFileManagerLandAsTwoLayersTenPointsApart)
{
    const QColor red(230, 30, 30), green(30, 160, 60);
    QStringList files;
    for (const auto &[name, colour] : {std::pair{"Red", red}, std::pair{"Green", green}}) {
        QImage picture(100, 50, QImage::Format_RGB32);
        picture.fill(colour);
        files << QDir(home.root()).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        ASSERT_TRUE(picture.save(files.back()));
    }
    const QString path = QDir(home.root()).filePath(QStringLiteral("Drop.tirra"));
    kesWriteDocument(path, kes_test_document::model({kes_test_document::scene("Scene 1", {}, cg::Rect(0, 0, 320, 568))}));
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage before = grab(window, QStringLiteral("drop-before"));
    const QRect scene = kesSceneOnScreen(before);
    ASSERT_FALSE(scene.isEmpty());
    const double zoom = scene.width() / 320.0;
    const std::optional<QRect> frame = desktop.windowGeometry(window);
    ASSERT_TRUE(frame.has_value());

    // The source at the screen's bottom right corner, clear of the scene.
    KesTestDesktopProgram source(desktop, home, QStringLiteral(KES_DRAG_SOURCE_PROBE), QStringList{QStringLiteral("1340"), QStringLiteral("800")} + files);
    const std::optional<QString> sourceWindow = source.waitForLine(QStringLiteral("shown "));
    ASSERT_TRUE(sourceWindow) << source.output().toStdString();
    ASSERT_TRUE(desktop.xdotool(kesMoveTo(*sourceWindow, QPoint(40, 40)) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(source.waitForLine(QStringLiteral("dragging"))) << source.output().toStdString();
    // Over the scene, moving a pixel at a time until the canvas takes the drop.
    const QPoint target = frame->topLeft() + scene.topLeft() + QPoint(60, 100);
    bool accepted = false;
    for (int step = 0; step < 40 && !accepted; ++step) {
        ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QString::number(target.x() + step % 2), QString::number(target.y())}));
        accepted = source.waitForLine(QStringLiteral("accepted"), 500).has_value();
    }
    ASSERT_TRUE(accepted) << source.output().toStdString() << tirra->output().toStdString();
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_EQ(source.waitForLine(QStringLiteral("dropped ")), QStringLiteral("1")) << source.output().toStdString();

    const QImage dropped = grabUntil(window, QStringLiteral("drop-two-pictures"), [&](const QImage &shown) {
        return !kesAreaNearColour(shown, green, scene).isEmpty() && !kesAreaNearColour(shown, red, scene).isEmpty();
    });
    const QRect first = kesAreaNearColour(dropped, red, scene);
    const QRect second = kesAreaNearColour(dropped, green, scene);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The second lies over the first: the first's visible part still spans its whole frame.
    EXPECT_NEAR(first.width(), 100 * zoom, 2);
    EXPECT_NEAR(first.height(), 50 * zoom, 2);
    EXPECT_NEAR(second.width(), 100 * zoom, 2);
    EXPECT_NEAR(second.height(), 50 * zoom, 2);
    EXPECT_NEAR(second.left() - first.left(), 10 * zoom, 1.5);
    EXPECT_NEAR(second.top() - first.top(), 10 * zoom, 1.5);
    // Both inside the scene, near the drop.
    EXPECT_TRUE(scene.contains(first));
    EXPECT_TRUE(scene.contains(second));
    EXPECT_TRUE(kesNearColour(dropped.pixelColor(first.topLeft() + QPoint(4, 4)), red, kesPictureTolerance));
    EXPECT_TRUE(kesNearColour(dropped.pixelColor(second.bottomRight() - QPoint(4, 4)), green, kesPictureTolerance));
    // No alert came, and the two are one step: one undo takes both away.
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), QStringList{window});
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QImage undone = grabUntil(window, QStringLiteral("drop-undone"), [&](const QImage &shown) {
        return kesAreaNearColour(shown, red, scene).isEmpty() && kesAreaNearColour(shown, green, scene).isEmpty();
    });
    EXPECT_TRUE(kesAreaNearColour(undone, red, scene).isEmpty());
    EXPECT_TRUE(kesAreaNearColour(undone, green, scene).isEmpty());
    EXPECT_TRUE(kesNearColour(undone.pixelColor(scene.center()), kesSceneGround));
}
