#include "app/KesFirstFrameReport.h"

#include "canvas/KesCanvasWidget.h"

#include "KesLoopbackHTTPServer.h"
#include "KesTestWidgetApplication.h"

#include <QtWidgets/QVBoxLayout>

namespace {

class KesPaintCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A window as the document window holds its canvas, with a painted neighbour.
struct KesFrameTestWindow {
    QWidget window;
    KesPaintCounter *neighbour = new KesPaintCounter(&window);
    KesCanvasWidget *canvas = new KesCanvasWidget(nullptr, &window);
    explicit KesFrameTestWindow(int x)
    {
        neighbour->setFixedHeight(20);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(neighbour);
        layout->addWidget(canvas, 1);
        window.setGeometry(x, 40, 400, 300);
    }
};

} // namespace

TEST(KesFirstFrameReport, NamesEachShownWindowOnceItsCanvasPainted)
{
    KesTestWidgetApplication();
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
    KesFrameTestWindow document(100);
    document.window.show();
    ASSERT_TRUE(KesSpinUntil([&] { return !lines.isEmpty(); }));
    EXPECT_EQ(lines, QStringList{lineOf(document.window)});
    // Watching takes no event away from anyone.
    EXPECT_GT(document.neighbour->paints, 0);

    // A later window is named in its turn; later paints say nothing more.
    KesFrameTestWindow second(200);
    second.window.show();
    ASSERT_TRUE(KesSpinUntil([&] { return lines.size() == 2; }));
    EXPECT_EQ(lines.back(), lineOf(second.window));
    const int before = document.neighbour->paints;
    document.window.update();
    ASSERT_TRUE(KesSpinUntil([&] { return document.neighbour->paints > before; }));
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
