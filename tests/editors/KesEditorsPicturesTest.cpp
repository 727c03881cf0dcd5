// Pictures of the editors as they draw offscreen, in the value-editor
// popover over an owner window: the number and string editors, and the
// colour square with the hue and alpha sliders. Each picture is checked
// where it must show something (the dark frame, the square's corners, the
// hue strip) and written beside the build for people to look at.
#include "KesEditorsTestSupport.h"

#include "editors/KesBrightnessSaturationRampControl.h"
#include "editors/KesSliderAlpha.h"
#include "editors/KesSliderHue.h"
#include "editors/KesUniversalValueProviderEditor.h"

#include "editor/KesContext.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

QImage kesPopoverPicture(const KesValueProviderPtr &value, QWidget &owner)
{
    const auto popover = KesValueEditorPopover::valueEditorPopover();
    popover->setValueProvider(value, true, KesAttributeKind_Other, KesContext::emptyContext());
    popover->showRelativeToRect({40, 10, 20, 20}, &owner, KesRectEdge_MinY);
    QCoreApplication::processEvents();
    QImage picture = popover->popoverWindow()->grab().toImage();
    // On the owner's grey, as the screen would show it.
    QImage shown(picture.size(), QImage::Format_ARGB32);
    shown.fill(QColor(128, 128, 128));
    QPainter(&shown).drawImage(0, 0, picture);
    return shown;
}

void kesWrite(const QImage &picture, const char *name)
{
    EXPECT_TRUE(picture.save(QStringLiteral(KES_EDITORS_PICTURES "/%1.png").arg(QString::fromUtf8(name))));
}

} // namespace

TEST(KesEditorsPicturesTest, TheNumberAndStringEditorsInTheirPopover)
{
    KesStandInLayouts layouts;
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    struct Case {
        const char *name;
        KesValueProviderPtr value;
        QSize content;
    };
    const std::vector<Case> cases = {
        {"editors-number-popover", KesNumber::numberWithValue(42.5), QSize(96, 32)},
        {"editors-string-popover", KesString::stringWithValue(QStringLiteral("Hello, designer")), QSize(200, 80)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = kesPopoverPicture(c.value, owner);
        EXPECT_EQ(picture.size(), c.content + QSize(2 * KesPlatformPopover::kContentInset, 2 * KesPlatformPopover::kContentInset + KesPlatformPopover::kArrowLength));
        // Shown above the rectangle of a plain (flipped) owner: the dark frame on
        // top, the arrow below it, the owner's grey beside the arrow's tip.
        const QColor frame = picture.pixelColor(3, picture.height() / 2);
        EXPECT_LT(frame.lightness(), 70);
        EXPECT_EQ(picture.pixelColor(1, picture.height() - 2), QColor(128, 128, 128));
        EXPECT_LT(picture.pixelColor(picture.width() / 2, picture.height() - 4).lightness(), 70);
        kesWrite(picture, c.name);
    }
}

TEST(KesEditorsPicturesTest, TheColourSquareAndSliders)
{
    KesTestWidgetApplication();
    QWidget panel;
    panel.resize(280, 360);
    panel.setStyleSheet(QStringLiteral("background: #262628"));
    auto *square = new KesBrightnessSaturationRampControl(&panel);
    square->setGeometry(0, 0, 280, 280);
    square->setHue(0.08);
    square->setSaturation(0.75);
    square->setBrightness(0.6);
    auto *hue = new KesSliderHue(&panel);
    hue->setGeometry(0, 285, 280, 30);
    hue->setHue(0.08);
    auto *alpha = new KesSliderAlpha(&panel);
    alpha->setGeometry(0, 320, 280, 30);
    alpha->setColor(KesColor::colorWithHue(0.08, 0.75, 0.6, 1)->CGColor());
    alpha->setDoubleValue(0.7);
    panel.show();
    QCoreApplication::processEvents();
    const QImage picture = panel.grab().toImage();
    // The square: white at its top left, the pure hue at its top right, black along the bottom.
    const QColor topLeft = picture.pixelColor(14, 14), topRight = picture.pixelColor(265, 14), bottom = picture.pixelColor(140, 266);
    EXPECT_GT(topLeft.lightness(), 240);
    EXPECT_GT(topRight.red(), 240);
    EXPECT_LT(topRight.blue(), 20);
    EXPECT_LT(bottom.lightness(), 15);
    // The hue strip runs from red on the left to violet and back on the right.
    const QColor strip = picture.pixelColor(20, 300);
    EXPECT_GT(strip.red(), 200);
    kesWrite(picture, "editors-colour-square-and-sliders");
}
