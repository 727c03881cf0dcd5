/*
 * Checks the accessory view of the export panel against its own controls and the user's
 * preferences. Each test puts a preferences file of its own in place before it loads the view,
 * because the view takes its watermark settings from there on loading. Scale and frame rate are
 * read back from the selected items of the pop-up buttons. The watermark also flows the other way:
 * clicks and keystrokes sent to the controls must reach the preferences at once.
 */
#include "export/ui/KesExportAccessoryView.h"

#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"
#include "controls/buttons/KesCheckBox.h"
#include "controls/buttons/KesPopUpButton.h"
#include "foundation/KesUserDefaults.h"
#include "platform/core/KesInstalled.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

namespace {

class ExportAccessoryView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        KesTestWidgetApplication();
        defaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
    }
    // Declared before the override, so it is destroyed after it and the preferences file never
    // loses its folder while in use.
    QTemporaryDir folder;
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
};

std::vector<long> tagsOf(KesPopUpButton *button)
{
    std::vector<long> tags;
    // The tag carries an item's value, so comparing tags checks values and menu order without
    // depending on the titles.
    for (QAction *item : button->menu()->actions()) tags.push_back(KesMenuItemTag(*item));
    return tags;
}

} // namespace

TEST_F(ExportAccessoryView, StartsFromThePreferencesAndShowsVideoSettingsOnlyForMovies)
{
    // Both preferences must be written before the view is loaded, or it would start from the
    // defaults.
    KesUserDefaults::setExportsWatermark(true);
    KesUserDefaults::setWatermarkAuthor(QStringLiteral("Ann"));
    const auto view = KesExportAccessoryView::loadFromXIB();
    EXPECT_EQ(view->scale(), 1);
    EXPECT_EQ(view->frameRate(), 60);
    EXPECT_FALSE(view->hasMotionBlur());
    EXPECT_TRUE(view->hasWatermark());
    EXPECT_EQ(view->watermarkAuthor(), QStringLiteral("Ann"));
    EXPECT_TRUE(view->watermarkTextField()->isEnabled());
    // The tags are the settings themselves: tag 3 is a scale of 3, tag 24 is 24 frames a second.
    EXPECT_EQ(tagsOf(view->scalePopUpButton()), (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(tagsOf(view->frameRatePopUpButton()), (std::vector<long>{24, 30, 60}));

    struct Case {
        bool video;
        int height;
    };
    // The third case repeats the first, so that going back from a movie must hide the controls
    // again and shrink the view from 164 to 61.
    for (const Case &c : {Case{false, 61}, Case{true, 164}, Case{false, 61}}) {
        SCOPED_TRACE(c.video);
        view->setShowsVideoSettings(c.video);
        // In Qt a child is not visible until its window is shown, so the visibility checks below
        // mean something only after this.
        view->view()->show();
        EXPECT_EQ(view->view()->height(), c.height);
        EXPECT_TRUE(view->scalePopUpButton()->isVisible());
        for (QWidget *control : std::initializer_list<QWidget *>{view->frameRateLabel(), view->frameRatePopUpButton(), view->motionBlurCheckbox(),
                                                                  view->watermarkCheckbox(), view->watermarkTextField()})
            EXPECT_EQ(control->isVisible(), c.video) << control->objectName().toStdString();
    }
    view->view()->hide();
}

TEST_F(ExportAccessoryView, SettingsGoThroughTheControls)
{
    const auto view = KesExportAccessoryView::loadFromXIB();
    struct Case {
        double set;
        double read;
    };
    // A fraction is cut off, not rounded, since the items have whole tags: 2.5 selects 2 and 1.99
    // selects 1.
    for (const Case &c : {Case{2.5, 2}, Case{3, 3}, Case{1.99, 1}}) {
        view->setScale(c.set);
        EXPECT_EQ(view->scale(), c.read) << c.set;
        EXPECT_EQ(view->scalePopUpButton()->selectedTag(), long(c.read));
    }
    view->setFrameRate(24);
    EXPECT_EQ(view->frameRate(), 24);
    view->setHasMotionBlur(true);
    EXPECT_TRUE(view->hasMotionBlur());
    view->setWatermarkAuthor(std::nullopt);
    // No author reads back as an empty string that is not null, so callers need not tell the two
    // apart.
    EXPECT_EQ(view->watermarkAuthor(), QStringLiteral(""));
    EXPECT_FALSE(view->watermarkAuthor().isNull());
    // No item of a tag: nothing is selected, and reading says why.
    view->setScale(7);
    // The setter accepts 7 in silence; the missing selection is noticed only here, where no
    // positive tag can be read.
    EXPECT_KES_ASSERTION(view->scale(), "selectedTag > 0");
}

TEST_F(ExportAccessoryView, TheWatermarkAndItsAuthorAreWrittenAsTheUserGoes)
{
    // Starting from off, the first click below switches the watermark on and the second one off.
    KesUserDefaults::setExportsWatermark(false);
    const auto view = KesExportAccessoryView::loadFromXIB();
    view->setShowsVideoSettings(true);
    QWidget window;
    view->view()->setParent(&window);
    window.show();
    // Keyboard focus and key events need a window that is really on the screen, so the test goes
    // no further without it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(view->watermarkTextField()->isEnabled());

    // A click on the box: its state switches, then its action goes to the view.
    const auto click = [&] {
        KesCheckBox *box = view->watermarkCheckbox();
        box->setState(box->nextState());
        // The assertion returns from this lambda alone, not from the test, so the checks after
        // each click still run if the action could not be sent.
        ASSERT_TRUE(box->sendActionTo(box->action(), box->target()));
    };
    // Checking the box writes the preference and opens the field.
    click();
    EXPECT_TRUE(view->hasWatermark());
    EXPECT_TRUE(KesUserDefaults::exportsWatermark());
    EXPECT_TRUE(view->watermarkTextField()->isEnabled());
    EXPECT_EQ(view->watermarkAuthor(), QString()) << "an empty author still gives the band";

    // Every keystroke writes the author.
    view->watermarkTextField()->setFocus();
    QTest::keyClicks(view->watermarkTextField(), QStringLiteral("An"));
    EXPECT_EQ(KesUserDefaults::watermarkAuthor(), QStringLiteral("An"));
    // A single further key shows that the author is written while the field is still being edited,
    // with no need to press Return or leave it.
    QTest::keyClick(view->watermarkTextField(), Qt::Key_N);
    EXPECT_EQ(KesUserDefaults::watermarkAuthor(), QStringLiteral("Ann"));
    EXPECT_TRUE(view->watermarkTextField()->hasFocus());

    // Unchecking while typing ends the editing, keeps the text and disables the field.
    click();
    // The typed name must survive in the field and in the preferences, so that checking the box
    // again brings it back.
    EXPECT_FALSE(view->hasWatermark());
    EXPECT_FALSE(KesUserDefaults::exportsWatermark());
    EXPECT_FALSE(view->watermarkTextField()->hasFocus());
    EXPECT_FALSE(view->watermarkTextField()->isEnabled());
    EXPECT_EQ(view->watermarkTextField()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(KesUserDefaults::watermarkAuthor(), QStringLiteral("Ann"));
    // The window would delete its children at the end of the scope, and it goes before the view
    // object does. Taking the widget out first leaves its deletion to its owner.
    view->view()->setParent(nullptr);
}
