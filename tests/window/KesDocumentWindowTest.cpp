// The document window offscreen: which panel holds the focus and what is
// posted, activation, the Space flag and its cursor, frames remembered per
// document, the simulator window closing with it, the look, and the
// sidebar's separator line.
#include "window/KesDocumentWindow.h"
#include "window/KesDocumentWindowView.h"

#include "artwork/KesArtSheetEditor.h"
#include "document/KesDocument.h"
#include "editor/KesContext.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesModel.h"
#include "platform/defaults/KesDefaults.h"

#include "KesTestWidgetApplication.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A panel that counts as one for keyboard focus, holding a field.
class FocusablePanel final : public QWidget, public KesFocusableUIPart {
public:
    // The panel takes the strong focus policy itself, because a plain QWidget cannot hold keyboard
    // focus and the case that makes the panel itself responder checks hasFocus. The field is its
    // child, so Qt deletes it with the panel.
    explicit FocusablePanel(QWidget *parent) : QWidget(parent), field(new QLineEdit(this)) { setFocusPolicy(Qt::StrongFocus); }
    QLineEdit *field;
};

// One notification as it was posted. The object is compared by address only and is not
// dereferenced, so an entry stays comparable even after its sender has gone.
struct Heard {
    QString name;
    const void *object;
    bool operator==(const Heard &other) const { return name == other.name && object == other.object; }
};

class DocumentWindowTest : public ::testing::Test {
protected:
    // Every test starts with an application, its own preferences file in a temporary folder, and
    // an observer that appends both focus notifications to heard in the order they arrive.
    DocumentWindowTest()
    {
        // Widgets cannot be built without an application, so this comes before any test body makes
        // a window.
        KesTestWidgetApplication();
        defaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
        for (const QString &name : {KesFocusedViewBecomeFirstResponder, KesFocusedViewIsNotFirstResponder})
            WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &note) { heard.push_back({note.name, note.object}); }, name);
    }
    // The observers capture this. Left registered, they would write into a destroyed list as soon
    // as a later test posts one of the two names.
    ~DocumentWindowTest() override { WDMNotificationCenter::removeObserver(this); }

    // A shown, active window with a panel (holding a field) and a loose field.
    struct Window {
        // The window is a member by value, while the widgets below are plain pointers:
        // setCentralWidget hands content to the window, and the layout makes panel and loose
        // children of content. All of them go when the window does.
        KesDocumentWindow window;
        QWidget *content = new QWidget;
        FocusablePanel *panel = new FocusablePanel(content);
        QLineEdit *loose = new QLineEdit(content);
        Window()
        {
            auto *layout = new QVBoxLayout(content);
            layout->addWidget(panel);
            layout->addWidget(loose);
            window.setCentralWidget(content);
            window.resize(400, 300);
        }
        // Returns false if the window has not become active before the wait times out. Callers
        // assert on it, since hasFocus is true only for a widget in the active window.
        bool showActive()
        {
            window.show();
            window.activateWindow();
            return QTest::qWaitForWindowActive(&window);
        }
    };

    // Declared before defaults, so it is destroyed after it: the preferences file's folder
    // outlives the override that points into it.
    QTemporaryDir folder;
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    // Tests clear this just before the step they measure, so that an exact comparison covers that
    // step and not the showing of the window.
    std::vector<Heard> heard;
};

} // namespace

TEST_F(DocumentWindowTest, FocusDecidesThePanelAndPostsOnEveryDecision)
{
    Window w;
    ASSERT_TRUE(w.showActive());
    // The sender differs between the two: a held panel is announced with the window as object, and
    // the lack of one with a null object.
    const Heard partHeld{KesFocusedViewBecomeFirstResponder, &w.window};
    const Heard noPart{KesFocusedViewIsNotFirstResponder, nullptr};
    // The order matters, as each case starts from the focus the last one left. The panel is taken
    // again before the final case so that a null responder has something to clear.
    const struct {
        const char *name;
        QWidget *responder;
        QWidget *part;
    } cases[] = {
        {"a field inside a panel: the panel", w.panel->field, w.panel},
        {"the panel itself", w.panel, w.panel},
        {"a field in no panel", w.loose, nullptr},
        {"the window itself", &w.window, nullptr},
        {"the panel again", w.panel->field, w.panel},
        {"nothing", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        EXPECT_TRUE(w.window.makeFirstResponder(c.responder));
        EXPECT_EQ(w.window.focusedUIPart(), c.part);
        // A list of exactly one entry: a decision that posted twice, or posted both names, would
        // fail here.
        EXPECT_EQ(heard, std::vector<Heard>{c.part ? partHeld : noPart});
        // A null responder has no focus to ask about, and the window itself is not required to
        // hold Qt's focus.
        if (c.responder && c.responder != &w.window) {
            EXPECT_TRUE(c.responder->hasFocus());
        }
    }
    // The same part set again is posted again.
    heard.clear();
    w.window.setFocusedUIPart(w.panel);
    w.window.setFocusedUIPart(w.panel);
    EXPECT_EQ(heard, (std::vector<Heard>{partHeld, partHeld}));
}

TEST_F(DocumentWindowTest, QtFocusChangesAreFollowed)
{
    Window w;
    ASSERT_TRUE(w.showActive());
    heard.clear();
    // Focus moves here through Qt, as a click or Tab would move it, without makeFirstResponder.
    // The window has to notice the change by itself and post just once.
    w.panel->field->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(w.window.focusedUIPart(), w.panel);
    EXPECT_EQ(heard, std::vector<Heard>({{KesFocusedViewBecomeFirstResponder, &w.window}}));
    heard.clear();
    w.loose->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.window.focusedUIPart(), nullptr);
    EXPECT_EQ(heard, std::vector<Heard>({{KesFocusedViewIsNotFirstResponder, nullptr}}));
    // A focus change in another window is not this window's.
    Window other;
    w.panel->field->setFocus();
    heard.clear();
    // Activating the second window takes the application's focus away from the first, yet the
    // first must go on naming its panel.
    ASSERT_TRUE(other.showActive());
    other.panel->field->setFocus();
    EXPECT_EQ(w.window.focusedUIPart(), w.panel);
    EXPECT_EQ(other.window.focusedUIPart(), other.panel);
}

TEST_F(DocumentWindowTest, ActivationAndDeactivationPostEveryTime)
{
    Window first, second;
    ASSERT_TRUE(first.showActive());
    // The second round activates windows that have been active before, which shows that the
    // posting is not limited to a first activation.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        heard.clear();
        ASSERT_TRUE(second.showActive());
        // Searched for instead of compared as a whole list, so further notifications during the
        // switch, and their order, do not matter here.
        EXPECT_NE(std::find(heard.begin(), heard.end(), Heard{KesFocusedViewIsNotFirstResponder, nullptr}), heard.end());
        EXPECT_NE(std::find(heard.begin(), heard.end(), Heard{KesFocusedViewBecomeFirstResponder, &second.window}), heard.end());
        heard.clear();
        ASSERT_TRUE(first.showActive());
        EXPECT_NE(std::find(heard.begin(), heard.end(), Heard{KesFocusedViewBecomeFirstResponder, &first.window}), heard.end());
    }
    heard.clear();
    EXPECT_TRUE(first.window.canBecomeMainWindow());
    first.window.resignMainWindow();
    // With no window switch involved, the list is exact: the two direct calls leave one
    // notification of each kind, in this order.
    EXPECT_EQ(heard, std::vector<Heard>({{KesFocusedViewBecomeFirstResponder, &first.window}, {KesFocusedViewIsNotFirstResponder, nullptr}}));
}

TEST_F(DocumentWindowTest, SpaceChangesTheCursorOnlyWhenTheFlagChanges)
{
    Window w;
    ASSERT_TRUE(w.showActive());
    w.panel->field->setFocus();
    // The flag is set through this shared object and read back through the window as well, so both
    // must show the same state.
    const std::shared_ptr<KesCanvasWindow> flag = w.window.canvasWindow();
    EXPECT_FALSE(flag->isSpacePressed());
    flag->setIsSpacePressed(true);
    EXPECT_TRUE(w.window.isSpacePressed());
    EXPECT_EQ(w.window.cursor().shape(), Qt::OpenHandCursor);
    // A QLineEdit sets an I-beam cursor of its own and would not inherit the window's, so the hand
    // has to reach the child widgets too.
    EXPECT_EQ(w.panel->field->cursor().shape(), Qt::OpenHandCursor);
    // Pressed again: the cursor someone else set since stays.
    w.window.setCursor(Qt::CrossCursor);
    flag->setIsSpacePressed(true);
    EXPECT_EQ(w.window.cursor().shape(), Qt::CrossCursor);
    flag->setIsSpacePressed(false);
    EXPECT_FALSE(flag->isSpacePressed());
    EXPECT_EQ(w.window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w.panel->field->cursor().shape(), Qt::ArrowCursor);
    // The same check for release: clearing a flag that is already clear must leave the cross in
    // place.
    w.window.setCursor(Qt::CrossCursor);
    flag->setIsSpacePressed(false);
    EXPECT_EQ(w.window.cursor().shape(), Qt::CrossCursor);
}

TEST_F(DocumentWindowTest, EachDocumentRemembersItsOwnFrame)
{
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{}; // nothing is processed here
    const KesDocumentPtr documents[] = {KesDocument::untitledDocument(environment), KesDocument::untitledDocument(environment)};
    const QRect frames[] = {QRect(40, 50, 500, 400), QRect(300, 120, 640, 480)};
    QString names[2];
    for (int i = 0; i < 2; ++i) {
        KesDocumentWindow window;
        // The document is set before awakeFromNib, because the frame's name comes from the
        // identifier of the document's model.
        window.setDocument(documents[i].get());
        window.awakeFromNib();
        names[i] = window.frameAutosaveName();
        EXPECT_EQ(names[i], documents[i]->documentContext()->model()->uniqueIdentifier());
        // The frame is set after awakeFromNib, which is also where a remembered frame is restored,
        // as the second loop shows.
        window.setGeometry(frames[i]);
        window.show();
        window.close();
    }
    EXPECT_NE(names[0], names[1]);
    // Reopened in the opposite order. If both documents shared one stored frame, the second pass
    // would find frames[1] where frames[0] is expected.
    for (int i = 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(KesInstalled<KesDefaults>::current()->stringForKey(KesDocumentWindow::frameDefaultsKey(names[i])));
        KesDocumentWindow window;
        window.setDocument(documents[i].get());
        window.awakeFromNib();
        EXPECT_EQ(window.geometry(), frames[i]);
    }
    // A window without a document keeps no frame.
    KesDocumentWindow loose;
    loose.awakeFromNib();
    EXPECT_TRUE(loose.frameAutosaveName().isEmpty());
}

TEST_F(DocumentWindowTest, ClosingTheWindowClosesItsSimulatorWindow)
{
    Window w;
    QWidget simulator;
    // The simulator is a local without a parent. Closing the document window may hide it but must
    // not delete it, since it is destroyed again at the end of the test.
    simulator.show();
    w.window.setSimulatorWindow(&simulator);
    w.window.show();
    EXPECT_TRUE(w.window.close());
    EXPECT_FALSE(simulator.isVisible());
    // Without one, closing is plain; a simulator that went away is forgotten.
    Window alone;
    {
        // Destroyed at the closing brace while still set on the window, so the getter must answer
        // null and not a dangling pointer.
        QWidget gone;
        alone.window.setSimulatorWindow(&gone);
    }
    EXPECT_EQ(alone.window.simulatorWindow(), nullptr);
    alone.window.show();
    EXPECT_TRUE(alone.window.close());
}

TEST_F(DocumentWindowTest, TheWindowIsDarkAndItsContentAndMenusLight)
{
    Window w;
    // The menu bar is in place before awakeFromNib, so that it is there to receive its light
    // palette.
    w.window.setMenuBar(new QMenuBar);
    w.window.awakeFromNib();
    const QColor dark = kesWindowQColor(KesArtSheetEditor::tirraWindowColor());
    EXPECT_EQ(w.window.palette().color(QPalette::Window), dark);
    EXPECT_EQ(w.content->palette().color(QPalette::Window), KesDocumentWindow::contentPalette().color(QPalette::Window));
    EXPECT_EQ(w.window.menuBar()->palette().color(QPalette::Window), KesDocumentWindow::contentPalette().color(QPalette::Window));
    EXPECT_GT(KesDocumentWindow::contentPalette().color(QPalette::Window).lightness(), 128);
    EXPECT_FALSE(w.window.isInFullscreenMode());
    w.window.showFullScreen();
    EXPECT_TRUE(w.window.isInFullscreenMode());
}

TEST(DocumentWindowView, TheSeparatorIsOnePointHighInsetOnePointTwoBelowTheTop)
{
    KesTestWidgetApplication();
    const QColor black = kesWindowQColor(KesArtSheetEditor::sidebarBlack());
    const QColor line = kesWindowQColor(KesArtSheetEditor::sidebarSeparatorColor());
    // With equal colours the pixel checks below could not tell the line from its background.
    ASSERT_NE(black.rgb(), line.rgb());
    KesDocumentWindowView view;
    for (const int width : {200, 331}) {
        SCOPED_TRACE(width);
        view.resize(width, 120);
        EXPECT_EQ(view.separatorRect(), QRect(1, 2, width - 2, 1));
        QImage image(view.size(), QImage::Format_ARGB32);
        // Magenta is neither expected colour, so a checked pixel that nothing painted shows up as
        // a failure.
        image.fill(Qt::magenta);
        view.render(&image);
        const auto colourAt = [&](int x, int y) { return QColor(image.pixel(x, y)).rgb(); };
        // For width 200 the line runs from x = 1 to x = 198, leaving 0 and 199 black; for width
        // 331 it runs from 1 to 329, leaving 0 and 330.
        const struct {
            int x, y;
            QColor expected;
        } points[] = {
            {1, 2, line}, {width / 2, 2, line}, {width - 2, 2, line},    // the line
            {0, 2, black}, {width - 1, 2, black},                         // one point of inset each side
            {width / 2, 1, black}, {width / 2, 3, black}, {5, 0, black}, // one point high, two below the top
            {width / 2, 119, black},
        };
        for (const auto &p : points) EXPECT_EQ(colourAt(p.x, p.y), p.expected.rgb()) << p.x << "," << p.y;
    }
}
