// The toolbar panel in a real window on an X server of the test's own,
// compared with what the widgets render, checked at named points, and kept
// beside the build for people to look at.
#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesMath.h"

#include "KesTestImageComparison.h"
#include "KesTestPeer.h"
#include "KesToolbarPanel.h"
#include "KesWindowTestSupport.h"

#include <QtCore/QTemporaryDir>
#include <iostream>

namespace {

// How far the cell's pixels stand from the panel's grey, on average.
double kesCellContrast(const QImage &picture, int column)
{
    const QRect cell(2 + column * (kesToolbarPanelButtonWidth + 2), kesToolbarPanelButtonsTop, kesToolbarPanelButtonWidth, 32);
    double sum = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            sum += std::abs(c.red() - 60) + std::abs(c.green() - 60) + std::abs(c.blue() - 60);
        }
    return sum / (cell.width() * cell.height());
}

bool kesNear(QColor actual, const KesArtColorPtr &expected, int tolerance)
{
    const cg::RGBA e = expected->rgba();
    const QColor x = QColor::fromRgbF(e.r, e.g, e.b);
    return std::abs(actual.red() - x.red()) <= tolerance && std::abs(actual.green() - x.green()) <= tolerance &&
           std::abs(actual.blue() - x.blue()) <= tolerance;
}

} // namespace

TEST_F(KesToolbarTest, TheStripsAndButtonsOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_WINDOW_SCREENSHOT_PEER), {folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(kesToolbarPanelWidth, kesToolbarPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));

    // The same panel offscreen says where its parts are.
    const std::unique_ptr<QWidget> panel = kesMakeToolbarPanel();
    // Without their own meta-objects, the classes are told apart by dynamic_cast.
    std::vector<KesToolbarView *> strips;
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *strip = dynamic_cast<KesToolbarView *>(child)) strips.push_back(strip);
    ASSERT_EQ(strips.size(), 3u);
    for (KesToolbarView *strip : strips) {
        SCOPED_TRACE(strip->mode());
        const QRect r = strip->geometry();
        EXPECT_EQ(r.left(), int(KesRound(160 - r.width() * 0.5)));
        // Black inside the pill's left end, the panel's grey just outside it and at its rounded corner.
        EXPECT_EQ(screen.pixelColor(r.left() + 3, r.center().y()), QColor(0, 0, 0));
        EXPECT_EQ(screen.pixelColor(r.left() - 2, r.center().y()), QColor(60, 60, 60));
        EXPECT_EQ(screen.pixelColor(r.left(), r.top()), QColor(60, 60, 60));
        // The first editor button's face, in its main colour.
        for (KesMainButton *editor : {strip->animationButton(), strip->transitionButton(), strip->hookButton()}) {
            if (!editor->isEnabled()) continue;
            const QPoint face = strip->mapTo(panel.get(), editor->geometry().topLeft()) + QPoint(6, 16);
            EXPECT_TRUE(kesNear(screen.pixelColor(face), editor->mainColor(), 3)) << face.x() << "," << face.y();
        }
    }
    // The tool buttons: the current tool stands out, another tool's button
    // is faint, and a switch turned off shows as strongly as one turned on.
    const double viewing = kesCellContrast(screen, 0), current = kesCellContrast(screen, 1), other = kesCellContrast(screen, 2);
    EXPECT_GT(current, 10);
    EXPECT_NEAR(viewing, current, current * 0.05);
    EXPECT_LT(other, current * 0.6);
    EXPECT_GT(kesCellContrast(screen, 4), 10);
    EXPECT_GT(kesCellContrast(screen, 3), 10);

    const QString kept = QStringLiteral(KES_WINDOW_SCREENSHOTS) + QStringLiteral("/toolbar-screenshot.png");
    screen.save(kept);
    std::cout << "Toolbar screenshot: " << kept.toStdString() << "\n";
}
