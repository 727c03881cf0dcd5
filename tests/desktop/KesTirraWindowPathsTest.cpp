// The real tirra with documents holding one path of many points (a star of
// 10,000 points, self-crossing paths of 2,000 and 10,000 points, drawn by
// the GPU renderer): each opens to its first frame showing the shape and
// answers the quit key within ten seconds, and takes a quick drag of the
// shape, which it shows moved.
#include "KesTirraWindowFixture.h"

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "paths/KesPath.h"
#include "platform/geometry/CGPath.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {

// The shape's square in the scene's coordinates, above the scene's middle
// (where the fixture finds the scene by its white ground), before and after
// the drag.
inline constexpr QRectF kesPathsFrame(60, 30, 200, 200);

KesFillPtr kesPathsRedFill()
{
    return KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(1, 0, 0, 1), KesAttributeFillPrefix), true,
                                  KesAttributeFillPrefix);
}

KesLayerPtr kesPathsStar(unsigned long points)
{
    const auto number = [](double v) { return KesNumber::numberWithValue(v); };
    return kes_test_document::layer(KesLayerKind_Star, "Star")
        ->replacingGeometry(KesGeometryFactories::geometryStar(number(kesPathsFrame.left()), number(kesPathsFrame.top()), number(kesPathsFrame.width()),
                                                               number(kesPathsFrame.height()), points, 0.5))
        ->replacingFill(kesPathsRedFill());
}

// A closed path through points spread over the square at random (a fixed
// seed), crossing itself at nearly every segment.
KesLayerPtr kesPathsSelfCrossing(int points)
{
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    };
    cg::MutablePath path;
    for (int i = 0; i < points; ++i) {
        const cg::Point p(next() * kesPathsFrame.width(), next() * kesPathsFrame.height());
        if (i == 0) path.moveTo(p);
        else path.lineTo(p);
    }
    path.closeSubpath();
    using namespace kes_test_document;
    return layer(KesLayerKind_Bezier, "Crossing",
                 {{"left", kesPathsFrame.left()}, {"top", kesPathsFrame.top()}, {"width", kesPathsFrame.width()}, {"height", kesPathsFrame.height()}})
        ->changingAttributes(changes({{"path", KesPath::pathFromCGPath(path.copy())}}))
        ->replacingFill(kesPathsRedFill());
}

inline const QColor kesPathsRed(255, 0, 0);

// The smallest rectangle holding every pixel of the area that is not the
// scene's white ground (a star's fading tips included).
QRect kesPathsInk(const QImage &shown, const QRect &area)
{
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) >= 247) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

TEST_F(KesTirraWindowTest, DocumentsOfManyPointPathsOpenTakeADragAndAnswer)
{
    struct Case {
        QString name;
        KesLayerPtr shape;
        bool red;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("star of 10,000 points"), kesPathsStar(10000), true},
        {QStringLiteral("self-crossing path of 2,000 points, no stroke"),
         kesPathsSelfCrossing(2000)->changingAttributes(kes_test_document::changes({{"stroke_isVisible", ns::Number::numberWithBool(false)}})), true},
        {QStringLiteral("self-crossing path of 10,000 points and its stroke"), kesPathsSelfCrossing(10000), false},
    };
    constexpr int answerMilliseconds = kesHeavyAnswerMilliseconds;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString name = QStringLiteral("many-points-%1").arg(index++);
        const QString path = QDir(home.root()).filePath(name + QStringLiteral(".tirra"));
        kesWriteDocument(path, kes_test_document::model({kes_test_document::scene("Scene 1", {c.shape}, cg::Rect(0, 0, 320, 568))}));
        if (HasFatalFailure()) return;
        const auto tirra = launch({path});
        const std::optional<QString> first = tirra->waitForLine(QStringLiteral("first-frame "), answerMilliseconds);
        ASSERT_TRUE(first.has_value()) << tirra->output().toStdString();
        const QString window = *first;

        // The shape shows in the scene: ink over its square (a stroke's
        // miters reach a little past it), red across it (the 10,000-point
        // path's own stroke darkens it all).
        QImage shown = grab(window, name + QStringLiteral("-opened"));
        const QRect scene = kesSceneOnScreen(shown);
        ASSERT_FALSE(scene.isEmpty());
        const double zoom = scene.width() / 320.0;
        const QRect inside = scene.adjusted(2, 2, -2, -2);
        const QRect before = kesPathsInk(shown, inside);
        ASSERT_FALSE(before.isEmpty()) << "nothing drawn in the scene";
        EXPECT_NEAR(before.left(), scene.left() + kesPathsFrame.left() * zoom, 12 * zoom);
        EXPECT_NEAR(before.bottom(), scene.top() + kesPathsFrame.bottom() * zoom, 12 * zoom);
        if (c.red) {
            EXPECT_GT(kesAreaOfColour(shown, kesPathsRed, before).width(), before.width() / 2) << "the fill's red";
        }

        // A drag of the shape from its middle, 40 points right and 30 down.
        // Selected, it shows its frame and handles, a few pixels around it.
        const QPoint from = before.center();
        const QPoint to = from + QPoint(int(40 * zoom), int(30 * zoom));
        const auto at = [&](QPoint p) { return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())}; };
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(at(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + at((from + to) / 2) + at(to) +
                                    QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
        // The program takes every event of the drag, however late it
        // handles the press (the whole drag may be queued by then), but on a
        // loaded machine the move of a stroked 10,000-point path takes longer
        // than the answer bound to show: the picture is read until it shows
        // the move, within the desktop's guard. How fast it shows is the
        // many-point paths benchmark's measure.
        QElapsedTimer guard;
        guard.start();
        QRect after;
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds) {
            shown = grab(window, name + QStringLiteral("-dragged"));
            after = kesPathsInk(shown, inside);
            if (!after.isEmpty() && after.left() - before.left() > 20 * zoom) break;
            QThread::msleep(100);
        }
        EXPECT_NEAR(after.left() - before.left(), 40 * zoom, 8 * zoom) << "the shape did not show moved";
        EXPECT_NEAR(after.bottom() - before.bottom(), 30 * zoom, 8 * zoom);

        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
        const int exitCode = tirra->waitForExit(answerMilliseconds);
        if (exitCode == -1) {
            // Still running: it answered if it asks whether to save the drag.
            const QStringList windows = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}, answerMilliseconds);
            EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
            EXPECT_GE(windows.size(), 2) << tirra->output().toStdString();
            if (windows.size() < 2) grab(window, name + QStringLiteral("-not-answering"));
        } else {
            EXPECT_EQ(exitCode, 0) << tirra->output().toStdString();
        }
    }
}
