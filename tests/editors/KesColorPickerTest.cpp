// The colour picker as a panel: the mode it starts in and what each mode
// shows, typed fields, the Tab loop, a hue drag, the palette's swatches and
// what it keeps between pickers, the programming errors, and where a
// screen pick is safe.
#include "editors/KesBrightnessSaturationRampControl.h"
#include "editors/KesColorPickerController.h"
#include "editors/KesPickerOvalButton.h"
#include "editors/KesSliderAlpha.h"
#include "editors/KesSliderHue.h"
#include "editors/core/KesColorHexFormatter.h"

#include "controls/buttons/KesComboPopUpButton.h"
#include "controls/text/KesTextField.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/ui/KesMenuItems.h"

#include "../controls/KesControlsEventScript.h"
#include "KesTestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QShowEvent>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

namespace {

// Works the colour picker through its own controls and records the colours it reports, along with
// whether it was tracking at that moment. Pickers come from makePicker, which sets the delegate
// and the original colour before asking for the view. Preferences live in a temporary file
// installed for the length of a test, so a second picker in the same test finds the mode and
// palette the first one saved. The magnifier's reports reach the same recorder through the picker.
struct KesRecordingPicks final : KesColorPickerControllerDelegate {
    void colorPickerControllerDidPickColor(KesColorPickerController &picker, const KesColorPtr &color) override
    {
        colors.push_back(color);
        // Asked during the report, because the answer may differ once the control's handling has
        // ended. Both lists grow together, so an index means the same report in each.
        tracking.push_back(picker.isTracking());
    }
    std::vector<KesColorPtr> colors;
    std::vector<bool> tracking;
};

class KesColorPickerTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        // From here on the pickers read and write the test's own preferences, so saved modes and
        // palettes stay out of other tests.
        installed.emplace(defaults);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, before the base fixture goes.
        installed.reset();
        KesControlsEventTest::TearDown();
    }
    // The default colour gives round readings: hue 0.25 is 90°, and saturation and brightness are
    // 50% each.
    std::shared_ptr<KesColorPickerController> makePicker(const KesColorPtr &color = KesColor::colorWithHue(0.25, 0.5, 0.5, 1))
    {
        auto picker = KesColorPickerController::make();
        picker->setDelegate(picks);
        picker->setOriginalColor(color);
        // Asked for so that the fields, sliders and swatches exist before a test reaches for them;
        // the view is not shown here.
        picker->view();
        return picker;
    }
    // Types the text into the field and ends with Return, as the designer does.
    static void type(KesTextField *field, const QString &text)
    {
        // The field gets its editor by becoming first responder, and the keys below go to that
        // editor and not to the field.
        field->becomeFirstResponder();
        QWidget *editor = static_cast<QWidget *>(field->fieldEditor());
        // A failed ASSERT leaves this helper alone, not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(editor, nullptr);
        // Selects the old text so that the typed text replaces it; without this it would be added
        // to what the field shows.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Control was used for selecting all and must not count as held for the events that
        // follow.
        releaseHeldModifiers();
    }

    // Declared before the preferences, whose path is built from it, and therefore destroyed after
    // them.
    QTemporaryDir folder;
    std::shared_ptr<KesDefaults> defaults = std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json")));
    // Optional, so that the override begins in SetUp and ends in TearDown and not with the fixture
    // object.
    std::optional<KesInstalled<KesDefaults>::Override> installed;
    std::shared_ptr<KesRecordingPicks> picks = std::make_shared<KesRecordingPicks>();
};

// False when either side is null, even if both are, so a missing colour cannot pass as a match.
bool kesSame(const KesColorPtr &a, const KesColorPtr &b) { return a && b && a->isEqualForAnimationTo(b.get()); }

} // namespace

TEST_F(KesColorPickerTest, TheModeComesFromThePreferencesAndDecidesWhatTheFieldsShow)
{
    // No saved mode: H:S:B in degrees and percent, and the key then holds 1.
    {
        const auto picker = makePicker();
        EXPECT_EQ(picker->mode(), KesColorPickerMode_HSB);
        EXPECT_EQ(picker->formatPopUpButton()->combinedTitle(), QStringLiteral("H:S:B:A"));
        EXPECT_EQ(picker->componentField(1)->stringValue(), QStringLiteral("90°"));
        EXPECT_EQ(picker->componentField(2)->stringValue(), QStringLiteral("50%"));
        // Nothing was stored before, so the 1 was written by the picker as it started.
        EXPECT_EQ(defaults->integerForKey(KesColorPickerModeDefaultsKey), 1);
    }
    // A saved 7 shows mode 1 and is rewritten.
    defaults->setInteger(7, KesColorPickerModeDefaultsKey);
    EXPECT_EQ(makePicker()->mode(), KesColorPickerMode_HSB);
    EXPECT_EQ(defaults->integerForKey(KesColorPickerModeDefaultsKey), 1);

    struct Row {
        KesColorPickerMode mode;
        const char *title;
        // The arrow step follows the unit shown: 0.01 where values run from 0 to 1, otherwise 1.
        double increment;
        bool hexRow;
        const char *alphaShown; // for the opaque colour
    };
    const std::vector<Row> rows = {
        {KesColorPickerMode_HSB, "H:S:B:A", 1, false, "100%"},
        {KesColorPickerMode_HSBFractions, "H:S:B:A", 0.01, false, "1.000"},
        {KesColorPickerMode_RGB, "R:G:B:A", 1, false, "255"},
        {KesColorPickerMode_Hex, "RGB HEXADECIMAL:A", 1, true, "100%"},
    };
    // One picker goes through all four modes in turn, so each row also tests the switch from the
    // mode before it.
    const auto picker = makePicker(KesColor::colorWithRed(0.1, 0.2, 0.3, 1));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title);
        // Goes in by the menu's entry point with the mode as a number, the same number the pop-up
        // button later gives as its selected tag.
        picker->menuDidSelectMode(long(row.mode));
        EXPECT_EQ(picker->mode(), row.mode);
        EXPECT_EQ(defaults->integerForKey(KesColorPickerModeDefaultsKey), long(row.mode)) << "a new picker starts here";
        EXPECT_EQ(picker->formatPopUpButton()->combinedTitle(), QString::fromUtf8(row.title));
        EXPECT_EQ(picker->formatPopUpButton()->selectedTag(), long(row.mode));
        for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(picker->componentField(i)->increment(), row.increment);
        EXPECT_DOUBLE_EQ(picker->alphaField()->increment(), row.increment);
        EXPECT_EQ(picker->componentsInputView()->isHidden(), row.hexRow);
        EXPECT_EQ(picker->hexInputView()->isHidden(), !row.hexRow);
        // Just one of the rows is visible at a time, so equal frames keep the layout still when
        // the mode changes.
        EXPECT_EQ(picker->hexInputView()->geometry(), picker->componentsInputView()->geometry()) << "one place for both rows";
        EXPECT_EQ(picker->alphaField()->stringValue(), QString::fromUtf8(row.alphaShown));
        // The Tab loop: hex and alpha in mode 4, else the three fields and alpha.
        const std::vector<KesTextField *> loop = row.hexRow ? std::vector<KesTextField *>{picker->hexField(), picker->alphaField()}
                                                            : std::vector<KesTextField *>{picker->componentField(1), picker->componentField(2),
                                                                                          picker->componentField(3), picker->alphaField()};
        // The remainder closes the loop: with two fields, index 1 leads to 2 % 2 = 0, from alpha
        // back to hex.
        for (std::size_t i = 0; i < loop.size(); ++i) EXPECT_EQ(loop[i]->nextKeyView(), loop[(i + 1) % loop.size()]) << i;
    }
    const auto *hex = dynamic_cast<const KesColorHexFormatter *>(picker->hexField()->formatter().get());
    ASSERT_TRUE(hex);
    EXPECT_TRUE(hex->isUppercase());
    // The loop ended in hex mode. 0.1 × 255 = 25.5 rounds to 26 (1A), 0.2 gives 51 (33), and 0.3
    // gives 76.5, rounded to 77 (4D).
    EXPECT_EQ(picker->hexField()->stringValue(), QStringLiteral("#1A334D"));
    picker->menuDidSelectMode(KesColorPickerMode_RGB);
    // The same red of 0.1 in the 0 to 255 scale: 25.5 rounded up.
    EXPECT_EQ(picker->componentField(1)->stringValue(), QStringLiteral("26"));
}

TEST_F(KesColorPickerTest, TypedFieldsBuildTheColourFromTheOriginal)
{
    QWidget window;
    window.resize(300, 400);
    // Brightness starts at 0.2, so the 50 typed in the first case is a real change.
    const auto picker = makePicker(KesColor::colorWithHue(0.25, 0.5, 0.2, 1));
    picker->view()->setParent(&window);
    window.show();
    window.activateWindow();

    struct Case {
        KesColorPickerMode mode;
        // A function, so the field is looked up when its case runs, after the mode has been
        // chosen.
        std::function<KesTextField *()> field;
        const char *typed;
        std::function<void(const KesColor &)> check;
    };
    const std::vector<Case> cases = {
        {KesColorPickerMode_HSB, [&] { return picker->componentField(3); }, "50",
         [](const KesColor &c) {
             EXPECT_DOUBLE_EQ(c.brightness(), 0.5);
             // The component not typed keeps the original's value; just the brightness, 50% read
             // as 0.5, is new.
             EXPECT_DOUBLE_EQ(c.hue(), 0.25);
         }},
        {KesColorPickerMode_HSBFractions, [&] { return picker->componentField(2); }, "0.75", [](const KesColor &c) { EXPECT_DOUBLE_EQ(c.saturation(), 0.75); }},
        {KesColorPickerMode_RGB, [&] { return picker->alphaField(); }, "51", [](const KesColor &c) { EXPECT_NEAR(c.alpha(), 0.2, 1e-9); }},
        {KesColorPickerMode_Hex, [&] { return picker->hexField(); }, "#ff0000",
         [](const KesColor &c) {
             EXPECT_EQ(c.hex(), 0xFF0000u);
             EXPECT_DOUBLE_EQ(c.alpha(), 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        picker->menuDidSelectMode(long(c.mode));
        // Drops the reports of earlier cases, so the colour checked below comes from this field.
        picks->colors.clear();
        type(c.field(), QString::fromUtf8(c.typed));
        ASSERT_FALSE(picks->colors.empty());
        // The last report is checked, as the number of reports during typing is not part of this
        // test.
        c.check(*picks->colors.back());
    }
    // In mode 2 a brightness of 0.5 shows with three decimals.
    picker->menuDidSelectMode(KesColorPickerMode_HSBFractions);
    // Setting the colour from outside must refresh the fields in the current format without any
    // typing.
    picker->setOriginalColor(KesColor::colorWithHue(0.25, 0.5, 0.5, 1));
    EXPECT_EQ(picker->componentField(3)->stringValue(), QStringLiteral("0.500"));

    // The hex field corrects each keystroke as its formatter says.
    picker->menuDidSelectMode(KesColorPickerMode_Hex);
    // In order: the sign is added and letters are raised, a letter that is no hex digit is
    // dropped, and digits past the sixth are cut off.
    for (const auto &[typed, shown] : std::vector<std::pair<const char *, const char *>>{{"ff", "#FF"}, {"#12G4", "#124"}, {"12345678", "#123456"}}) {
        SCOPED_TRACE(typed);
        picker->hexField()->becomeFirstResponder();
        QWidget *editor = static_cast<QWidget *>(picker->hexField()->fieldEditor());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // Empties the editor first, so the formatter sees the text grow from nothing, key by key.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromUtf8(typed));
        // Read from the editor before any Return, which shows the correction happens while typing
        // and not at the end of editing.
        EXPECT_EQ(picker->hexField()->fieldEditor()->string(), QString::fromUtf8(shown));
        releaseHeldModifiers();
    }

    // Tab goes hex → alpha → hex in mode 4, through the fields' editors.
    picker->menuDidSelectMode(KesColorPickerMode_Hex);
    picker->hexField()->becomeFirstResponder();
    QTest::keyClick(static_cast<QWidget *>(picker->hexField()->fieldEditor()), Qt::Key_Tab);
    // Focus may sit on the field or on the editor inside it, and both count. With no focused
    // widget the answer is false.
    const auto focusedIn = [&](KesTextField *field) { return window.focusWidget() && (window.focusWidget() == field || field->isAncestorOf(window.focusWidget())); };
    EXPECT_TRUE(focusedIn(picker->alphaField()));
    QTest::keyClick(static_cast<QWidget *>(picker->alphaField()->fieldEditor()), Qt::Key_Tab);
    EXPECT_TRUE(focusedIn(picker->hexField()));
}

TEST_F(KesColorPickerTest, DraggingTheHueReportsEachStepAndTheSquareFollows)
{
    QWidget window;
    window.resize(300, 400);
    const auto picker = makePicker(KesColor::colorWithHue(0, 1, 1, 1));
    picker->view()->setParent(&window);
    window.show();
    KesSliderHue *hue = picker->hueSlider();
    // Points are taken from the track and not the slider's frame, so a quarter along the track is
    // hue 0.25 whatever margin the slider has.
    const cg::Rect track = hue->trackRect();
    const double y = track.midY();
    // The two moves and the release are lined up before the press, because the press starts the
    // drag loop that takes them.
    dragTo(*hue, {track.minX() + track.width() * 0.25, y});
    dragTo(*hue, {track.minX() + track.width() * 0.5, y});
    releaseAt(*hue, {track.minX() + track.width() * 0.5, y});
    pressAt(*hue, {track.minX(), y});
    // The press, each event of the drag loop (two moves and the release),
    // and the one extra report after tracking ends.
    ASSERT_EQ(picks->colors.size(), 5u);
    // The false at the end belongs to the report after the loop, by which a delegate can tell the
    // finished colour from the passing ones.
    EXPECT_EQ(picks->tracking, (std::vector<bool>{true, true, true, true, false}));
    // Index 0 is the press, 1 the move to a quarter and 2 the move to the middle, hence hue 0.5.
    // The tolerance leaves room for whole-pixel positions.
    EXPECT_NEAR(picks->colors[2]->hue(), 0.5, 0.02);
    EXPECT_NEAR(picker->bsRampControl()->hue(), hue->floatValue(), 1e-6) << "the square follows the slider";
    EXPECT_DOUBLE_EQ(picks->colors.back()->saturation(), 1) << "built from the original";
}

TEST_F(KesColorPickerTest, SwatchesPickStoreAndRestoreThePalette)
{
    const auto picker = makePicker(KesColor::colorWithHue(0.6, 0.3, 0.9, 1));
    const KesColorPaletteColors builtIn = KesColorPickerController::defaultPaletteColors();
    ASSERT_EQ(picker->paletteCollectionView()->numberOfItemsInSection(0), 12);
    EXPECT_EQ(picker->paletteCollectionView()->numberOfSections(), 1);
    for (long i = 0; i < 12; ++i) {
        EXPECT_TRUE(kesSame(KesColor::colorWithNSColor(picker->swatchAtIndex(i)->color()), KesColor::colorWithNSColor(builtIn[std::size_t(i)]))) << i;
        EXPECT_EQ(picker->swatchAtIndex(i)->tag(), i);
        // The original colour matches no built-in swatch, so none is marked.
        EXPECT_EQ(picker->swatchAtIndex(i)->state(), 0);
    }

    // A click picks the swatch's colour; set back, that swatch and its equals show on.
    KesPaletteSwatch *white = picker->swatchAtIndex(5);
    // The release alone, at the swatch's centre, is enough to pick; no press is sent first.
    white->mouseUp(eventAt(KesPlatformEventType_LeftMouseUp, *white, cg::Point{white->swatchBounds().midX(), white->swatchBounds().midY()}));
    ASSERT_EQ(picks->colors.size(), 1u);
    EXPECT_TRUE(kesSame(picks->colors[0], KesColor::colorWithHue(0, 0, 1, 1)));
    // Gives a second swatch the same white, to show that marking goes by colour and not by the
    // swatch clicked.
    picker->swatchAtIndex(7)->setColor(builtIn[5]);
    // Reporting a pick does not stand in for this step: the test plays the owner, handing the
    // colour back before it looks at the marks.
    picker->setOriginalColor(picks->colors[0]);
    for (long i = 0; i < 12; ++i) EXPECT_EQ(picker->swatchAtIndex(i)->state(), (i == 5 || i == 7) ? 1 : 0) << i;

    // Resetting swatch 3 reports and stores the mid grey; index 12 changes nothing.
    picker->setOriginalColor(KesColor::colorWithRed(0.2, 0.4, 0.6, 1));
    picker->swatchAtIndex(3)->setToCustomColor();
    EXPECT_TRUE(kesSame(KesColor::colorWithNSColor(picker->swatchAtIndex(3)->color()), KesColor::colorWithRed(0.2, 0.4, 0.6, 1)));
    // Read straight from the preferences, which shows the swatch is saved at once and not when the
    // picker goes away.
    EXPECT_TRUE(kesSame(KesColor::colorWithNSColor(KesColorPaletteRead(*defaults)[3]), KesColor::colorWithRed(0.2, 0.4, 0.6, 1)));
    picks->colors.clear();
    picker->swatchAtIndex(3)->resetToDefaultColor();
    ASSERT_EQ(picks->colors.size(), 1u);
    EXPECT_TRUE(kesSame(picks->colors[0], KesColor::colorWithHue(0, 0, 0.5, 1)));
    EXPECT_TRUE(kesSame(KesColor::colorWithNSColor(picker->paletteColors()[3]), KesColor::colorWithHue(0, 0, 0.5, 1)));
    EXPECT_TRUE(kesSame(KesColor::colorWithNSColor(KesColorPaletteRead(*defaults)[3]), KesColor::colorWithHue(0, 0, 0.5, 1)));
    // A copy taken beforehand, to compare with after the call below.
    const KesColorPaletteColors before = picker->paletteColors();
    // Valid indexes end at 11. One past that gives back the original colour instead of reading
    // beyond the palette.
    EXPECT_TRUE(kesSame(KesColor::colorWithNSColor(picker->getDefaultColorForIndex(12)), picker->originalColor()));
    EXPECT_EQ(picks->colors.size(), 1u);
    // Comparing the encoded forms checks all twelve colours in one step.
    EXPECT_EQ(KesColorPaletteEncode(picker->paletteColors()), KesColorPaletteEncode(before));

    // A stored colour is what the next picker shows.
    picker->setOriginalColor(KesColor::colorWithRed(0.9, 0.1, 0.1, 0.5));
    picker->swatchAtIndex(0)->setToCustomColor();
    // The new picker has another original colour, so this red can come just from the stored
    // palette; its alpha of 0.5 survives too.
    EXPECT_TRUE(kesSame(KesColor::colorWithNSColor(makePicker()->swatchAtIndex(0)->color()), KesColor::colorWithRed(0.9, 0.1, 0.1, 0.5)));

    // A damaged palette under the key gives the twelve built-in colours.
    defaults->setObject(ns::Data::data(QByteArrayLiteral("KPAL\x00\x00\x00\x01garbage")), KesColorPaletteDefaultsKey);
    // The palette is read anew for this picker, so it meets the damaged data, while the earlier
    // picker already holds its colours.
    const auto fresh = makePicker();
    ASSERT_EQ(fresh->paletteColors().size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_TRUE(kesSame(KesColor::colorWithNSColor(fresh->paletteColors()[i]), KesColor::colorWithNSColor(builtIn[i]))) << i;
}

TEST_F(KesColorPickerTest, ProgrammingErrorsAreAsserted)
{
    const auto picker = makePicker();
    // The modes run from 1 to 4, so 5 is the first number past them.
    EXPECT_KES_ASSERTION(picker->menuDidSelectMode(5), "mode < KesColorPickerMode_Max");
    // A mode whose menu item is gone.
    QMenu *menu = picker->formatPopUpButton()->menu();
    // actions() returns a list of its own, so taking an item out of the menu does not disturb the
    // loop.
    for (QAction *item : menu->actions())
        if (KesMenuItemTag(*item) == 2) menu->removeAction(item);
    // The mode itself is valid; what fails is finding a menu item with its tag.
    EXPECT_KES_ASSERTION(picker->setMode(KesColorPickerMode_HSBFractions), "Cannot select format with tag 2");

    // Made without makePicker, which would set the original colour this check needs to be missing.
    const auto unset = KesColorPickerController::make();
    // The show notice alone: an assertion thrown out of QWidget::show would
    // unwind through Qt's own bookkeeping, which is not written for it.
    QShowEvent shown;
    EXPECT_KES_ASSERTION(QCoreApplication::sendEvent(unset->view(), &shown), "self.originalColor != nil");
    // Sent a second time because each check looks for one piece of text: first the condition, now
    // the message.
    EXPECT_KES_ASSERTION(QCoreApplication::sendEvent(unset->view(), &shown), "Set before displaying.");
    delete unset->view();
}

TEST_F(KesColorPickerTest, APickIsSafeOutsideThePickerAndInItsTopMargin)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 420);
    const auto picker = makePicker();
    picker->view()->setParent(&window);
    // Moves the view off the window's corner, so a test against the window's frame would give
    // different answers from one against the view's.
    picker->view()->move(20, 10);
    window.show();
    // Taken once the window is shown and the view has its final place on the screen.
    const QPoint origin = picker->view()->mapToGlobal(QPoint(0, 0));
    // Takes points measured from the view's top left and turns them into the screen points the
    // picker expects.
    const auto safe = [&](double x, double y) { return picker->isSafePickLocation({origin.x() + x, origin.y() + y}); };
    EXPECT_FALSE(safe(100, 100));
    // Near the left and bottom edges but still inside, so the safe margin is at the top alone.
    EXPECT_FALSE(safe(5, KesColorPickerController::kViewHeight - 2));
    EXPECT_TRUE(safe(100, 10)) << "the top 20 points";
    EXPECT_TRUE(safe(-5, 100));
    EXPECT_TRUE(safe(KesColorPickerController::kViewWidth + 5, 100));
    EXPECT_TRUE(safe(100, KesColorPickerController::kViewHeight + 5));
    // With no view there is nothing on the screen to protect, so a pick is allowed.
    EXPECT_TRUE(KesColorPickerController::make()->isSafePickLocation({0, 0})) << "no view";
}

TEST_F(KesColorPickerTest, TheScreenPickTurnsTheButtonOnCountsAsTrackingAndReportsOnlyItsFinalColour)
{
    const KesColorPtr start = KesColor::colorWithHue(0.6, 0.3, 0.9, 1);
    const auto picker = makePicker(start);
    QImage orange(400, 400, QImage::Format_RGB32);
    orange.fill(QColor(255, 128, 0));
    // One colour throughout, so the result does not depend on which pixel is read.
    picker->colorMagnifier()->setPictureTaker([&](cg::Point) { return KesScreenPicture{orange, cg::Rect(0, 0, 400, 400)}; });
    input->setPointerLocation({300, 100}); // right of the picker, where a pick is safe
    picker->showColorPicker();
    EXPECT_EQ(picker->magnifierButton()->state(), 1);
    EXPECT_TRUE(picker->isTracking()) << "an open magnifier tracks";
    EXPECT_TRUE(picks->colors.empty()) << "the moves' colours are not picks";
    picker->colorMagnifier()->cancelOperation();
    EXPECT_EQ(picker->magnifierButton()->state(), 0);
    EXPECT_FALSE(picker->isTracking());
    ASSERT_EQ(picks->colors.size(), 1u);
    // Cancelling passes on the very colour object the picker was given, as one report.
    EXPECT_EQ(picks->colors[0], start);

    picker->showColorPicker();
    picker->colorMagnifier()->mouseUp();
    // One more than before: the second opening added nothing until the click.
    ASSERT_EQ(picks->colors.size(), 2u);
    // Red 255 is FF, green 128 is 80 and blue is 0.
    EXPECT_EQ(picks->colors[1]->hex(), 0xFF8000u);
}
