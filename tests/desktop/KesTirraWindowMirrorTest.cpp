// Mirroring in the real application: two companion apps of the test's own on
// 127.0.0.1 (one current, one too old), listed to tirra instead of the
// network's through TIRRA_MIRROR_LOOPBACK_DEVICES. The Mirror button opens
// the popover below it; Connect on the current device turns the button on;
// a rectangle drawn on the canvas reaches the device as an update against
// the model it shows; the old device's button shows which app to update.

#include "KesTirraWindowFixture.h"

#include "KesMirrorFakeDevice.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/net/VyneTaggedID.h"


namespace {

const ns::Dictionary *mirrorPayload(const KesObjectPtr &update)
{
    const auto *message = dynamic_cast<const ns::Dictionary *>(update.get());
    return message ? dynamic_cast<const ns::Dictionary *>(message->objectForKey(QStringLiteral("payload")).get()) : nullptr;
}

// The number of pixels of the area that differ between two pictures.
int mirrorChangedPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) changed += !kesNearColour(a.pixelColor(x, y), b.pixelColor(x, y), 8);
    return changed;
}

TEST_F(KesTirraWindowTest, TheMirrorPopoverConnectsALoopbackDeviceThatThenGetsTheEdits)
{
    KesEnsureTestApplication();
    KesMirrorFakeDevice phone(KesMirrorFakeDevice::companion(QStringLiteral("Test Phone"), QStringLiteral("iPhone7,1"), 42));
    KesMirrorFakeDevice pad(KesMirrorFakeDevice::companion(QStringLiteral("Old Pad"), QStringLiteral("iPad5,3"), 41));
    const QString devices = QStringLiteral("Phone=%1,Pad=%2").arg(phone.port()).arg(pad.port());
    const auto tirra = std::make_unique<KesTestDesktopProgram>(
        desktop, home, kesTirra, QStringList{}, KesTestVulkanDriver::CPU,
        QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}, {QStringLiteral("TIRRA_MIRROR_LOOPBACK_DEVICES"), devices}});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    // Discovery greets both; each answers inside this loop.
    ASSERT_TRUE(KesSpinUntil([&] { return !phone.received().empty() && !pad.received().empty(); }, kesTestDesktopGuardMilliseconds))
        << tirra->output().toStdString();

    const QImage untitled = grab(window, QStringLiteral("mirror-untitled"));
    const QRect scene = kesSceneOnScreen(untitled);
    ASSERT_FALSE(scene.isEmpty());
    const int row = kesToolbarRow(untitled, scene);
    const std::vector<std::pair<int, int>> runs = kesToolbarRuns(untitled, row);
    ASSERT_FALSE(runs.empty());
    // The Mirror button is the document toolbar's last item, at its right end.
    const QPoint mirror((runs.back().first + runs.back().second) / 2, row);
    EXPECT_GT(mirror.x(), untitled.width() / 2);
    const QRect mirrorArea(runs.back().first - 2, row - 14, runs.back().second - runs.back().first + 5, 28);

    const QStringList before = kesVisibleWindowsOf(desktop, tirra->pid());
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, mirror)));
    const QString popover = kesNextWindowOf(desktop, tirra->pid(), before);
    ASSERT_FALSE(popover.isEmpty()) << tirra->output().toStdString();
    // Both devices are listed: 21 + 39 per row, with the frame's inset and the arrow.
    const std::optional<QRect> windowFrame = desktop.windowGeometry(window);
    std::optional<QRect> popoverFrame;
    QElapsedTimer guard;
    guard.start();
    do popoverFrame = desktop.windowGeometry(popover);
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && (!popoverFrame || popoverFrame->height() != 21 + 2 * 39 + 12 + 10));
    ASSERT_TRUE(windowFrame && popoverFrame);
    EXPECT_EQ(popoverFrame->height(), 21 + 2 * 39 + 12 + 10);
    EXPECT_GT(popoverFrame->top(), windowFrame->top() + row) << "below the button";
    EXPECT_NEAR(popoverFrame->center().x(), windowFrame->left() + mirror.x() + 8, 30) << "under the button";
    const QImage listed = grabUntil(popover, QStringLiteral("mirror-popover"), [](const QImage &shown) { return !shown.isNull(); });
    ASSERT_FALSE(listed.isNull());

    // Connect on the current device (the first row): the row's button sits at
    // the content's right, 8 points in, 8 points down.
    const int contentWidth = popoverFrame->width() - 12;
    const QPoint connect(6 + contentWidth - 8 - 42, 10 + 6 + 8 + 11);
    ASSERT_TRUE(desktop.xdotool(kesClickAt(popover, connect)));
    ASSERT_TRUE(KesSpinUntil([&] { return !phone.receivedOfType(QStringLiteral("update")).empty(); }, kesTestDesktopGuardMilliseconds))
        << tirra->output().toStdString();
    const QImage connected = grabUntil(popover, QStringLiteral("mirror-popover-connected"), [&](const QImage &shown) {
        return !shown.isNull() && mirrorChangedPixels(shown, listed, shown.rect()) > 20;
    });
    EXPECT_GT(mirrorChangedPixels(connected, listed, connected.rect()), 20) << "the row says Disconnect";
    const auto first = phone.receivedOfType(QStringLiteral("update"));
    ASSERT_NE(mirrorPayload(first.front()), nullptr);
    EXPECT_EQ(mirrorPayload(first.front())->objectForKey(QStringLiteral("fromModel")), nullptr) << "the first update is the whole model";
    EXPECT_TRUE(mirrorPayload(first.front())->objectForKey(QStringLiteral("name"))->isEqual(ns::String::string(QStringLiteral("Untitled")).get()));
    EXPECT_TRUE(pad.receivedOfType(QStringLiteral("update")).empty()) << "only the connected device gets the document";

    // The button turns on: its icon takes the active colour.
    const QImage on = grabUntil(window, QStringLiteral("mirror-button-on"), [&](const QImage &shown) { return mirrorChangedPixels(shown, untitled, mirrorArea) > 10; });
    EXPECT_GT(mirrorChangedPixels(on, untitled, mirrorArea), 10);

    // An edit on the canvas: the popover closes on the press in the window,
    // and the drawn rectangle reaches the device as an update against the
    // model it shows.
    const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
    ASSERT_FALSE(tool.isNull());
    const auto inScene = [&](QPointF p) { return scene.topLeft() + p.toPoint(); };
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, tool)));
    ASSERT_TRUE(desktop.xdotool(kesMoveTo(window, inScene(kesDraggedFrame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                kesMoveTo(window, inScene(kesDraggedFrame.center())) + kesMoveTo(window, inScene(kesDraggedFrame.bottomRight())) +
                                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(KesSpinUntil(
        [&] {
            for (const KesObjectPtr &update : phone.receivedOfType(QStringLiteral("update")))
                if (mirrorPayload(update) && mirrorPayload(update)->objectForKey(QStringLiteral("fromModel"))) return true;
            return false;
        },
        kesTestDesktopGuardMilliseconds))
        << tirra->output().toStdString();
    grab(window, QStringLiteral("mirror-after-edit"));
    const auto updates = phone.receivedOfType(QStringLiteral("update"));
    const ns::Dictionary *edited = mirrorPayload(updates.back());
    ASSERT_NE(edited, nullptr);
    const auto *fromModel = dynamic_cast<const VyneTaggedID *>(edited->objectForKey(QStringLiteral("fromModel")).get());
    ASSERT_NE(fromModel, nullptr);
    const auto *ids = dynamic_cast<const ns::Array *>(edited->objectForKey(QStringLiteral("ids")).get());
    const auto *firstIDs = dynamic_cast<const ns::Array *>(mirrorPayload(first.front())->objectForKey(QStringLiteral("ids")).get());
    ASSERT_TRUE(ids && firstIDs);
    EXPECT_FALSE(ids->objects().empty());
    // Against a model the device was sent.
    bool sent = false;
    for (const KesObjectPtr &update : updates) {
        const auto *sentIDs = dynamic_cast<const ns::Array *>(mirrorPayload(update)->objectForKey(QStringLiteral("ids")).get());
        sent = sent || (sentIDs && !sentIDs->objects().empty() && sentIDs->objects().front()->isEqual(fromModel));
    }
    EXPECT_TRUE(sent);

    // The old device's button shows the bubble and stays on.
    const QStringList shownNow = kesVisibleWindowsOf(desktop, tirra->pid());
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, mirror)));
    const QString again = kesNextWindowOf(desktop, tirra->pid(), shownNow);
    ASSERT_FALSE(again.isEmpty()) << tirra->output().toStdString();
    EXPECT_FALSE(grabUntil(again, QStringLiteral("mirror-popover-again"), [](const QImage &shown) { return !shown.isNull(); }).isNull());
    const QStringList withPopover = kesVisibleWindowsOf(desktop, tirra->pid());
    ASSERT_TRUE(desktop.xdotool(kesClickAt(again, connect + QPoint(0, 39))));
    const QString bubble = kesNextWindowOf(desktop, tirra->pid(), withPopover);
    const QImage bubbled = bubble.isEmpty() ? grab(again, QStringLiteral("mirror-bubble")) : grab(bubble, QStringLiteral("mirror-bubble"));
    ASSERT_FALSE(bubble.isEmpty()) << "the bubble shows in a window of its own";
    EXPECT_FALSE(bubbled.isNull());
    EXPECT_FALSE(pad.receivedOfType(QStringLiteral("modelID")).size() > 0) << "a too-old device is never connected";
}

} // namespace
