// Documents of heavy effects in the real tirra on a desktop of the test's
// own (KesTestDesktop): many blurred layers, a background blur of a million
// points and a gradient of 10,000 stops, each opened to its first frame,
// edited once (a click and Select All, then one step of the arrow
// key), undone and redone, every step answered within ten seconds: the File
// menu opens on a click on its title.
#include "KesTirraWindowFixture.h"

#include "styles/KesBlur.h"
#include "styles/KesPaintGradient.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

namespace {


// A case's document, and a point of its scene where a layer takes a click.
// The frosted layer's fill is translucent, so that the blur behind it shows.
struct KesEffectCase {
    const char *name;
    KesModelPtr model;
    QPoint layer;
};

// Layer names are unique within a scene.
KesLayerPtr kesEffectRectangle(const QString &name, double x, double y, double w, double h)
{
    return kes_test_document::layer(KesLayerKind_Rectangle, name.toUtf8().constData(), {{"left", x}, {"top", y}, {"width", w}, {"height", h}});
}

// A gradient round the hue circle, its stops evenly placed.
KesGradientPtr kesEffectHueRamp(int stops)
{
    KesColorArray colors;
    std::vector<double> locations;
    for (int i = 0; i < stops; ++i) {
        colors.push_back(KesColor::colorWithHue(double(i) / stops, 1, 1, 1));
        locations.push_back(double(i) / (stops - 1));
    }
    return KesGradient::gradientWithColors(colors, locations);
}

std::vector<KesEffectCase> kesEffectCases()
{
    using namespace kes_test_document;
    const auto inScene = [](KesLayerArray layers) { return model({scene("Scene 1", std::move(layers), cg::Rect(0, 0, 300, 300))}); };
    std::vector<KesEffectCase> cases;
    {
        KesLayerArray layers;
        for (int i = 0; i < 500; ++i)
            layers.push_back(kesEffectRectangle(QStringLiteral("Blurred %1").arg(i), 4 + (i % 25) * 11.8, 4 + (i / 25) * 14.5, 9, 9)->replacingBlur(KesBlur::blurWithKind(KesBlurKind_Layer, 10)));
        cases.push_back({"500 blurred layers", inScene(layers), QPoint(150, 152)});
    }
    cases.push_back({"background blur 1e6", inScene({kesRedBox(), kesEffectRectangle(QStringLiteral("Frosted"), 20, 20, 260, 260)
                                                          ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(1, 1, 1, 0.3), KesAttributeFillPrefix), true, KesAttributeFillPrefix))
                                                          ->replacingBlur(KesBlur::blurWithKind(KesBlurKind_Background, 1e6))}),
                     QPoint(150, 150)});
    {
        const KesPaintPtr ramp = KesPaintGradientAxial::paintGradientAxialWithGradient(kesEffectHueRamp(10000), KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.5),
                                                                                       KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5), KesAttributeFillPrefix);
        cases.push_back({"gradient of 10000 stops", inScene({kesEffectRectangle(QStringLiteral("Ramp"), 20, 20, 260, 260)->replacingFill(KesFill::fillWithPaint(ramp, true, KesAttributeFillPrefix))}),
                         QPoint(150, 150)});
    }
    return cases;
}

} // namespace

TEST_F(KesTirraWindowTest, DocumentsOfHeavyEffectsAnswerAnEditUndoAndRedo)
{
    int index = 0;
    for (const KesEffectCase &c : kesEffectCases()) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(home.root()).filePath(QStringLiteral("Effects %1.tirra").arg(index));
        const QString pictures = QStringLiteral("effects-%1-").arg(index++);
        kesWriteDocument(path, c.model);
        if (HasFatalFailure()) return;
        const auto tirra = launch({path});
        const std::optional<QString> first = tirra->waitForLine(QStringLiteral("first-frame "), kesHeavyAnswerMilliseconds);
        ASSERT_TRUE(first.has_value()) << "no first frame within ten seconds\n" << tirra->output().toStdString();
        const QString window = *first;
        // The 300-point scene lies in the middle of the canvas at 100 %.
        const QRect canvas = kesCanvasArea(grab(window, pictures + QStringLiteral("opened")));
        ASSERT_GT(canvas.width(), 400);
        const QPoint layer = canvas.center() - QPoint(150, 150) + c.layer;
        // A step is answered once the File menu opens on a click on its
        // title: the program has handled the step and drawn its frame.
        const auto answers = [&](const QString &step) {
            QElapsedTimer guard;
            guard.start();
            ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(16, 8))));
            EXPECT_FALSE(kesNextWindowOf(desktop, tirra->pid(), {window}).isEmpty()) << step.toStdString();
            EXPECT_LT(guard.elapsed(), kesHeavyAnswerMilliseconds) << step.toStdString() << " answered late";
            ASSERT_TRUE(kesEscapeBackTo(desktop, tirra->pid(), {window}));
            grab(window, pictures + step);
        };
        const auto edited = [&] {
            QElapsedTimer guard;
            guard.start();
            while (!desktop.windowName(window).contains(QLatin1Char('*')) && guard.elapsed() < kesHeavyAnswerMilliseconds) QThread::msleep(20);
            return desktop.windowName(window).contains(QLatin1Char('*'));
        };

        ASSERT_TRUE(desktop.focusWindow(window));
        // The layer selected with a click, then the pointer on the empty
        // layer list, away from the layers.
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, layer)));
        // The click lands on the scene's centre: it selects the scene
        // (nothing is selected when they open), and the vanishing-point
        // handle of the scene, edited with no layer selected, sits there
        // and takes the press before the layer selection; Select All then
        // takes the layers, so the arrow key moves layers whatever the
        // click chose.
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
        answers(QStringLiteral("selected"));
        ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("60"), QStringLiteral("600")}));
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Right")));
        EXPECT_TRUE(edited()) << "the move made no change within ten seconds";
        answers(QStringLiteral("edited"));
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
        answers(QStringLiteral("undone"));
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+z")));
        answers(QStringLiteral("redone"));
        if (HasFatalFailure()) return;
    }
}
