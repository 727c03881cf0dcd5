// The toolbar's icon buttons: following the current tool, the switches'
// statuses and colours, the item hearing of status changes, the icon
// widths, and the pressed look on the icon's pixels only.
#include "window/KesToolbarButton.h"
#include "window/KesToolbarItem.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetIcons.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesTool.h"
#include "platform/core/NSScalars.h"

#include "KesTestImageComparison.h"
#include "KesWindowTestSupport.h"

#include <QtCore/QDir>

namespace {

// The order matters: the creation test makes its buttons in this order and later reads buttons[0]
// as Rectangle and buttons[1] as Oval.
const QStringList kesCreationToolNames = {"Rectangle", "Oval", "Bezier", "Text", "Polygon", "Star", "Scroll", "Scene", "Symbol"};

// Buttons are made with `window` as their parent, and `buttons` keeps plain pointers in the order
// of creation without deleting them. A test that deletes a button itself must therefore not have
// made it through make().
class KesToolbarButtonTest : public KesToolbarTest {
protected:
    // A builder's button with the name, the controller as target, awoken.
    KesToolbarButton &make(const QString &name, bool withTarget = true)
    {
        KesToolbarButton *button = KesToolbarButton::fromBuilder(&window);
        button->setToolName(name);
        button->resize(44, 32);
        // Name and target have to be set before waking, since waking is when the button starts to
        // observe tool changes, and without a target it does not observe at all.
        if (withTarget) button->setTarget(controller);
        button->awakeFromNib();
        buttons.push_back(button);
        return *button;
    }
    void postTool(KesTool tool)
    {
        // The tool travels as an integer under the key "tool". The sender is the controller's
        // notification object, which ties the post to buttons that have this controller as their
        // target.
        auto info = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("tool")), ns::Number::numberWithInteger(tool)}});
        WDMNotificationCenter::postNotificationName(KesToolDidChangeNotification, controller->notificationObject(), info);
    }
    QWidget window;
    std::vector<KesToolbarButton *> buttons;
};

// Draws one icon routine the way the button must: its design frame centred
// in the bounds.
class KesExpectedIconView final : public KesPlatformView {
public:
    KesExpectedIconView(double iconWidth, std::function<void(KesArtContext &)> draw) : m_iconWidth(iconWidth), m_draw(std::move(draw))
    {
        // The same size as make() gives its buttons, so the two painted images can be compared
        // pixel by pixel.
        resize(44, 32);
    }

protected:
    void drawRect(cg::Context &context, const cg::Rect &) override
    {
        KesArtContext art(context, isFlipped());
        // Half the view's width less half the icon's: 22 - 16 = 6 for an icon 32 wide, and 22 - 22
        // = 0 for one 44 wide. There is no vertical shift.
        art.translate(bounds().size.width * 0.5 - m_iconWidth * 0.5, 0);
        m_draw(art);
    }

private:
    double m_iconWidth;
    std::function<void(KesArtContext &)> m_draw;
};

} // namespace

TEST_F(KesToolbarButtonTest, CreationButtonsFollowTheCurrentTool)
{
    for (const QString &name : kesCreationToolNames) make(name);
    // Made last, so it stands at the end of `buttons`. The reference stays good while the vector
    // grows, because the vector holds pointers and the button itself never moves.
    KesToolbarButton &align = make(QStringLiteral("Align"));
    struct Case {
        KesTool tool;
        int currentStatus, otherStatus; // the button of the tool's name, every other creation button
        // Opacity follows status here: 1.0 for status 0 and 1, 0.4 for status 2. The rows run one
        // after another on the same buttons, so they also prove that a dimmed button comes back,
        // as at KesTool_Zoom after KesTool_EventTarget.
        double currentAlpha, otherAlpha;
    } cases[] = {
        {KesTool_Select, 0, 0, 1.0, 1.0},       {KesTool_Rectangle, 1, 2, 1.0, 0.4}, {KesTool_Star, 1, 2, 1.0, 0.4},
        {KesTool_EventTarget, 2, 2, 0.4, 0.4}, {KesTool_Zoom, 0, 0, 1.0, 1.0},      {KesTool_Symbol, 1, 2, 1.0, 0.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(NSStringFromKesTool(c.tool).toStdString());
        postTool(c.tool);
        for (KesToolbarButton *button : buttons) {
            if (button == &align) continue;
            SCOPED_TRACE(button->toolName().toStdString());
            // A button is the current one when its name equals the tool's string exactly. Where no
            // button has that name, as with KesTool_EventTarget, the "other" columns decide for
            // the whole row.
            const bool current = button->toolName() == NSStringFromKesTool(c.tool);
            EXPECT_EQ(button->status(), current ? c.currentStatus : c.otherStatus);
            EXPECT_EQ(button->state(), current ? 1 : 0);
            // The opacity is animated, so it is read through settledAlpha() and not straight from
            // the button after the post.
            EXPECT_DOUBLE_EQ(settledAlpha(*button), current ? c.currentAlpha : c.otherAlpha);
        }
        // A command button keeps status 0 whatever the tool.
        EXPECT_EQ(align.status(), 0);
        EXPECT_DOUBLE_EQ(settledAlpha(align), 1.0);
    }
    // Disabled, a button of a viewing tool or the current tool fades; status 2 stays at 0.4.
    postTool(KesTool_Oval);
    // Oval is current here and goes from 1.0 to 0.4, while Rectangle already has status 2 and 0.4.
    // The two causes of fading do not multiply: Rectangle must not end at 0.4 * 0.4 = 0.16.
    for (KesToolbarButton *button : buttons) button->setEnabled(false);
    EXPECT_DOUBLE_EQ(settledAlpha(*buttons[1]), 0.4);
    EXPECT_DOUBLE_EQ(settledAlpha(*buttons[0]), 0.4);
    EXPECT_DOUBLE_EQ(settledAlpha(align), 0.4);
}

TEST_F(KesToolbarButtonTest, OpacityMovesOverAFifthOfASecond)
{
    KesToolbarButton &button = make(QStringLiteral("Oval"));
    // Lets an earlier change of opacity finish first, so the animation found below is the one the
    // tool change starts.
    settledAlpha(button);
    postTool(KesTool_Rectangle);
    const std::optional<ca::Animation> fade = KesViewAnimator::runningAnimation(&button, QStringLiteral("alphaValue"));
    // An assertion that ends the test, because the next lines dereference the optional.
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->duration, 0.2);
    // With Rectangle current, the Oval button gets status 2, whose opacity is 0.4.
    EXPECT_DOUBLE_EQ(fade->toValue.number(), 0.4);
}

TEST_F(KesToolbarButtonTest, SwitchesTakeTheirStatusFromTheirState)
{
    KesToolbarButton &layers = make(QStringLiteral("Layers"));
    KesToolbarItem item(QStringLiteral("layers"));
    // Attached before the first state is set, so the item's check mark can be followed through the
    // rows.
    layers.setToolbarItem(&item);
    struct Case {
        int state;
        bool enabled;
        int status;
        double alpha;
        bool checked;
    } cases[] = {
        {1, true, 3, 1.0, true}, {1, false, 3, 0.4, true}, {0, false, 4, 1.0, false}, {0, true, 4, 1.0, false}, {1, true, 3, 1.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " enabled " << c.enabled);
        layers.setEnabled(c.enabled);
        layers.setState(c.state);
        EXPECT_EQ(layers.status(), c.status);
        EXPECT_DOUBLE_EQ(settledAlpha(layers), c.alpha);
        EXPECT_EQ(item.isChecked(), c.checked);
    }
    // Tool changes do not reach a switch: it never observes them.
    postTool(KesTool_Rectangle);
    // The last row left the switch on with status 3. A creation button other than Rectangle would
    // have gone to 2 on this post.
    EXPECT_EQ(layers.status(), 3);
}

TEST_F(KesToolbarButtonTest, TheItemHearsOfEachStatusChangeOnce)
{
    KesToolbarButton &button = make(QStringLiteral("Rectangle"));
    KesToolbarItem item(QStringLiteral("rectangle"));
    button.setToolbarItem(&item);
    // Attaching may update the form more than once, so the later checks count from this number and
    // not from zero.
    const int attached = item.menuFormUpdateCount();
    EXPECT_GE(attached, 1); // attaching tells the item the present status
    button.setStatus(2);
    EXPECT_EQ(item.menuFormUpdateCount(), attached + 1);
    // The same status again is no change and must not rebuild the menu form.
    button.setStatus(2);
    EXPECT_EQ(item.menuFormUpdateCount(), attached + 1);
    // Status 3 is what a switched-on switch has, and it checks the item even when set directly on
    // a button that is no switch.
    button.setStatus(3);
    EXPECT_TRUE(item.isChecked());
}

TEST_F(KesToolbarButtonTest, OnlyButtonsWithATargetObserveTools)
{
    // Other objects may already observe, so the counts below are compared with this baseline.
    const std::size_t before = KesNotificationCenter::defaultCenter().observationCount();
    KesToolbarButton &loose = make(QStringLiteral("Rectangle"), false);
    EXPECT_EQ(KesNotificationCenter::defaultCenter().observationCount(), before);
    // A Rectangle button that heard of Oval would turn to status 2, so a status still at 0 shows
    // that the post did not reach it.
    postTool(KesTool_Oval);
    EXPECT_EQ(loose.status(), 0);
    // Initialising again renews the one observation rather than adding one.
    KesToolbarButton &bound = make(QStringLiteral("Oval"));
    // make() has already woken this button, so this is its second initialising. The total must be
    // one above the baseline, not two.
    bound.initialize();
    EXPECT_EQ(KesNotificationCenter::defaultCenter().observationCount(), before + 1);
    // A button made in code initialises at once, and again once named and targeted.
    auto *coded = new KesToolbarButton(&window);
    EXPECT_DOUBLE_EQ(coded->iconWidth(), 32);
    coded->setToolName(QStringLiteral("Text"));
    coded->setTarget(controller);
    // The constructor's own initialising came before the button had a target, so it could not
    // observe yet. This second call is what lets it hear the post below.
    coded->initialize();
    postTool(KesTool_Text);
    EXPECT_EQ(coded->status(), 1);
    delete coded;
    // Deleting the button has removed its observation, and the one left over belongs to `bound`.
    EXPECT_EQ(KesNotificationCenter::defaultCenter().observationCount(), before + 1);
}

TEST_F(KesToolbarButtonTest, WideIconsAreFortyFourPointsWide)
{
    const QStringList wide = {"Unembed", "Embed", "Group", "Align", "Shapes", "Combine", "ZoomTo"};
    const QStringList narrow = {"Rectangle", "Layers", "History", "FlipVertical", "ZoomIn", "Mirror", "Cloud", "Unknown"};
    for (const QString &name : wide + narrow) {
        KesToolbarButton &button = make(name);
        // Painted before the width is read, so the check holds for the state the button has after
        // drawing.
        kesWindowPainted(button);
        EXPECT_DOUBLE_EQ(button.iconWidth(), wide.contains(name) ? 44 : 32) << name.toStdString();
    }
    // Every name of the icon table paints its icon; any other name paints nothing.
    const QStringList table = {"Rectangle", "Oval", "Text", "Star", "Polygon", "Scroll", "Bezier", "Symbol", "Scene",
                               "Shapes", "History", "Layers", "Embed", "Group", "BringToFront", "Align", "SendToBack",
                               "Unembed", "Combine", "FlipVertical", "FlipHorizontal", "ZoomIn", "ZoomOut", "ZoomTo",
                               "Handoff", "Simulator", "Feedback", "Mirror", "Cloud"};
    // "rectangle" in lower case shows that names are matched with regard to case.
    for (const QString &name : table + QStringList{"Unknown", "rectangle"}) {
        KesToolbarButton &button = make(name);
        // The title is set on the names outside the table too, where nothing may be painted, so a
        // title alone must not draw anything.
        button.setTitle(QStringLiteral("100%"));
        const QImage drawn = kesWindowPainted(button);
        // Counts the pixels with any opacity at all. More than 40 is a low bar that tells an icon
        // from an empty picture without fixing its shape.
        qsizetype covered = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) covered += qAlpha(drawn.pixel(x, y)) > 0;
        if (table.contains(name)) EXPECT_GT(covered, 40) << name.toStdString();
        else EXPECT_EQ(covered, 0) << name.toStdString();
    }
}

TEST_F(KesToolbarButtonTest, IconsUseTheirColourPairs)
{
    using I = KesArtSheetIcons;
    // The lambdas below capture this colour by reference, so it has to outlive the table and the
    // views that call them.
    const KesArtColorPtr bg = KesArtColor::colorWithRGBA(0, 0, 0, 0.5);
    struct Case {
        const char *name;
        // 0 and 1 are set on the button before painting; -1 keeps the state it has after waking.
        int state; // -1: leave it
        double iconWidth;
        std::function<void(KesArtContext &)> draw;
    } cases[] = {
        {"Layers", 0, 32, [&](KesArtContext &c) { I::drawIconLayers(c, I::iconWarmNeutralTopColor(), I::iconWarmNeutralBottomColor(), bg); }},
        {"Layers", 1, 32, [&](KesArtContext &c) { I::drawIconLayers(c, I::toolColorTop(), I::toolColorBottom(), bg); }},
        {"History", 0, 32, [&](KesArtContext &c) {
             I::drawIconHistory(c, I::iconWarmNeutralTopColor(), I::iconWarmNeutralBottomColor(), I::iconWarmNeutralTopColor(),
                                I::iconWarmNeutralBottomColor(), bg);
         }},
        {"Bezier", -1, 32, [&](KesArtContext &c) {
             I::drawIconBezier(c, I::utilityColorTop(), I::utilityColorBottom(), I::iconWarmNeutralTopColor(), I::iconWarmNeutralBottomColor(), bg);
         }},
        {"Scene", -1, 32, [&](KesArtContext &c) {
             I::drawIconScene(c, I::iconWarmNeutralTopColor(), I::iconWarmNeutralBottomColor(), I::iconWarmNeutralTopColor(), bg);
         }},
        {"SendToBack", -1, 32, [&](KesArtContext &c) {
             I::drawIconSendToBack(c, I::toolColorTop(), I::toolColorBottom(), I::iconWarmNeutralTopColor(), I::iconWarmNeutralBottomColor(),
                                   I::iconWarmNeutralBottomColor(), bg);
         }},
        {"Mirror", 1, 32, [&](KesArtContext &c) {
             I::drawIconMirror(c, I::activeMirrorTopColor(), I::iconWarmNeutralTopColor(), I::iconWarmNeutralBottomColor(), bg);
         }},
        {"Combine", -1, 44, [&](KesArtContext &c) { I::drawIconCombine(c, I::toolColorTop(), I::toolColorBottom(), I::iconWarmNeutralBottomColor(), bg); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " state " << c.state);
        // A new button for each row, so the state set for one "Layers" row does not carry over to
        // the next.
        KesToolbarButton &button = make(QString::fromLatin1(c.name));
        if (c.state >= 0) button.setState(c.state);
        // The expected picture is placed using the row's width, so a button with the right drawing
        // but the wrong width fails the comparison too.
        KesExpectedIconView expected(c.iconWidth, c.draw);
        const QImage drawn = kesWindowPainted(button);
        EXPECT_TRUE(kesImagesMatch(drawn, kesWindowPainted(expected)));
        // Not a blank picture: the icon covers a good part of the bounds.
        qsizetype covered = 0;
        // Two empty pictures would also match each other, so the match above proves something only
        // together with this count.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) covered += qAlpha(drawn.pixel(x, y)) > 0;
        EXPECT_GT(covered, 100);
    }
    // The warm and tool pairs differ, so the switch's two looks do too.
    KesToolbarButton &history = make(QStringLiteral("History"));
    history.setState(0);
    const QImage off = kesWindowPainted(history);
    history.setState(1);
    EXPECT_FALSE(kesImageDifference(kesWindowPainted(history), off, 8).pixelsOver == 0);
}

TEST_F(KesToolbarButtonTest, PressingDarkensOnlyTheIconsPixels)
{
    KesToolbarButton &button = make(QStringLiteral("Oval"));
    // In this format pixel() returns the stored premultiplied channels, which are the values that
    // the factor of 0.8 below applies to.
    const QImage plain = kesWindowPainted(button).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    button.setHighlighted(true);
    const QImage pressed = kesWindowPainted(button).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qsizetype darkened = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb a = plain.pixel(x, y), b = pressed.pixel(x, y);
            // Checked before transparent pixels are skipped, so it also catches a dark veil over
            // the empty area around the icon. The slack of 1 is for rounding.
            ASSERT_NEAR(qAlpha(b), qAlpha(a), 1) << x << "," << y;
            if (qAlpha(a) == 0) continue;
            // Black at 0.2 over the icon's pixel: four fifths of each premultiplied channel.
            EXPECT_NEAR(qRed(b), qRed(a) * 0.8, 1.5) << x << "," << y;
            EXPECT_NEAR(qGreen(b), qGreen(a) * 0.8, 1.5) << x << "," << y;
            EXPECT_NEAR(qBlue(b), qBlue(a) * 0.8, 1.5) << x << "," << y;
            // A pixel that is black already passes the checks above whether or not it was
            // darkened. Only pixels whose channels add up to more than 30 are counted as evidence.
            darkened += qRed(a) + qGreen(a) + qBlue(a) > 30;
        }
    }
    EXPECT_GT(darkened, 50);
}
