// A row's visibility and lock toggle offscreen, in a row and cell of its
// own: what it draws for each combination of the layer's flags, the pointer
// and Alt, what a click tells the browser, when it counts as hovered, how it
// draws pressed and disabled, and its one modifier monitor.

#include "KesTestWidgetApplication.h"

#include "panels/KesBrowserEyeView.h"
#include "panels/core/KesBrowserEyeViewDelegate.h"
#include "panels/core/KesBrowserItem.h"
#include "platform/core/KesInstalled.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesPlatformView.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <QtTest/QTest>
#include <optional>

namespace {

// Keeps the calls in order, with "lock" telling which of the two callbacks was used. The item
// pointer is borrowed and serves for comparison only.
class RecordingDelegate final : public KesBrowserEyeViewDelegate {
public:
    void isVisibleForItemHasChangedTo(KesBrowserItem *item, bool isVisible) override { sent.push_back({item, false, isVisible}); }
    void isLockedForItemHasChangedTo(KesBrowserItem *item, bool isLocked) override { sent.push_back({item, true, isLocked}); }
    struct Sent {
        KesBrowserItem *item;
        bool lock, value;
    };
    std::vector<Sent> sent;
};

// How many pixels of the image are drawn (not fully transparent).
int kesDrawnPixels(const QImage &image)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) != 0;
    return drawn;
}

// Builds a real window with a row, a cell and the toggle, while the pointer comes from a manual
// input state, so the tests do not depend on the real mouse.
class KesBrowserEyeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesTestWidgetApplication();
        // Installed before any view exists, so the views find the manual pointer from the start.
        installedInput.emplace(input);
        windowHolder = std::make_unique<QWidget>();
        windowHolder->resize(240, 40);
        row = new KesPlatformView(windowHolder.get());
        // The row covers y 10 to 30 of a window 40 high, which leaves a strip above and one below
        // where the pointer is in the window but outside the row.
        row->setGeometry(0, 10, 240, 20);
        cell = new KesPlatformView(row);
        cell->setGeometry(20, 0, 480, 20);
        eye = new KesBrowserEyeView(cell);
        // In window coordinates the toggle covers x 200 to 220 and y 12 to 30: 20 for the cell
        // plus 180, and 10 for the row plus 2.
        eye->setGeometry(180, 2, 20, 18);
        eye->setItem(item.get());
        eye->setBrowserDelegate(&delegate);
        windowHolder->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windowHolder.get()));
    }
    void TearDown() override
    {
        // The window goes first and deletes the row, cell and toggle with it, so no view is left
        // when the manual input is removed. The raw pointers to them dangle from here on.
        windowHolder.reset();
        installedInput.reset();
    }
    QWidget &window() const { return *windowHolder; }

    // The pointer, in the window's coordinates.
    void movePointer(QPoint point)
    {
        // The input state holds screen coordinates, so the point must be mapped and depends on
        // where the window currently is.
        const QPoint global = window().mapToGlobal(point);
        input->setPointerLocation({double(global.x()), double(global.y())});
    }
    // What the toggle draws, over nothing.
    QImage drawn() const
    {
        QImage image(eye->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // image and make every pixel count as drawn.
        eye->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Straight alpha keeps colour and opacity apart. In the premultiplied format a faded pixel
        // would also have darker colour values, and comparing greys would mislead.
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::optional<KesInstalled<KesInputStateSource>::Override> installedInput;
    KesBrowserItemPtr item = KesBrowserItem::itemWithDelegate(nullptr);
    RecordingDelegate delegate;
    std::unique_ptr<QWidget> windowHolder;
    // Owned by their Qt parents, up to the window. A test that deletes one of them must clear its
    // pointer.
    KesPlatformView *row = nullptr;
    KesPlatformView *cell = nullptr;
    KesBrowserEyeView *eye = nullptr;
};

} // namespace

// The state is the flag the glyph stands for: visible for the eye, locked for the padlock. A click
// sends its opposite. For a visible, locked layer the padlock has state 1 and sends locked =
// false; for a hidden, locked one the eye has state 0 and sends visible = true.
TEST_F(KesBrowserEyeViewTest, EachLayerStateShowsItsGlyphAndAClickSendsTheFlippedFlag)
{
    enum Glyph { None, Eye, Lock };
    struct Case {
        const char *name;
        bool visible, locked, alt, pointerOverRow;
        Glyph shows;
        int state;
        bool clickChangesLock, clickValue;
    };
    const Case cases[] = {
        {"visible, unlocked, pointer elsewhere: nothing", true, false, false, false, None, 1, false, false},
        {"visible, unlocked, under the pointer: an open eye that hides", true, false, false, true, Eye, 1, false, false},
        {"hidden: the eye, always, that shows", false, false, false, false, Eye, 0, false, true},
        {"visible, locked: the padlock, always, that unlocks", true, true, false, false, Lock, 1, true, false},
        {"hidden, locked: the eye, that shows", false, true, false, false, Eye, 0, false, true},
        {"Alt under the pointer: a padlock that locks", true, false, true, true, Lock, 0, true, true},
        {"Alt, locked, elsewhere: its padlock, that unlocks", true, true, true, false, Lock, 1, true, false},
        {"Alt, hidden, unlocked, elsewhere: nothing", false, false, true, false, None, 0, true, true},
        {"Alt, hidden, unlocked, under the pointer: a padlock that locks", false, false, true, true, Lock, 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        movePointer(c.pointerOverRow ? QPoint(100, 20) : QPoint(100, 35));
        eye->setIsItemVisible(c.visible);
        eye->setIsItemLocked(c.locked);
        eye->setIsOptionPressed(c.alt);
        eye->setIsItemHovered(true); // the item is hovered; the pointer decides
        // The setter is given true in each case, yet the getter answers by the pointer: y 20 is
        // inside the row, y 35 below it.
        EXPECT_EQ(eye->isItemHovered(), c.pointerOverRow);
        EXPECT_EQ(eye->isIconVisible(), c.shows != None);
        EXPECT_EQ(eye->displaysLock(), c.alt || (c.locked && c.visible));
        EXPECT_EQ(eye->state(), c.state);
        EXPECT_EQ(kesDrawnPixels(drawn()) > 0, c.shows != None);

        delegate.sent.clear();
        // Sends the action directly instead of clicking, so the cases that draw nothing are
        // covered too: what a click means is settled even while no glyph shows.
        eye->sendActionTo(eye->action(), eye->target());
        ASSERT_EQ(delegate.sent.size(), 1u);
        EXPECT_EQ(delegate.sent[0].item, item.get());
        EXPECT_EQ(delegate.sent[0].lock, c.clickChangesLock);
        EXPECT_EQ(delegate.sent[0].value, c.clickValue);
        // The flags come back with the next update, never from the click.
        EXPECT_EQ(eye->isItemVisible(), c.visible);
        EXPECT_EQ(eye->isItemLocked(), c.locked);
    }
}

TEST_F(KesBrowserEyeViewTest, TheEyeAndThePadlockAreDifferentGlyphs)
{
    eye->setIsItemVisible(false);
    const QImage hiddenEye = drawn();
    // Has to be visible again before locking, because a hidden layer shows the eye even when it is
    // locked.
    eye->setIsItemVisible(true);
    eye->setIsItemLocked(true);
    const QImage padlock = drawn();
    ASSERT_GT(kesDrawnPixels(hiddenEye), 0);
    ASSERT_GT(kesDrawnPixels(padlock), 0);
    EXPECT_NE(hiddenEye, padlock);
}

// Hovering needs both the item's flag and the pointer. The whole row counts, not just the toggle,
// so (5, 25) is hovered while (205, 5), straight above the toggle, is not.
TEST_F(KesBrowserEyeViewTest, HoveredOnlyWithThePointerInsideTheRow)
{
    struct Case {
        const char *name;
        QPoint pointer;
        bool hovered, expected;
    };
    const Case cases[] = {
        {"inside the row, over the toggle", QPoint(205, 20), true, true},
        {"inside the row, away from the toggle", QPoint(5, 25), true, true},
        {"above the row", QPoint(205, 5), true, false},
        {"below the row", QPoint(205, 35), true, false},
        {"inside the row, the item not hovered", QPoint(205, 20), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        movePointer(c.pointer);
        eye->setIsItemHovered(c.hovered);
        EXPECT_EQ(eye->isItemHovered(), c.expected);
    }
}

TEST_F(KesBrowserEyeViewTest, PressedDarkensOnlyTheGlyphAndDisabledFadesIt)
{
    // A hidden layer draws its eye without any hovering, so the three pictures differ by the
    // button's state alone.
    eye->setIsItemVisible(false);
    const QImage normal = drawn();
    eye->setHighlighted(true);
    const QImage pressed = drawn();
    // Cleared before disabling, so the third picture shows the fading without the darkening.
    eye->setHighlighted(false);
    eye->setEnabled(false);
    const QImage disabled = drawn();
    ASSERT_EQ(normal.size(), pressed.size());
    int darker = 0;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            const QRgb n = normal.pixel(x, y), p = pressed.pixel(x, y), d = disabled.pixel(x, y);
            // Source-atop: where nothing was drawn, nothing is.
            if (qAlpha(n) == 0) {
                EXPECT_EQ(qAlpha(p), 0) << x << "," << y;
                EXPECT_EQ(qAlpha(d), 0) << x << "," << y;
                continue;
            }
            darker += qGray(p) < qGray(n);
            // Disabled drawing has 0.6 of the normal opacity: a solid pixel of 255 comes to 153.
            // The tolerance of 2 allows for rounding in the blending and the format conversion.
            EXPECT_NEAR(qAlpha(d), qAlpha(n) * 0.6, 2) << x << "," << y;
        }
    // Not every pixel has to darken, since one that is already black cannot, but a pressed glyph
    // with no darker pixel would look unpressed.
    EXPECT_GT(darker, 0);
}

TEST_F(KesBrowserEyeViewTest, AltReachesTheToggleThroughOneMonitorWhileInAWindow)
{
    // Held weakly, so the test does not keep the monitor alive and can see when the toggle lets go
    // of it.
    std::weak_ptr<void> first = eye->modifierMonitor();
    ASSERT_FALSE(first.expired());
    // The key goes to the window and not to the toggle, which shows that the monitor notices Alt
    // without the toggle having the focus.
    QTest::keyPress(&window(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(eye->isOptionPressed());
    QTest::keyRelease(&window(), Qt::Key_Alt);
    EXPECT_FALSE(eye->isOptionPressed());

    // Moved to another row: the new monitor replaces the old one.
    auto *otherCell = new KesPlatformView(row);
    eye->setParent(otherCell);
    // The old monitor must be gone at once. If both stayed alive, each move between rows would
    // leave one more behind.
    EXPECT_TRUE(first.expired());
    std::weak_ptr<void> second = eye->modifierMonitor();
    ASSERT_FALSE(second.expired());
    QTest::keyPress(&window(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(eye->isOptionPressed());
    QTest::keyRelease(&window(), Qt::Key_Alt);

    // Out of the window: none; destroyed: none.
    eye->setParent(nullptr);
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(eye->modifierMonitor(), nullptr);
    // Coming back into a window must create a monitor again, which also gives the deletion below
    // something to release.
    eye->setParent(cell);
    std::weak_ptr<void> third = eye->modifierMonitor();
    ASSERT_FALSE(third.expired());
    delete eye;
    // Deleting the toggle removes it from its cell, so the window will not delete it a second
    // time; clearing the pointer keeps the fixture from holding a dead one.
    eye = nullptr;
    EXPECT_TRUE(third.expired());
}
