// The platform's button cells and background styles, and the image view's
// placement of its image and its mouse-up.
#include "KesUiTestSupport.h"

#include "platform/ui/KesPlatformButton.h"
#include "platform/ui/KesPlatformButtonCell.h"
#include "platform/ui/KesPlatformImageView.h"

#include <QtGui/QMouseEvent>

namespace {

// A mouse button event at the widget's point, sent straight to it.
void kesSendMouse(QWidget &widget, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    // The held buttons are the state after the event, as Qt reports it: a press includes the
    // button that went down, a release of the one held button leaves none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Paints nothing and records each draw call instead, so a test can count the draws and check the
// frame and the button they were given.
class KesCountingCell final : public KesPlatformButtonCell {
public:
    void drawWithFrame(cg::Context &, const cg::Rect &frame, KesPlatformButton &view) override
    {
        frames.push_back(frame);
        views.push_back(&view);
    }
    std::vector<cg::Rect> frames;
    std::vector<KesPlatformButton *> views;
};

class KesMouseUpImageView final : public KesPlatformImageView {
public:
    using KesPlatformImageView::KesPlatformImageView;
    void mouseUp(const KesPlatformEvent &event) override { ups.push_back(event.type); }
    std::vector<unsigned> ups;
};

TEST(KesPlatformButtonCellTest, ARowsStyleReachesEveryButtonInItAndOnlyThose)
{
    kesTestApplication();
    QWidget row, otherRow;
    // Nested one widget deeper than `plain`, so the style has to reach descendants of the row and
    // not just its direct children.
    auto *withCell = new KesPlatformButton(new QWidget(&row));
    auto cell = std::make_unique<KesCountingCell>();
    // Taken before the move, since `cell` is null afterwards; usable as long as the button keeps
    // the cell.
    KesCountingCell *counting = cell.get();
    withCell->setCell(std::move(cell));
    EXPECT_EQ(counting->controlView(), withCell);
    auto *plain = new KesPlatformButton(&row);
    auto *elsewhere = new KesPlatformButton(&otherRow);

    // The style is set once, on the row; `elsewhere` shares no ancestor with that row and so keeps
    // Normal.
    KesRowViewSetBackgroundStyle(&row, KesBackgroundStyle::Emphasized);
    EXPECT_EQ(counting->backgroundStyle(), KesBackgroundStyle::Emphasized);
    EXPECT_EQ(withCell->backgroundStyle(), KesBackgroundStyle::Emphasized);
    EXPECT_EQ(plain->backgroundStyle(), KesBackgroundStyle::Emphasized) << "a button without a cell keeps the style itself";
    EXPECT_EQ(elsewhere->backgroundStyle(), KesBackgroundStyle::Normal);

    // The cell draws the button in its bounds and reads its highlight.
    withCell->resize(30, 12);
    withCell->setHighlighted(true);
    EXPECT_TRUE(counting->isHighlighted());
    // Renders the unshown widget into a pixmap at once, which is what makes `drawWithFrame` run;
    // no event loop is needed.
    withCell->grab();
    ASSERT_EQ(counting->frames.size(), 1u);
    EXPECT_EQ(counting->frames[0], cg::Rect(0, 0, 30, 12));
    EXPECT_EQ(counting->views[0], withCell);
}

TEST(KesPlatformButtonCellTest, TheImageViewScalesItsImageDownOnlyAndHearsTheRelease)
{
    kesTestApplication();
    KesMouseUpImageView view;
    view.resize(40, 20);
    EXPECT_EQ(view.imageRect(), cg::Rect()) << "no image";
    const auto image = [](double w, double h) {
        return ns::Image::imageWithSize(cg::Size(w, h), false, [](cg::Context &, const cg::Rect &) { return true; });
    };
    struct Case {
        cg::Size size;
        cg::Rect shown;
    };
    // The view is 40 x 20 and the scale is the smallest of 1, 40 / w and 20 / h. For 80 x 20 that
    // is 0.5, giving 40 x 10 centred at y = (20 - 10) / 2 = 5.
    const std::vector<Case> cases = {
        {{10, 10}, {15, 5, 10, 10}},  // smaller: its own size, centred
        {{80, 20}, {0, 5, 40, 10}},   // too wide: halved
        {{20, 40}, {15, 0, 10, 20}},  // too high: halved
        {{40, 20}, {0, 0, 40, 20}},   // just fits
    };
    for (const Case &c : cases) {
        view.setImage(image(c.size.width, c.size.height));
        EXPECT_EQ(view.imageRect(), c.shown) << c.size.width << " x " << c.size.height;
    }
    // The press comes first, as in a real click, and must not reach `mouseUp`.
    kesSendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    EXPECT_TRUE(view.ups.empty());
    kesSendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
    kesSendMouse(view, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(5, 5));
    ASSERT_EQ(view.ups.size(), 1u) << "only the left button's release";
    EXPECT_EQ(view.ups[0], unsigned(KesPlatformEventType_LeftMouseUp));
}

} // namespace
