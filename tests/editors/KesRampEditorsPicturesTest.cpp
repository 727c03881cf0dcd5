// Pictures of the gradient and easing editors and the hue ramps as they draw
// offscreen: the gradient editor's ramp over the checkerboard with three
// stops (the middle one selected and translucent), the puff's middle frame
// and the disappearing-item cursor, the curve view with a custom curve's
// first handle hovered and with a spring's period line, and the triangle
// inside the ring at hue 0.25. Each is checked where it must show
// something and written beside the build for people to look at.
#include "KesEditorsTestSupport.h"

#include "editors/KesCircularColorRampView.h"
#include "editors/KesGradientEditorController.h"
#include "editors/KesPoofWindow.h"
#include "editors/KesTimingFunctionCurveView.h"
#include "editors/KesTriangleColorRampView.h"

#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Spring.h"
#include "artwork/KesArtSheetCursors.h"
#include "artwork/KesInspectorArtSheet.h"
#include "editor/KesContext.h"
#include "platform/imageio/CGImage.h"
#include "values/KesGradient.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

void kesWriteRampPicture(const QImage &picture, const char *name)
{
    EXPECT_TRUE(picture.save(QStringLiteral(KES_EDITORS_PICTURES "/%1.png").arg(QString::fromUtf8(name))));
}

bool kesRampNear(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance;
}

int kesRampCountNear(const QImage &picture, QRect area, QColor colour, int tolerance)
{
    int count = 0;
    area &= picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += kesRampNear(picture.pixelColor(x, y), colour, tolerance);
    return count;
}

QColor kesQColor(const KesArtColorPtr &colour)
{
    const cg::RGBA c = colour->rgba();
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
}

// On a grey ground, as the popover's dark frame would not be.
QImage kesOnGround(const QImage &picture, QColor ground = QColor(60, 60, 64))
{
    QImage shown(picture.size(), QImage::Format_ARGB32);
    shown.setDevicePixelRatio(picture.devicePixelRatio());
    shown.fill(ground);
    QPainter(&shown).drawImage(0, 0, picture);
    return shown;
}

} // namespace

TEST(KesRampEditorsPicturesTest, TheGradientRampOverTheCheckerboardWithItsStops)
{
    KesStandInLayouts layouts;
    const auto editor = KesGradientEditorController::make();
    const KesGradientPtr gradient = KesGradient::gradientWithColors(
        KesColorArray{KesColor::colorWithHue(0, 1, 1, 1), KesColor::colorWithHue(0.33, 1, 0.8, 0.35), KesColor::colorWithHue(0.62, 1, 1, 1)},
        std::vector<double>{0, 0.5, 1});
    editor->setValueProvider(gradient, KesContext::emptyContext()->replacingSettings(
                                           KesContext::emptyContext()->settings()->replacingSelectedGradientStop(1)));
    QWidget window;
    editor->view()->setParent(&window);
    window.resize(editor->view()->size());
    window.show();
    QCoreApplication::processEvents();
    const QImage whole = kesOnGround(editor->view()->grab().toImage());
    kesWriteRampPicture(whole, "editors-gradient-editor");

    KesGradientRampView *ramp = editor->gradientRamp()->view();
    const QImage picture = kesOnGround(ramp->grab().toImage());
    kesWriteRampPicture(picture.scaled(picture.size() * 3), "editors-gradient-ramp-x3");
    // The bar (y 0 … 10 up from the bottom: Qt rows 30 … 40) between the
    // stops: opaque red at the left end, checkerboard under the translucent
    // green in the middle (light and dark squares), blue at the right.
    const int barTop = ramp->height() - 10;
    EXPECT_GT(kesRampCountNear(picture, QRect(16, barTop + 2, 30, 6), QColor(255, 0, 0), 60), 20) << "the red end";
    EXPECT_GT(kesRampCountNear(picture, QRect(150, barTop + 2, 30, 6), QColor(0, 110, 255), 80), 20) << "the blue end";
    QSet<QRgb> middle;
    for (int x = 110; x < 125; ++x)
        for (int y = barTop + 1; y < barTop + 9; ++y) middle.insert(picture.pixel(x, y));
    EXPECT_GT(middle.size(), 3) << "the checkerboard through the translucent stop";
    // Three stops over the bar, one pressed.
    EXPECT_EQ(editor->gradientRamp()->stops().size(), 3u);
    EXPECT_TRUE(editor->gradientRamp()->stops()[1]->isSelected());
}

TEST(KesRampEditorsPicturesTest, ThePuffsMiddleFrameAndTheDisappearingItemCursor)
{
    KesStandInLayouts layouts;
    const QImage puff = kesOnGround(KesPoofWindow::pictureAtPhase({27, 40}, 0.5, 2), QColor(40, 120, 200));
    kesWriteRampPicture(puff, "editors-puff-middle-frame");
    EXPECT_EQ(puff.size(), QSize(108, 160));
    EXPECT_GT(kesRampCountNear(puff, puff.rect(), QColor(200, 200, 200), 60), 2000) << "the light cloud";
    EXPECT_GT(kesRampCountNear(puff, puff.rect(), QColor(40, 120, 200), 6), 2000) << "the ground round it";

    const cg::ImagePtr cursor = KesArtSheetCursors::imageOfDisappearingItemCursor()->bitmapForScale(4);
    const QImage shown = kesOnGround(cursor->qImage(), QColor(150, 150, 150));
    kesWriteRampPicture(shown, "editors-disappearing-item-cursor-x4");
    EXPECT_EQ(shown.size(), QSize(112, 112));
    EXPECT_GT(kesRampCountNear(shown, shown.rect(), QColor(0, 0, 0), 30), 300) << "the arrow's and the balls' black";
    EXPECT_GT(kesRampCountNear(shown, QRect(48, 40, 60, 60), QColor(255, 255, 255), 20), 400) << "the white puff at lower right";
}

TEST(KesRampEditorsPicturesTest, TheCurveViewWithAHoveredHandleAndWithASpringsPeriodLine)
{
    KesStandInLayouts layouts;
    QWidget window;
    window.resize(300, 200);
    auto *curve = new KesTimingFunctionCurveView(&window);
    curve->setGeometry(0, 0, 106, 106);
    window.show();
    const QColor accent = kesQColor(KesInspectorArtSheet::accentColor());

    curve->setTimingFunction(KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.25, 0.1}, {0.25, 1}));
    curve->setDuration(2);
    curve->setMouseOverHandle1(true);
    const QImage custom = kesOnGround(curve->grab().toImage());
    kesWriteRampPicture(custom.scaled(custom.size() * 3), "editors-curve-custom-hovered-x3");
    // The first handle (unit 0.25, 0.1 at (28, 13) up, Qt row 93) in the accent colour, the second white.
    EXPECT_GT(kesRampCountNear(custom, QRect(26, 91, 5, 5), accent, 40), 8);
    EXPECT_GT(kesRampCountNear(custom, QRect(26, 1, 5, 5), QColor(255, 255, 255), 30), 8);
    EXPECT_GT(kesRampCountNear(custom, custom.rect(), accent, 40), 150) << "the curve";

    curve->setMouseOverHandle1(false);
    curve->setTimingFunction(KesTimingFunction_Spring::timingFunctionWithPeriod(0.5));
    curve->setDuration(2);
    const QImage spring = kesOnGround(curve->grab().toImage());
    kesWriteRampPicture(spring.scaled(spring.size() * 3), "editors-curve-spring-x3");
    // The white period line at x 27 … 28 over the whole height.
    EXPECT_EQ(kesRampCountNear(spring, QRect(27, 0, 2, 106), QColor(255, 255, 255), 10), 2 * 106);
    EXPECT_GT(kesRampCountNear(spring, spring.rect(), accent, 40), 150) << "the spring's curve";
}

TEST(KesRampEditorsPicturesTest, TheTriangleInsideTheRingPointsItsHueCornerAtTheKnob)
{
    KesStandInLayouts layouts;
    QWidget window;
    window.resize(220, 220);
    auto *ring = new KesCircularColorRampView(&window);
    ring->setGeometry(10, 10, 200, 200);
    auto *triangle = new KesTriangleColorRampView({200, 200}, &window);
    triangle->move(10, 10);
    ring->setHue(0.25);
    triangle->setHue(0.25);
    triangle->setSaturation(0.7);
    triangle->setBrightness(0.8);
    window.show();
    QCoreApplication::processEvents();
    const QImage picture = kesOnGround(window.grab().toImage());
    kesWriteRampPicture(picture, "editors-triangle-in-ring");
    // Hue 0.25 is a yellowish green (chartreuse): the triangle's corner sits
    // at the right, beside the ring's knob, and the ring shows red at its top.
    const QColor chartreuse = QColor::fromHsvF(0.25f, 1, 1);
    EXPECT_GT(kesRampCountNear(picture, QRect(10 + 100 + 60, 10 + 100 - 6, 10, 12), chartreuse, 70), 20) << "the hue corner at the right";
    EXPECT_GT(kesRampCountNear(picture, QRect(10 + 95, 10 + 6, 10, 8), QColor(255, 0, 0), 70), 20) << "red at the ring's top";
    // Turned a quarter clockwise, white (b) lies at the lower left and black (c) at the upper left.
    EXPECT_GT(kesRampCountNear(picture, QRect(76, 156, 10, 10), QColor(255, 255, 255), 60), 10) << "the white corner";
    EXPECT_GT(kesRampCountNear(picture, QRect(76, 54, 10, 10), QColor(0, 0, 0), 40), 10) << "the black corner";
}
