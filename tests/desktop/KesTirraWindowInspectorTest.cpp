// The inspector's boxes in the real window, as a designer uses them: a drawn
// rectangle's fill changed in the fill popover's palette, its width typed in
// the position and size box, each edit one undo step; and a fill switched
// off, an opacity typed and a size typed, kept in the saved file.

#include "KesTirraWindowFixture.h"

#include "KesTestImageComparison.h"
#include "styles/KesPaint.h"
#include "values/KesGradient.h"

#include <algorithm>

namespace {

// Where things of the inspector are on the window's picture, from the
// separators of a drawn rectangle's sections (see kesRectangleSectionHeights).
struct KesRectangleInspector {
    std::vector<int> separators;
    int left = 0;
    // The top of the section at the index (0 opacity … 9 behaviour), below the name section.
    int sectionTop(std::size_t index) const { return separators[index] + 1; }
    // The fill's sample button: the fill section's only row, its right end.
    QPoint fillSample() const { return QPoint(left + 151, sectionTop(5) + 25); }
    QPoint fillCheckBox() const { return QPoint(left + 17, sectionTop(5) + 25); }
    // The value of the second field of a row in the position and size box
    // (the header first, then the box): width on the first row.
    QPoint widthValue() const { return QPoint(left + 135, sectionTop(3) + 5 + 28 + 4 + 30); }
    QPoint heightValue() const { return QPoint(left + 135, sectionTop(3) + 5 + 28 + 49 + 30); }
    QPoint opacityValue() const { return QPoint(left + 30, sectionTop(0) + 5 + 4 + 30); }
};

// The columns of a row of the picture near the colour, as one run from the first to the last.
std::pair<int, int> kesColourRun(const QImage &shown, int row, const QColor &colour, int tolerance)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < shown.width(); ++x)
        if (kesNearColour(shown.pixelColor(x, row), colour, tolerance)) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

// The paint editor's axial kind button from the palette's sixth swatch: the
// kind buttons' row at the popover's top, the palette at its bottom.
constexpr QPoint kesAxialButtonFromSwatchSix(37, -380);

// How far apart the drawn rectangle's top and bottom rows are on the canvas
// (the largest channel difference), a gradient's sign.
int kesTopToBottomSpread(const QImage &shown, QPoint top, QPoint bottom)
{
    const QColor a = shown.pixelColor(top);
    const QColor b = shown.pixelColor(bottom);
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

class KesTirraWindowInspectorTest : public KesTirraWindowTest {
protected:
    QStringList moveTo(QPoint p) const { return kesMoveTo(window, p); }
    QStringList clickAt(QPoint p) const { return kesClickAt(window, p); }
    QPoint inScene(QPointF p) const { return scene.topLeft() + p.toPoint(); }
    // Where the fill popover shows: below the fill box's top, over the inspector and a little left of it.
    QRect popoverArea(const QImage &shown) const
    {
        return QRect(inspector.left - 60, inspector.sectionTop(5), kesInspectorColumn + 60, shown.height()).intersected(shown.rect());
    }

    // Launches, draws a rectangle with the toolbar and waits for its sections.
    void drawRectangle(const QString &pictures)
    {
        tirra = launch({});
        window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        const QImage untitled = grab(window, pictures + QStringLiteral("-untitled"));
        scene = kesSceneOnScreen(untitled);
        ASSERT_FALSE(scene.isEmpty());
        const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
        ASSERT_FALSE(tool.isNull());
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(clickAt(tool)));
        ASSERT_TRUE(desktop.xdotool(moveTo(inScene(kesDraggedFrame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                    moveTo(inScene(kesDraggedFrame.center())) + moveTo(inScene(kesDraggedFrame.bottomRight())) +
                                    QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
        QElapsedTimer guard;
        guard.start();
        do selected = grab(window, pictures + QStringLiteral("-1-selected"));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds
               && (kesInspectorSeparatorRows(selected).size() != kesRectangleSectionHeights.size() + 1
                   || kesNearColour(selected.pixelColor(inScene(kesDraggedFrame.center())), kesSceneGround)));
        inspector.separators = kesInspectorSeparatorRows(selected);
        inspector.left = selected.width() - kesInspectorColumn;
        ASSERT_EQ(inspector.separators.size(), kesRectangleSectionHeights.size() + 1);
        drawnColour = selected.pixelColor(inScene(kesDraggedFrame.center()));
    }
    // Grabs until the test holds (or the guard passes), answering the last picture.
    QImage grabUntil(const QString &name, const std::function<bool(const QImage &)> &test) { return KesTirraWindowTest::grabUntil(window, name, test); }
    // Types the value into the inspector field at the point, then Return.
    void typeIntoField(QPoint field, const QString &value)
    {
        ASSERT_TRUE(desktop.focusWindow(window));
        // The click opens the field's editor with its text selected; a busy
        // program opens it late, and keys typed before it is open go elsewhere.
        const QRect around = QRect(field - QPoint(40, 12), QSize(80, 24)).intersected(selected.rect());
        const QImage resting = grab(window, QStringLiteral("inspector-field-resting")).copy(around);
        ASSERT_TRUE(desktop.xdotool(clickAt(field)));
        const QImage editing = grabUntil(QStringLiteral("inspector-field-editing"), [&](const QImage &shown) { return shown.copy(around) != resting; });
        ASSERT_NE(editing.copy(around), resting) << "the field's editor did not open";
        QThread::msleep(300);
        ASSERT_TRUE(desktop.typeText(value));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    }
    // The selection's outline along the rectangle's middle row: the scene
    // clips the fill of a rectangle wider than it, not the outline drawn
    // over the canvas. Its two vertical lines' outer columns (bluish pixels).
    int outlineWidth(const QImage &shown) const
    {
        const int row = inScene(kesDraggedFrame.center()).y();
        int first = -1;
        int last = -1;
        for (int x = 0; x < shown.width() - kesInspectorColumn; ++x) {
            const QColor c = shown.pixelColor(x, row);
            if (c.blue() > c.red() + 60 && c.blue() > 150) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return first < 0 ? 0 : last - first + 1;
    }
    // The drawn rectangle's width on the picture, along its middle row.
    int drawnWidth(const QImage &shown, const QColor &colour) const
    {
        const auto [first, last] = kesColourRun(shown, inScene(kesDraggedFrame.center()).y(), colour, 6);
        return first < 0 ? 0 : last - first + 1;
    }

    std::unique_ptr<KesTestDesktopProgram> tirra;
    QString window;
    QRect scene;
    QImage selected;
    QColor drawnColour;
    KesRectangleInspector inspector;
};

// Grabs 1 to 6: the drawn rectangle selected; the fill popover open below
// the fill box; swatch 6 chosen (the canvas red); the width typed; Undo
// (the drawn width, still red); Undo again (the first fill).
TEST_F(KesTirraWindowInspectorTest, TheFillPopoverAndTheWidthFieldEditTheDrawnRectangle)
{
    drawRectangle(QStringLiteral("inspector-edit"));
    const QPoint middle = inScene(kesDraggedFrame.center());
    EXPECT_NEAR(drawnWidth(selected, drawnColour), kesDraggedFrame.width(), 2);

    // The fill's sample opens the popover below the fill box: the rows below
    // it (the stroke's) are covered by the popover's picker.
    const QRect strokeRow(inspector.left, inspector.sectionTop(6), kesInspectorColumn, 40);
    ASSERT_TRUE(desktop.xdotool(clickAt(inspector.fillSample())));
    const QImage opened = grabUntil(QStringLiteral("inspector-edit-2-popover"), [&](const QImage &shown) {
        return kesAreaOfColour(shown, kesSwatchSix, popoverArea(shown)).isValid();
    });
    const QRect swatch = kesAreaOfColour(opened, kesSwatchSix, popoverArea(opened));
    ASSERT_TRUE(swatch.isValid()) << "no palette swatch of the sixth colour in the popover";
    EXPECT_GT(swatch.top(), inspector.sectionTop(5) + 30) << "the popover opens below the fill box";
    EXPECT_FALSE(kesImagesMatch(opened.copy(strokeRow), selected.copy(strokeRow), {.channelTolerance = 2, .pixelBudget = 0}));

    // Swatch 6: the rectangle on the canvas takes its red.
    ASSERT_TRUE(desktop.xdotool(clickAt(swatch.center())));
    const QImage red = grabUntil(QStringLiteral("inspector-edit-3-red"), [&](const QImage &shown) { return kesNearColour(shown.pixelColor(middle), kesSwatchSix, 4); });
    EXPECT_TRUE(kesNearColour(red.pixelColor(middle), kesSwatchSix, 4)) << "the canvas shows " << red.pixelColor(middle).name().toStdString();

    // Closed again with the sample, which now shows the red (the inspector
    // scrolled to fit the popover, so the sample is found where it shows).
    int sampleTop = 72;
    while (sampleTop < red.height() && !kesNearColour(red.pixelColor(inspector.fillSample().x(), sampleTop), kesSwatchSix, 2)) ++sampleTop;
    ASSERT_LT(sampleTop, red.height()) << "the sample does not show the red";
    int sampleBottom = sampleTop;
    while (sampleBottom + 1 < red.height() && kesNearColour(red.pixelColor(inspector.fillSample().x(), sampleBottom + 1), kesSwatchSix, 2)) ++sampleBottom;
    // Near the sample's lower edge, where the popover's window begins: the
    // click reaches the sample, not the popover.
    ASSERT_TRUE(desktop.xdotool(clickAt(QPoint(inspector.fillSample().x(), sampleBottom - 1))));
    // The inspector may stay scrolled by what the popover needed (it is
    // taller than the window): the stroke row is compared where it shows.
    const auto strokeRowShown = [&](const QImage &shown) {
        const std::vector<int> rows = kesInspectorSeparatorRows(shown);
        const int scrolled = rows.empty() ? 0 : inspector.separators.front() - rows.front();
        return shown.copy(strokeRow.translated(0, -scrolled));
    };
    const QImage closed = grabUntil(QStringLiteral("inspector-edit-closed"), [&](const QImage &shown) {
        return kesImagesMatch(strokeRowShown(shown), selected.copy(strokeRow), {.channelTolerance = 2, .pixelBudget = 0});
    });
    EXPECT_TRUE(kesImagesMatch(strokeRowShown(closed), selected.copy(strokeRow), {.channelTolerance = 2, .pixelBudget = 0}))
        << "the popover closed and the inspector shows the stroke row again";
    // The width typed: 300 points on the canvas.
    typeIntoField(inspector.widthValue(), QStringLiteral("300"));
    const int drawnOutline = outlineWidth(selected);
    EXPECT_NEAR(drawnOutline, kesDraggedFrame.width(), 3);
    const QImage wide = grabUntil(QStringLiteral("inspector-edit-4-width"),
                                  [&](const QImage &shown) { return std::abs(outlineWidth(shown) - (drawnOutline + 140)) <= 1; });
    EXPECT_NEAR(outlineWidth(wide), drawnOutline + 140, 1) << "the rectangle is 300 points wide at 100 %";

    // Each edit is one undo step: the width goes back, then the fill.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QImage narrow = grabUntil(QStringLiteral("inspector-edit-5-undo-width"),
                                    [&](const QImage &shown) { return std::abs(drawnWidth(shown, kesSwatchSix) - kesDraggedFrame.width()) <= 2; });
    EXPECT_NEAR(drawnWidth(narrow, kesSwatchSix), kesDraggedFrame.width(), 2);
    EXPECT_TRUE(kesNearColour(narrow.pixelColor(middle), kesSwatchSix, 4));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    // The inspector follows the canvas within its update's wait: the sample shows the first fill again.
    const QPoint sampleInside = inspector.fillSample() + QPoint(0, -6);
    const QImage first = grabUntil(QStringLiteral("inspector-edit-6-undo-fill"), [&](const QImage &shown) {
        return kesNearColour(shown.pixelColor(middle), drawnColour, 4) && kesNearColour(shown.pixelColor(sampleInside), selected.pixelColor(sampleInside), 4);
    });
    EXPECT_TRUE(kesNearColour(first.pixelColor(sampleInside), selected.pixelColor(sampleInside), 4)) << "the fill's sample follows the undo";
    EXPECT_TRUE(kesNearColour(first.pixelColor(middle), drawnColour, 4)) << first.pixelColor(middle).name().toStdString();
    EXPECT_NEAR(drawnWidth(first, drawnColour), kesDraggedFrame.width(), 2);
}

// The fill switched off with its check box, the opacity and the height typed
// into their fields: the saved file holds what the inspector set.
TEST_F(KesTirraWindowInspectorTest, WhatTheInspectorSetsIsSavedInTheFile)
{
    drawRectangle(QStringLiteral("inspector-save"));
    const QPoint middle = inScene(kesDraggedFrame.center());
    ASSERT_TRUE(desktop.xdotool(clickAt(inspector.fillCheckBox())));
    const QImage hidden = grabUntil(QStringLiteral("inspector-save-2-fill-off"), [&](const QImage &shown) { return kesNearColour(shown.pixelColor(middle), kesSceneGround); });
    EXPECT_TRUE(kesNearColour(hidden.pixelColor(middle), kesSceneGround)) << "the fill is off";
    typeIntoField(inspector.opacityValue(), QStringLiteral("50"));
    typeIntoField(inspector.heightValue(), QStringLiteral("90"));
    grabUntil(QStringLiteral("inspector-save-3-typed"), [&](const QImage &) { return true; });
    const QString path = QDir(home.root()).filePath(QStringLiteral("Typed.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, window, path, QStringLiteral("inspector-save-4"));

    std::string reason;
    const KesDocumentPtr document = kesOpenSavedDocument(path, &reason);
    ASSERT_NE(document, nullptr) << reason;
    const KesLayerArray &layers = document->documentContext()->model()->scenes().front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 1u);
    const KesLayerPtr &saved = layers.front();
    EXPECT_FALSE(saved->fill()->isVisible());
    EXPECT_NEAR(kes_test_document::numberOf(saved, "opacity"), 0.5, 1e-6);
    EXPECT_NEAR(kes_test_document::numberOf(saved, "height"), 90, 1e-6);
    EXPECT_NEAR(kes_test_document::numberOf(saved, "width"), kesDraggedFrame.width(), 1e-6);
}

// Grabs 1 to 5: the fill popover open and whole; its axial kind button (the
// canvas shows the gradient, the grown popover still whole); Undo (one
// colour again); Redo; then saved, the file holds the gradient.
TEST_F(KesTirraWindowInspectorTest, TheFillPopoverMakesAGradientThatIsOneUndoStep)
{
    drawRectangle(QStringLiteral("inspector-styles"));
    // Left of the middle, where the gradient's handles do not draw.
    const QPoint top = inScene(QPointF(kesDraggedFrame.left() + 30, kesDraggedFrame.top() + 8));
    const QPoint bottom = inScene(QPointF(kesDraggedFrame.left() + 30, kesDraggedFrame.bottom() - 8));
    EXPECT_LE(kesTopToBottomSpread(selected, top, bottom), 2) << "the drawn fill is one colour";

    ASSERT_TRUE(desktop.xdotool(clickAt(inspector.fillSample())));
    const QImage opened = grabUntil(QStringLiteral("inspector-styles-2-popover"), [&](const QImage &shown) {
        return kesAreaOfColour(shown, kesSwatchSix, popoverArea(shown)).isValid();
    });
    const QRect swatch = kesAreaOfColour(opened, kesSwatchSix, popoverArea(opened));
    ASSERT_TRUE(swatch.isValid()) << "the fill popover shows no palette";
    EXPECT_LE(swatch.right() + 30, opened.width()) << "the popover fits in the window";

    ASSERT_TRUE(desktop.xdotool(clickAt(swatch.center() + kesAxialButtonFromSwatchSix)));
    const auto gradient = [&](const QImage &shown) { return kesTopToBottomSpread(shown, top, bottom) > 20; };
    // The popover grows by the gradient's ramp; the inspector scrolls so
    // that it stays whole: the palette's second row (swatch 6) shows again,
    // as large as before, inside the window.
    const auto wholeSwatch = [&](const QImage &shown) {
        const QRect found = kesAreaOfColour(shown, kesSwatchSix, popoverArea(shown));
        return found.isValid() && found.height() >= swatch.height() - 1 && found.bottom() < shown.height() - 4;
    };
    const QImage axial = grabUntil(QStringLiteral("inspector-styles-3-gradient"), [&](const QImage &shown) { return gradient(shown) && wholeSwatch(shown); });
    EXPECT_TRUE(gradient(axial)) << "the canvas shows " << axial.pixelColor(top).name().toStdString() << " over "
                                 << axial.pixelColor(bottom).name().toStdString();
    EXPECT_TRUE(wholeSwatch(axial)) << "the grown popover's palette is cut off";

    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QImage undone = grabUntil(QStringLiteral("inspector-styles-4-undo"), [&](const QImage &shown) { return !gradient(shown); });
    EXPECT_LE(kesTopToBottomSpread(undone, top, bottom), 2) << "one undo step takes the gradient away";
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+z")));
    const QImage redone = grabUntil(QStringLiteral("inspector-styles-5-redo"), gradient);
    EXPECT_TRUE(gradient(redone));

    // Saved, the file holds the axial gradient of two stops the popover made.
    const QString path = QDir(home.root()).filePath(QStringLiteral("Gradient.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, window, path, QStringLiteral("inspector-styles-6"));
    std::string reason;
    const KesDocumentPtr document = kesOpenSavedDocument(path, &reason);
    ASSERT_NE(document, nullptr) << reason;
    const KesLayerArray &layers = document->documentContext()->model()->scenes().front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 1u);
    const KesPaintPtr &paint = layers.front()->fill()->paint();
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->paintKind(), KesPaintKind_Gradient);
    EXPECT_TRUE(layers.front()->fill()->isVisible());
    const auto stops = kes_cast<KesGradient>(paint->content());
    ASSERT_TRUE(stops) << "the gradient's stops are stored as a gradient value";
    EXPECT_EQ(stops->count(), 2u);
}

// Saving and quitting while the fill popover is open ends the program
// cleanly: the inspector's boxes go after the window's widgets, so the
// popover closes without its fade (the fade's snapshot of a window in its
// destructor ended the program).
TEST_F(KesTirraWindowInspectorTest, QuittingWithTheFillPopoverOpenEndsCleanly)
{
    drawRectangle(QStringLiteral("inspector-quit"));
    ASSERT_TRUE(desktop.xdotool(clickAt(inspector.fillSample())));
    const QImage opened = grabUntil(QStringLiteral("inspector-quit-2-popover"), [&](const QImage &shown) {
        return kesAreaOfColour(shown, kesSwatchSix, popoverArea(shown)).isValid();
    });
    ASSERT_TRUE(kesAreaOfColour(opened, kesSwatchSix, popoverArea(opened)).isValid()) << "the fill popover did not open";
    saveAsThroughTheDialogAndQuit(*tirra, window, QDir(home.root()).filePath(QStringLiteral("Popover.tirra")), QStringLiteral("inspector-quit"));
}
