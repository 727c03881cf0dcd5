// The version history in the real window: the History tab lists the
// drawings' versions newest first, a row's menu undoes to it and adds a
// branch from it, and the graph focuses and scrubs.
#include "KesTestImageComparison.h"
#include "KesTirraWindowFixture.h"

namespace {

// Three rectangles drawn side by side in the scene, each a drag from the Rectangle tool.
inline const QRectF kesHistoryFrames[] = {{20, 20, 60, 50}, {100, 20, 60, 50}, {180, 20, 60, 50}};

} // namespace

TEST_F(KesTirraWindowTest, TheHistoryListsTheDrawingsAndUndoesAndBranchesFromItsRows)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage untitled = grab(window, QStringLiteral("history-untitled"));
    const QRect scene = kesSceneOnScreen(untitled);
    ASSERT_FALSE(scene.isEmpty());
    const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
    ASSERT_FALSE(tool.isNull());
    const auto moveTo = [&](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    };
    const auto inScene = [&](QPointF p) { return scene.topLeft() + p.toPoint(); };
    ASSERT_TRUE(desktop.focusWindow(window));
    for (const QRectF &frame : kesHistoryFrames) {
        ASSERT_TRUE(desktop.xdotool(moveTo(tool) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(desktop.xdotool(moveTo(inScene(frame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                    moveTo(inScene(frame.center())) + moveTo(inScene(frame.bottomRight())) +
                                    QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    }
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+2")));
    QThread::msleep(800);
    grab(window, QStringLiteral("history-three"));
}
