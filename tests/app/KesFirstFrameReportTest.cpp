#include "app/KesFirstFrameReport.h"

#include "canvas/KesCanvasWidget.h"
#include "editor/KesCanvasRenderer.h"

#include "KesLoopbackHTTPServer.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QWindow>
#include <QtWidgets/QVBoxLayout>

#include <chrono>

namespace {

class KesPaintCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A GPU renderer whose frames the test completes.
class KesFrameTestRenderer final : public KesCanvasRenderer {
public:
    void setDrawSceneBorders(bool) override {}
    void setRenderingScale(double) override {}
    void setCameraTransform(const ca::Transform3D &) override {}
    void scheduleDisplayOfScenes(const KesSceneArray &, const KesContextPtr &) override {}
    void scheduleDisplayOfReusedScenes() override {}
    void scheduleClearDisplay() override {}
    void setHidden(bool) override {}
    void keepOnlyImageTexturesForKeys(const std::vector<QByteArray> &) override {}
    QImage newestFrame() const override { return m_frame; }
    void setFrameObserver(std::function<void()> observer) override { m_observer = std::move(observer); }
    // A frame with the renderer's stamps under their keys, or none.
    void completeFrame(const std::vector<std::pair<QString, QString>> &stamps = {})
    {
        m_frame = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
        m_frame.fill(Qt::white);
        for (const auto &[key, value] : stamps) m_frame.setText(key, value);
        if (m_observer) m_observer();
    }

private:
    QImage m_frame;
    std::function<void()> m_observer;
};

class KesFrameTestRendererFactory final : public KesCanvasRendererFactory {
public:
    std::shared_ptr<KesCanvasRenderer> makeCanvasRenderer() const override
    {
        auto renderer = std::make_shared<KesFrameTestRenderer>();
        made.push_back(renderer);
        return renderer;
    }
    mutable std::vector<std::shared_ptr<KesFrameTestRenderer>> made;
};

// A window as the document window holds its canvas, with a painted
// neighbour; the canvas draws its scenes with the layer renderer unless
// it is given the GPU renderer's.
struct KesFrameTestWindow {
    QWidget window;
    KesPaintCounter *neighbour = new KesPaintCounter(&window);
    KesCanvasWidget *canvas;
    KesFrameTestWindow(int x, bool gpu)
        : canvas(new KesCanvasWidget(KesEditorView::editorViewWithSize({400, 300}), &window))
    {
        if (!gpu) canvas->editorView()->setRenderer(0);
        neighbour->setFixedHeight(20);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(neighbour);
        layout->addWidget(canvas, 1);
        window.setGeometry(x, 40, 400, 300);
    }
};

// A report telling every frame, listening to the application, and a window
// whose canvas draws with a test renderer's frames.
struct KesFrameReportRig {
    KesFrameReportRig() { report.setReportsFrames(true); }
    ~KesFrameReportRig() { qApp->removeEventFilter(&report); }
    QStringList framesTold() const { return lines.filter(QRegularExpression(QStringLiteral("^canvas-frame"))); }

    bool application = (KesTestWidgetApplication(), true);
    std::shared_ptr<KesFrameTestRendererFactory> factory = std::make_shared<KesFrameTestRendererFactory>();
    KesInstalled<KesCanvasRendererFactory>::Override gpu{factory};
    QStringList lines;
    KesFirstFrameReport report{[this](const QString &line) { lines << line; }};
    bool listening = (qApp->installEventFilter(&report), true);
    KesFrameTestWindow window{300, true};
    std::shared_ptr<KesFrameTestRenderer> renderer = factory->made.back();
};

} // namespace

TEST(KesFirstFrameReport, NamesEachShownWindowOnceItsCanvasShowedItsScenes)
{
    KesTestWidgetApplication();
    const auto factory = std::make_shared<KesFrameTestRendererFactory>();
    const KesInstalled<KesCanvasRendererFactory>::Override gpu(factory);
    QStringList lines;
    KesFirstFrameReport report([&](const QString &line) { lines << line; });
    qApp->installEventFilter(&report);
    const auto lineOf = [](QWidget &window) { return QStringLiteral("first-frame %1").arg(quint64(window.winId())); };

    // A window without a canvas paints first and is not named.
    QWidget plainWindow;
    auto *plain = new KesPaintCounter(&plainWindow);
    plainWindow.setGeometry(0, 0, 200, 100);
    plain->setGeometry(0, 0, 200, 100);
    plainWindow.show();
    ASSERT_TRUE(KesSpinUntil([&] { return plain->paints > 0; }));
    // The layer renderer paints the scenes with the canvas: named at once.
    KesFrameTestWindow layers(100, false);
    layers.window.show();
    ASSERT_TRUE(KesSpinUntil([&] { return !lines.isEmpty(); }));
    EXPECT_EQ(lines, QStringList{lineOf(layers.window)});
    // Watching takes no event away from anyone.
    EXPECT_GT(layers.neighbour->paints, 0);

    // The GPU renderer's canvas paints before its first frame is done: the
    // window is named once the frame is there, and only then.
    KesFrameTestWindow gpuWindow(200, true);
    ASSERT_FALSE(factory->made.empty());
    const std::shared_ptr<KesFrameTestRenderer> renderer = factory->made.back();
    gpuWindow.window.show();
    ASSERT_TRUE(KesSpinUntil([&] { return gpuWindow.neighbour->paints > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(lines.size(), 1);
    renderer->completeFrame();
    ASSERT_TRUE(KesSpinUntil([&] { return lines.size() == 2; }));
    EXPECT_EQ(lines.back(), lineOf(gpuWindow.window));

    // Later paints say nothing more.
    const int before = layers.neighbour->paints;
    layers.window.update();
    renderer->completeFrame();
    ASSERT_TRUE(KesSpinUntil([&] { return layers.neighbour->paints > before; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(lines.size(), 2);
    qApp->removeEventFilter(&report);
}

TEST(KesFirstFrameReport, IsInstalledOnlyWhenTheEnvironmentAsks)
{
    KesTestWidgetApplication();
    const QByteArray kept = qgetenv(KesFirstFrameReport::kEnvironmentVariable);
    struct Case {
        const char *name;
        const char *value; // nullptr: not set
        bool installs;
    };
    for (const Case &c : {Case{"not set", nullptr, false}, Case{"empty", "", false}, Case{"zero", "0", false}, Case{"one", "1", true},
                          Case{"yes", "yes", true}}) {
        SCOPED_TRACE(c.name);
        if (c.value)
            qputenv(KesFirstFrameReport::kEnvironmentVariable, c.value);
        else
            qunsetenv(KesFirstFrameReport::kEnvironmentVariable);
        std::unique_ptr<KesFirstFrameReport> installed(KesFirstFrameReport::installIfAsked());
        EXPECT_EQ(installed != nullptr, c.installs);
        if (installed) {
            EXPECT_EQ(installed->parent(), qApp);
        }
    }
    if (kept.isNull())
        qunsetenv(KesFirstFrameReport::kEnvironmentVariable);
    else
        qputenv(KesFirstFrameReport::kEnvironmentVariable, kept);
}

// With frames reported, each new frame a canvas paints is told twice: when
// it was painted beside when its rendering began, and its way there, the
// renderer's stamps first (0 where it gave none).
TEST(KesFirstFrameReport, EveryNewFrameOfACanvasIsToldWithItsStages)
{
    KesFrameReportRig rig;
    KesFrameTestWindow &window = rig.window;
    const std::shared_ptr<KesFrameTestRenderer> &renderer = rig.renderer;
    window.window.show();
    const auto framesTold = [&] { return rig.framesTold(); };
    struct Case {
        std::vector<std::pair<QString, QString>> stamps;
        QString began, stages; // the stages' first four fields
    };
    for (const Case &c : {Case{{{QStringLiteral("OrvoFrameBegan"), QStringLiteral("100")},
                                {QStringLiteral("OrvoFrameSubmitted"), QStringLiteral("200")},
                                {QStringLiteral("OrvoFrameCompleted"), QStringLiteral("300")},
                                {QStringLiteral("OrvoFrameReadBack"), QStringLiteral("400")}},
                               QStringLiteral("100"),
                               QStringLiteral("100 200 300 400")},
                          Case{{{QStringLiteral("OrvoFrameBegan"), QStringLiteral("500")}}, QStringLiteral("500"), QStringLiteral("500 0 0 0")}}) {
        SCOPED_TRACE(qPrintable(c.stages));
        const qsizetype before = framesTold().size();
        renderer->completeFrame(c.stamps);
        ASSERT_TRUE(KesSpinUntil([&] { return framesTold().size() == before + 2; }));
        const QStringList frame = framesTold().mid(before);
        const QStringList told = frame[0].split(QLatin1Char(' ')), stages = frame[1].split(QLatin1Char(' '));
        ASSERT_EQ(told.size(), 3);
        EXPECT_EQ(told[0], QStringLiteral("canvas-frame"));
        EXPECT_EQ(told[2], c.began);
        ASSERT_EQ(stages.size(), 7);
        EXPECT_EQ(stages[0], QStringLiteral("canvas-frame-stages"));
        EXPECT_EQ(stages.mid(1, 4).join(QLatin1Char(' ')), c.stages);
        // The paint began before it was done, and that is when it was told painted.
        EXPECT_LE(stages[5].toLongLong(), stages[6].toLongLong());
        EXPECT_EQ(stages[6], told[1]);
    }
}

// A frame painted in a window's update is told painted as soon as the
// application has handled the update (the repaint and its flush), not at the
// event loop's next turn, which may first run a drag's next move; and told
// once.
TEST(KesFirstFrameReport, AFrameIsToldPaintedOnceItsWindowsUpdateIsDone)
{
    KesFrameReportRig rig;
    KesFrameTestWindow &window = rig.window;
    const std::shared_ptr<KesFrameTestRenderer> &renderer = rig.renderer;
    window.window.show();
    ASSERT_TRUE(KesSpinUntil([&] { return window.window.windowHandle() && window.window.windowHandle()->isExposed(); }));
    const auto framesTold = [&] { return rig.framesTold(); };
    renderer->completeFrame({{QStringLiteral("OrvoFrameBegan"), QStringLiteral("100")}});
    window.canvas->repaint();
    EXPECT_TRUE(framesTold().isEmpty()); // painted, its window's update not yet done
    const qint64 beforeDone = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    KesFirstFrameReport::windowUpdateDone();
    ASSERT_EQ(framesTold().size(), 2);
    const QStringList stages = framesTold()[1].split(QLatin1Char(' '));
    ASSERT_EQ(stages.size(), 7);
    EXPECT_LE(stages[5].toLongLong(), beforeDone);
    EXPECT_GE(stages[6].toLongLong(), beforeDone);
    // The loop's next turns tell it no second time.
    KesSpinUntil([] { return false; }, 50);
    EXPECT_EQ(framesTold().size(), 2);
}
