// A drag of a card in the real window: the application opens the renderer
// benchmarks' card scene (bench/support) of 1,000 or 10,000 layers, saved
// with its scene edited and one card selected, on an X server of the
// benchmark's own with the CPU device (lavapipe); the benchmark presses on
// the card nearest the canvas's centre (which the press selects) and moves
// the pointer through XTest (libXtst, the X
// server's test extension, loaded at run time), one move every 1/60 s as a
// hand on a 60 Hz screen does, then releases.
//
// What is timed, from the lines the application writes when asked
// (TIRRA_REPORT_FRAMES, see src/app/KesFirstFrameReport.h), on the
// monotonic clock both processes share: for each move, from the moment it
// was sent to the paint of the first frame whose rendering began after the
// canvas had received the move (or a later one). Each iteration is one
// gesture of 60 moves after 5 untimed ones; its time is the median step,
// and the counters give the median, the 90th percentile, the first step of
// the gesture and the new frames painted per move sent (1 when every move
// at 60 Hz gets a frame of its own).
//
// Where a step's time goes, from the application's "canvas-frame-stages"
// lines: delivered_ms (the move's way to the application), waited_ms (from
// there to its frame's beginning), encoded_ms, gpu_ms (lavapipe with the
// readback), taken_ms (from the GPU's end to the main thread's taking the
// picture), to_paint_ms and painted_ms (the canvas's paint with its
// flush), medians over the timed moves and their frames.
//
// With TIRRA_BENCH_DRAG_PAINTS=1 the application also reports every paint of
// a widget but the canvas, and the benchmark writes on standard error, for
// each kind of widget (its classes and its parents'), the paints it received
// per new frame of the canvas during the timed moves: the widgets a step
// paints though nothing they show changed.
//
// TIRRA_BENCH_FRAMES_IN_FLIGHT=N is handed to the application: the canvas
// then waits for its frames in flight when N are (0: it bounds none), so
// bounds can be compared in one build.
//
// BM_DragWithTheTimelineOpen drags with the animation editor open, as a
// designer animating works: after the first frame the benchmark opens it
// with its keys (Ctrl+Alt+A, which also turns recording on, so every move
// records the card's position at the playhead, 0 s: one keyframe per moved
// attribute, whose value the timeline shows), and with the second argument
// 0 turns recording off again (Ctrl+Shift+R: the moves then only move the
// card, as in the scenes editor, with the timeline open beside them). The
// timeline takes its height from the canvas, which keeps its centre: the
// benchmark reads the canvas's new height from a picture of the window and
// checks that the card lies under the pointer before it presses.
//
// TIRRA_BENCH_TIRRA=<program> runs another build's application (main's, for
// a before and after with this benchmark's own cases).
#include "KesBenchCoreMain.h"
#include "KesBenchCardScene.h"
#include "KesBenchEditSteps.h"
#include "KesTestDesktop.h"

#include "artwork/KesArtSheetEditor.h"

#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "storage/KesRepository.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <dlfcn.h>
#include <thread>

namespace {

constexpr int kDragWindowMoves = 60, kDragWindowWarmMoves = 5;
constexpr int kDragWindowCard = kKesBenchCardsPerRow * ((1080 - 2) / int(kKesBenchCardHeight)) / 2;
// The middle card of those in view, or of all when that comes first.
int dragWindowCardOf(int cards) { return std::min(kDragWindowCard, cards / 2); }

std::int64_t dragWindowNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The few calls of Xlib and the test extension the benchmark makes, looked
// up at run time (the machine has the libraries, not their headers).
class DragWindowXTest {
public:
    explicit DragWindowXTest(const QString &display)
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst) return;
        m_open = reinterpret_cast<Open>(dlsym(m_x11, "XOpenDisplay"));
        m_close = reinterpret_cast<Close>(dlsym(m_x11, "XCloseDisplay"));
        m_flush = reinterpret_cast<Flush>(dlsym(m_x11, "XFlush"));
        m_motion = reinterpret_cast<Motion>(dlsym(m_xtst, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<Button>(dlsym(m_xtst, "XTestFakeButtonEvent"));
        m_key = reinterpret_cast<Key>(dlsym(m_xtst, "XTestFakeKeyEvent"));
        m_keycode = reinterpret_cast<Keycode>(dlsym(m_x11, "XKeysymToKeycode"));
        if (m_open && m_close && m_flush && m_motion && m_button && m_key && m_keycode) m_display = m_open(display.toLocal8Bit().constData());
    }
    ~DragWindowXTest()
    {
        if (m_display) m_close(m_display);
        if (m_xtst) dlclose(m_xtst);
        if (m_x11) dlclose(m_x11);
    }
    bool isValid() const { return m_display; }
    void move(double x, double y)
    {
        m_motion(m_display, -1, int(std::lround(x)), int(std::lround(y)), 0);
        m_flush(m_display);
    }
    void button(bool pressed)
    {
        m_button(m_display, 1, pressed ? 1 : 0, 0);
        m_flush(m_display);
    }
    // The keys (X key symbols) pressed in order and released in reverse, as a shortcut is typed.
    void typeShortcut(std::initializer_list<unsigned long> keysyms)
    {
        for (const unsigned long keysym : keysyms) m_key(m_display, m_keycode(m_display, keysym), 1, 0);
        for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it) m_key(m_display, m_keycode(m_display, *it), 0, 0);
        m_flush(m_display);
    }

private:
    using Open = void *(*)(const char *);
    using Close = int (*)(void *);
    using Flush = int (*)(void *);
    using Motion = int (*)(void *, int, int, int, unsigned long);
    using Button = int (*)(void *, unsigned int, int, unsigned long);
    using Key = int (*)(void *, unsigned int, int, unsigned long);
    using Keycode = unsigned char (*)(void *, unsigned long);
    void *m_x11 = nullptr, *m_xtst = nullptr, *m_display = nullptr;
    Open m_open = nullptr;
    Close m_close = nullptr;
    Flush m_flush = nullptr;
    Motion m_motion = nullptr;
    Button m_button = nullptr;
    Key m_key = nullptr;
    Keycode m_keycode = nullptr;
};

// X key symbols of the shortcuts.
constexpr unsigned long kDragWindowControl = 0xffe3, kDragWindowAlt = 0xffe9, kDragWindowShift = 0xffe1, kDragWindowA = 0x61, kDragWindowR = 0x72;

QString dragWindowTirra()
{
    const QString other = qEnvironmentVariable("TIRRA_BENCH_TIRRA");
    return other.isEmpty() ? QStringLiteral(KES_BENCH_TIRRA) : other;
}

// What the window shows, through the window tests' grab program; null without it.
QImage dragWindowPicture(const KesTestDesktop &desktop, const QString &window)
{
#ifdef KES_BENCH_WINDOW_GRAB
    static QTemporaryDir dir;
    return desktop.grabWindow(QStringLiteral(KES_BENCH_WINDOW_GRAB), window, dir.filePath(QStringLiteral("window.png")));
#else
    (void)desktop;
    (void)window;
    return {};
#endif
}

// The canvas's height in the picture: from its top down to the first of
// eight rows of the timeline's ground below the canvas's middle, or -1 when
// none shows.
double dragWindowCanvasHeight(const QImage &shown, double left, double top, double height)
{
    const cg::RGBA rgba = KesArtSheetEditor::timelineBackgroundColor()->rgba();
    const QColor ground = QColor::fromRgbF(float(rgba.r), float(rgba.g), float(rgba.b));
    const auto isGround = [&](int x, int y) {
        const QColor c = shown.pixelColor(x, y);
        return std::abs(c.red() - ground.red()) <= 3 && std::abs(c.green() - ground.green()) <= 3 && std::abs(c.blue() - ground.blue()) <= 3;
    };
    const int x = int(left) + 20;
    if (shown.isNull() || x < 0 || x >= shown.width()) return -1;
    for (int y = int(top + height / 2); y + 8 < shown.height(); ++y) {
        bool run = true;
        for (int below = 0; below < 8 && run; ++below) run = isGround(x, y + below);
        if (run) return y - top;
    }
    return -1;
}

KesTestDesktop &dragWindowDesktop()
{
    static KesTestDesktop desktop;
    return desktop;
}

// The card document of the layer count, written once into a folder of the
// run, and a copy of it for each case: the application saves the moves it
// was sent, so a case given the file a case before it edited would find the
// card moved and the canvas scrolled.
QString dragWindowDocumentWritten(int layers);
QString dragWindowDocument(int layers)
{
    static int copies = 0;
    const QString written = dragWindowDocumentWritten(layers);
    if (written.isEmpty()) return written;
    const QString copy = QFileInfo(written).dir().filePath(QStringLiteral("Cards %1 (%2).tirra").arg(layers).arg(++copies));
    return QFile::copy(written, copy) ? copy : QString();
}

QString dragWindowDocumentWritten(int layers)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cards %1.tirra").arg(layers));
    if (QFile::exists(path)) return path;
    const KesModelPtr cards = kesBenchModelOfLayers(layers);
    const KesModelNavigatorPtr scenes = KesModelNavigator::navigatorWithModel(cards);
    const KesModelPtr edited = scenes->selectAndEditScene(cards->scenes().front(), false);
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    const KesModelPtr model = kes_cast<KesModel>(root->editAllParentsAndSelectSublayers({root->layer()->sublayers()[std::size_t(dragWindowCardOf(int(root->layer()->sublayers().size())))]}));
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model), KesBenchDocumentEnvironment({}));
    if (const KesPlatformErrorPtr error = document->repository()->saveAsURL(QUrl::fromLocalFile(path), QUrl())) return QString();
    return path;
}

struct DragWindowLines {
    std::vector<std::int64_t> pointers;                          // received
    std::vector<std::pair<std::int64_t, std::int64_t>> frames; // painted, began
    std::vector<std::pair<std::int64_t, QString>> paints;      // painted, the widget's classes
    // Each frame's began, committed, GPU done, read back, paint began, painted.
    std::vector<std::array<std::int64_t, 6>> stages;
    double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
    double left = 0, top = 0, width = 0, height = 0; // the canvas on the screen
    bool hasTransform = false;
};

DragWindowLines dragWindowLines(const QString &output)
{
    DragWindowLines lines;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QStringList f = line.trimmed().split(QLatin1Char(' '));
        if (f.size() == 2 && f[0] == QLatin1String("canvas-pointer")) lines.pointers.push_back(f[1].toLongLong());
        else if (f.size() == 3 && f[0] == QLatin1String("canvas-frame")) lines.frames.emplace_back(f[1].toLongLong(), f[2].toLongLong());
        else if (f.size() == 7 && f[0] == QLatin1String("canvas-frame-stages"))
            lines.stages.push_back({f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong(), f[4].toLongLong(), f[5].toLongLong(), f[6].toLongLong()});
        else if (f.size() == 4 && f[0] == QLatin1String("widget-paint")) lines.paints.emplace_back(f[1].toLongLong(), f[3]);
        else if (f.size() == 9 && f[0] == QLatin1String("canvas-transform") && !lines.hasTransform) {
            lines.scaleX = f[1].toDouble(), lines.scaleY = f[2].toDouble(), lines.offsetX = f[3].toDouble(), lines.offsetY = f[4].toDouble();
            lines.left = f[5].toDouble(), lines.top = f[6].toDouble(), lines.width = f[7].toDouble(), lines.height = f[8].toDouble();
            lines.hasTransform = true;
        }
    }
    return lines;
}

// The milliseconds between two stamps of the frames begun in the spans,
// where both stamps are known.
std::vector<double> dragWindowStage(const DragWindowLines &lines, const std::vector<std::pair<std::int64_t, std::int64_t>> &spans, int from, int to)
{
    std::vector<double> ms;
    for (const auto &stage : lines.stages) {
        if (stage[std::size_t(from)] <= 0 || stage[std::size_t(to)] <= 0) continue;
        if (std::none_of(spans.begin(), spans.end(), [&](const auto &span) { return stage[0] >= span.first && stage[0] <= span.second; })) continue;
        ms.push_back(double(stage[std::size_t(to)] - stage[std::size_t(from)]) * 1e-6);
    }
    return ms;
}

// For a move sent at `sent`: the paint of the first frame begun after the
// canvas received it (or a later move), or -1 when none came.
std::int64_t dragWindowPaintAfter(const DragWindowLines &lines, std::int64_t sent)
{
    const auto received = std::lower_bound(lines.pointers.begin(), lines.pointers.end(), sent);
    if (received == lines.pointers.end()) return -1;
    for (const auto &[painted, began] : lines.frames)
        if (began >= *received) return painted;
    return -1;
}

double dragWindowPercentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

// Where the drag runs: the scenes editor as the file opens, or the animation
// editor opened over it, recording or not.
enum class DragWindowEditor { Scenes, AnimationsRecording, Animations };

void dragInTheRealWindow(benchmark::State &state, DragWindowEditor editor)
{
    // The logs' names: the layers, and for the animation editor whether it recorded.
    const QString logTag = editor == DragWindowEditor::Scenes ? QString::number(state.range(0))
                                                              : QStringLiteral("%1-timeline-%2").arg(state.range(0)).arg(editor == DragWindowEditor::AnimationsRecording ? "recording" : "still");
    KesTestDesktop &desktop = dragWindowDesktop();
    if (desktop.problem()) return state.SkipWithError(desktop.problem());
    const QString document = dragWindowDocument(int(state.range(0)));
    if (document.isEmpty()) return state.SkipWithError("the card document could not be saved");
    KesTestDesktopHome home;
    home.writeShowsWelcome(false);
    const bool countsPaints = !qEnvironmentVariable("TIRRA_BENCH_DRAG_PAINTS").isEmpty();
    QTemporaryDir paintsDir;
    const QString paintsFile = countsPaints ? paintsDir.filePath(QStringLiteral("paints.txt")) : QStringLiteral("0");
    KesTestDesktopProgram run(desktop, home, dragWindowTirra(), {document}, KesTestVulkanDriver::CPU,
                              {{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")},
                               {QStringLiteral("TIRRA_REPORT_FRAMES"), QStringLiteral("1")},
                               {QStringLiteral("TIRRA_REPORT_PAINTS"), paintsFile},
                               {QStringLiteral("TIRRA_BENCH_FRAMES_IN_FLIGHT"), qEnvironmentVariable("TIRRA_BENCH_FRAMES_IN_FLIGHT")}});
    const std::optional<QString> window = run.waitForLine(QStringLiteral("first-frame "), 120000);
    if (!window) return state.SkipWithError(qPrintable(QStringLiteral("no first frame: ") + run.output().right(400)));
    // The best-quality repeat and the panels settle.
    run.waitForLine(QStringLiteral("no-such-line"), 2000);
    DragWindowLines opened = dragWindowLines(run.output());
    if (!opened.hasTransform) return state.SkipWithError("the canvas reported no transform");
    DragWindowXTest xtest(desktop.display());
    if (!xtest.isValid()) return state.SkipWithError("no XTest (libXtst.so.6, libX11.so.6)");
    QImage timelineOpen;
    if (editor != DragWindowEditor::Scenes) {
        if (!desktop.focusWindow(*window)) return state.SkipWithError("the window took no focus");
        xtest.typeShortcut({kDragWindowControl, kDragWindowAlt, kDragWindowA});
        // The split opens animated.
        run.waitForLine(QStringLiteral("no-such-line"), 2000);
        if (editor == DragWindowEditor::Animations) {
            xtest.typeShortcut({kDragWindowControl, kDragWindowShift, kDragWindowR});
            run.waitForLine(QStringLiteral("no-such-line"), 500);
        }
        // A window busy with a large document opens the split late: looked at until it shows, and a second more.
        double height = -1;
        for (int tries = 0; tries < 120 && height <= 0; ++tries) {
            if (tries) run.waitForLine(QStringLiteral("no-such-line"), 500);
            timelineOpen = dragWindowPicture(desktop, *window);
            height = dragWindowCanvasHeight(timelineOpen, opened.left, opened.top, opened.height);
        }
        if (height <= 0) return state.SkipWithError("no timeline under the canvas (the window grab program is needed)");
        run.waitForLine(QStringLiteral("no-such-line"), 1000);
        timelineOpen = dragWindowPicture(desktop, *window);
        height = dragWindowCanvasHeight(timelineOpen, opened.left, opened.top, opened.height);
        // The canvas keeps the model point at its centre.
        opened.offsetY -= (opened.height - height) / 2;
        opened.height = height;
    }
    // The card nearest the canvas's centre (the window shows part of the scene).
    const int cards = int(state.range(0)) / 6, rows = (cards + kKesBenchCardsPerRow - 1) / kKesBenchCardsPerRow;
    const double centreX = (opened.left + opened.width / 2 - opened.offsetX) / opened.scaleX;
    const double centreY = (opened.top + opened.height / 2 - opened.offsetY) / opened.scaleY;
    const int column = std::clamp(int(std::lround((centreX - 2 - (kKesBenchCardWidth - 4) / 2) / (kKesBenchCardWidth * 0.999))), 0, kKesBenchCardsPerRow - 1);
    const int row = std::clamp(int(std::lround((centreY - 2 - (kKesBenchCardHeight - 4) / 2) / kKesBenchCardHeight)), 0, rows - 1);
    const int card = std::min(cards - 1, row * kKesBenchCardsPerRow + column);
    const double cardX = kesBenchCardX(card) + (kKesBenchCardWidth - 4) / 2, cardY = kesBenchCardY(card) + (kKesBenchCardHeight - 4) / 2;
    double x = opened.offsetX + opened.scaleX * cardX, y = opened.offsetY + opened.scaleY * cardY;
    if (!timelineOpen.isNull()) {
        // The card's grey under the pointer (the selected one is the card a press selects too).
        const QColor under = timelineOpen.pixelColor(int(std::lround(x)), int(std::lround(y)));
        if (under.rgb() != QColor(QRgb(kKesBenchCardFill)).rgb()) {
            // The window as the benchmark saw it, to look at.
            if (const QString log = qEnvironmentVariable("TIRRA_BENCH_DRAG_LOG"); !log.isEmpty())
                timelineOpen.save(log + QStringLiteral("-%1-no-card.png").arg(logTag));
            return state.SkipWithError(qPrintable(QStringLiteral("no card under the pointer at %1, %2: %3").arg(x).arg(y).arg(under.name())));
        }
    }

    std::vector<double> steps, firsts, frameShares, delivered, waited;
    std::vector<std::int64_t> allSent;
    std::vector<std::pair<std::int64_t, std::int64_t>> timedSpans; // the timed moves of each gesture, first to last sent
    int gesture = 0;
    for (auto _ : state) {
        xtest.move(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        xtest.button(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Right and back by turns, a unit a move at zoom 1.
        const double direction = gesture++ % 2 ? -1 : 1;
        std::vector<std::int64_t> sent;
        auto next = std::chrono::steady_clock::now();
        for (int i = 1; i <= kDragWindowWarmMoves + kDragWindowMoves; ++i) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            sent.push_back(dragWindowNow());
            xtest.move(x + direction * i * opened.scaleX, y);
        }
        x += direction * (kDragWindowWarmMoves + kDragWindowMoves) * opened.scaleX;
        allSent.insert(allSent.end(), sent.begin(), sent.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        xtest.button(false);
        run.waitForLine(QStringLiteral("no-such-line"), 1500);
        const DragWindowLines lines = dragWindowLines(run.output());
        std::vector<double> gestureSteps;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const std::int64_t painted = dragWindowPaintAfter(lines, sent[i]);
            if (painted < 0) continue;
            const double ms = double(painted - sent[i]) * 1e-6;
            if (i == 0) firsts.push_back(ms);
            if (int(i) < kDragWindowWarmMoves) continue;
            gestureSteps.push_back(ms);
            // The move's way to the canvas, and from there to its frame's beginning.
            const std::int64_t received = *std::lower_bound(lines.pointers.begin(), lines.pointers.end(), sent[i]);
            delivered.push_back(double(received - sent[i]) * 1e-6);
            for (const auto &[shown, began] : lines.frames)
                if (began >= received) {
                    waited.push_back(double(began - received) * 1e-6);
                    break;
                }
        }
        if (gestureSteps.empty()) {
            state.SkipWithError(qPrintable(QStringLiteral("no frame followed the moves: ") + run.output().right(400)));
            break;
        }
        std::size_t framesInGesture = 0;
        for (const auto &[painted, began] : lines.frames) framesInGesture += began >= sent[kDragWindowWarmMoves] && began <= sent.back();
        frameShares.push_back(double(framesInGesture) / double(kDragWindowMoves - 1));
        timedSpans.emplace_back(sent[kDragWindowWarmMoves], sent.back());
        state.SetIterationTime(dragWindowPercentile(gestureSteps, 0.5) * 1e-3);
        steps.insert(steps.end(), gestureSteps.begin(), gestureSteps.end());
    }
    // The application's lines, to look at where a step's time went.
    if (const QString log = qEnvironmentVariable("TIRRA_BENCH_DRAG_LOG"); !log.isEmpty()) {
        QFile file(log + QStringLiteral("-%1.txt").arg(logTag));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(run.output().toUtf8());
            for (const std::int64_t t : allSent) file.write(QByteArrayLiteral("\nmove-sent ") + QByteArray::number(qint64(t)));
        }
    }
    if (QFile file(paintsFile); countsPaints && !timedSpans.empty() && file.open(QIODevice::ReadOnly)) {
        const QString paintLines = QString::fromUtf8(file.readAll());
        if (const QString log = qEnvironmentVariable("TIRRA_BENCH_DRAG_LOG"); !log.isEmpty()) {
            QFile copy(log + QStringLiteral("-%1-paints.txt").arg(logTag));
            if (copy.open(QIODevice::WriteOnly)) copy.write(paintLines.toUtf8());
        }
        const DragWindowLines lines = dragWindowLines(run.output() + paintLines);
        const auto timed = [&](std::int64_t t) {
            return std::any_of(timedSpans.begin(), timedSpans.end(), [t](const auto &span) { return t >= span.first && t <= span.second; });
        };
        std::map<QString, int> paints;
        for (const auto &[painted, classes] : lines.paints) paints[classes] += timed(painted);
        const auto frames = std::count_if(lines.frames.begin(), lines.frames.end(), [&](const auto &frame) { return timed(frame.second); });
        std::vector<std::pair<int, QString>> byCount;
        for (const auto &[classes, count] : paints)
            if (count) byCount.emplace_back(count, classes);
        std::sort(byCount.rbegin(), byCount.rend());
        std::fprintf(stderr, "paints per new frame at %d layers (%d frames):\n", int(state.range(0)), int(frames));
        for (const auto &[count, classes] : byCount) std::fprintf(stderr, "%8.2f %s\n", double(count) / double(std::max<std::int64_t>(frames, 1)), qPrintable(classes));
    }
    // Where a step's time goes: the move's delivery, the wait for its frame
    // to begin, and the frame's stages (encoding, the GPU with its readback,
    // the wake-up of the main thread until it took the picture, the
    // hand-over to the canvas's paint, the paint and its flush), medians
    // over the timed moves' frames.
    const DragWindowLines all = dragWindowLines(run.output());
    state.counters["delivered_ms"] = dragWindowPercentile(delivered, 0.5);
    state.counters["waited_ms"] = dragWindowPercentile(waited, 0.5);
    state.counters["encoded_ms"] = dragWindowPercentile(dragWindowStage(all, timedSpans, 0, 1), 0.5);
    state.counters["gpu_ms"] = dragWindowPercentile(dragWindowStage(all, timedSpans, 1, 2), 0.5);
    state.counters["taken_ms"] = dragWindowPercentile(dragWindowStage(all, timedSpans, 2, 3), 0.5);
    state.counters["to_paint_ms"] = dragWindowPercentile(dragWindowStage(all, timedSpans, 3, 4), 0.5);
    state.counters["painted_ms"] = dragWindowPercentile(dragWindowStage(all, timedSpans, 4, 5), 0.5);
    state.counters["layers"] = double(state.range(0));
    state.counters["median_ms"] = dragWindowPercentile(steps, 0.5);
    state.counters["p90_ms"] = dragWindowPercentile(steps, 0.9);
    state.counters["first_ms"] = dragWindowPercentile(firsts, 0.5);
    state.counters["frames_per_move"] = dragWindowPercentile(frameShares, 0.5);
    if (const QString log = qEnvironmentVariable("TIRRA_BENCH_DRAG_LOG"); !log.isEmpty()) {
        // What the window (and the timeline) shows after the gestures, to look at.
        if (editor != DragWindowEditor::Scenes) timelineOpen.save(log + QStringLiteral("-%1-before.png").arg(logTag));
        dragWindowPicture(desktop, *window).save(log + QStringLiteral("-%1-after.png").arg(logTag));
    }
}

void BM_DragInTheRealWindow(benchmark::State &state) { dragInTheRealWindow(state, DragWindowEditor::Scenes); }
BENCHMARK(BM_DragInTheRealWindow)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The second argument: 1 recording (as the editor opens), 0 recording turned off.
void BM_DragWithTheTimelineOpen(benchmark::State &state)
{
    dragInTheRealWindow(state, state.range(1) ? DragWindowEditor::AnimationsRecording : DragWindowEditor::Animations);
}
BENCHMARK(BM_DragWithTheTimelineOpen)
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

KES_BENCH_CORE_MAIN()
