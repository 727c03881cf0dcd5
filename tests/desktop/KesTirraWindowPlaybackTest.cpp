// The transport of the real window: the record button's look follows the
// recording mode, toggled by its key and by a click, both ways; recording
// begins with the animations, its dot pulsing.
#include "KesTirraWindowFixture.h"
#include "KesTestImageComparison.h"

namespace {

const QColor kesRecordColour = kesArtColour(KesArtSheetEditor::recordColor());

// The record button in the picture: right of the main button in the middle
// of the toolbar, both of the record colour along the toolbar's row. The
// button is the last pixel of the colour there and those up to 30 pixels
// left of it (its ring or its disc, of one size either way), with a gap
// before the main button. Empty when there is none (the toolbar still
// laying out).
QRect kesRecordButtonOnScreen(const QImage &shown, int row)
{
    const auto ink = [&](int x) { return kesNearColour(shown.pixelColor(x, row), kesRecordColour, 30); };
    int right = shown.width() * 2 / 3;
    while (right > shown.width() / 3 && !ink(right)) --right;
    int left = right;
    for (int x = right; x >= right - 30; --x)
        if (ink(x)) left = x;
    // Apart from the main button: a dark gap of 8 pixels at least on its left.
    for (int x = left - 1; x >= left - 8; --x)
        if (ink(x)) return {};
    if (right - left < 18 || right - left > 30) return {};
    const int middle = (left + right) / 2, radius = (right - left) / 2;
    return QRect(middle - radius, row - radius, 2 * radius + 1, 2 * radius + 1);
}

} // namespace

TEST_F(KesTirraWindowTest, TheRecordButtonFollowsItsKeyAndItsClicksBothWays)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    ASSERT_TRUE(desktop.focusWindow(window));
    const QImage before = grab(window, QStringLiteral("record-before"));
    const QRect scene = kesSceneOnScreen(before);
    ASSERT_FALSE(scene.isEmpty());
    const int row = kesToolbarRow(before, scene);
    // The box selected, the animations opened: recording begins with them.
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, scene.topLeft() + kesBoxFrame.center().toPoint())));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+a")));

    // The toolbar slides its items into place: the same place in two pictures in a row.
    QRect button, previous;
    QElapsedTimer guard;
    guard.start();
    do {
        previous = button;
        button = kesRecordButtonOnScreen(grab(window, QStringLiteral("record-animations")), row);
    } while ((button.isEmpty() || button != previous) && guard.elapsed() < kesTestDesktopGuardMilliseconds);
    ASSERT_FALSE(button.isEmpty()) << tirra->output().toStdString();

    // Recording, the dot's middle is dark and it pulses (two pictures of the
    // button differ); not recording, the middle is the record colour and the
    // look stands still, the same every time.
    const auto buttonNow = [&](const QString &name) { return grab(window, name).copy(button); };
    const auto middleIsRecordColour = [&](const QImage &look) { return kesNearColour(look.pixelColor(look.rect().center()), kesRecordColour, 30); };
    const auto waitForLook = [&](bool recording, const QString &name) {
        QImage look;
        QElapsedTimer wait;
        wait.start();
        do look = buttonNow(name);
        while (middleIsRecordColour(look) == recording && wait.elapsed() < kesTestDesktopGuardMilliseconds);
        EXPECT_NE(middleIsRecordColour(look), recording) << name.toStdString();
        return look;
    };
    const auto expectPulsing = [&](const QImage &first, const QString &name) {
        QImage later;
        QElapsedTimer wait;
        wait.start();
        do later = buttonNow(name);
        while (later == first && wait.elapsed() < kesTestDesktopGuardMilliseconds);
        EXPECT_NE(later, first) << name.toStdString() << ": the dot stands still";
    };

    expectPulsing(waitForLook(true, QStringLiteral("record-on-first")), QStringLiteral("record-on-first-later"));
    // No two clicks in a row: a second click soon after the first is a double click.
    const struct {
        const char *name;
        bool byKey;
        bool recording; // afterwards
    } steps[] = {
        {"record-off-by-click", false, false}, {"record-on-by-key", true, true},   {"record-off-by-key", true, false},
        {"record-on-by-click", false, true},   {"record-off-by-key-again", true, false},
    };
    QImage offLook;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.byKey) {
            ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+r")));
        } else {
            ASSERT_TRUE(desktop.xdotool(kesClickAt(window, button.center())));
            // Away again, so the button's hover colour does not stay.
            ASSERT_TRUE(desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(scene.center().x()),
                                         QString::number(scene.center().y())}));
        }
        const QString name = QString::fromLatin1(step.name);
        const QImage look = waitForLook(step.recording, name);
        if (step.recording) {
            continue;
        } else if (offLook.isNull()) {
            offLook = look;
        } else {
            // The hover fades out over a moment: the same look once it is over.
            QImage settled = look;
            QElapsedTimer wait;
            wait.start();
            while (kesImageDifference(settled, offLook, 2).pixelsOver != 0 && wait.elapsed() < kesTestDesktopGuardMilliseconds) settled = buttonNow(name);
            EXPECT_TRUE(kesImagesMatch(settled, offLook, {.channelTolerance = 2, .pixelBudget = 0}));
        }
    }
    EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}
