/*
 * Lays out and paints one row of the device table, and draws its button by hand. Whoever builds
 * the row fills in the icon, name and button through the accessors; the code here fixes their
 * places, turns a progress share into whole steps and paints the separator. layOut() runs at
 * construction and again on each resize, since there is no Qt layout to do it.
 */
#include "mirror/ui/KesMirrorTableRowView.h"

#include "platform/graphics/CGContext.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesPlatformImageView.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

namespace {

// The progress bar counts in whole numbers, so a share is shown to the nearest thousandth.
constexpr int kesProgressSteps = 1000;
constexpr int kesButtonWidth = 84;

} // namespace

KesMirrorRowButton::KesMirrorRowButton(QWidget *parent) : KesPlatformButton(parent) { setButtonType(KesButtonType::Toggle); }

void KesMirrorRowButton::setTitle(const QString &title)
{
    KesPlatformButton::setTitle(title);
    // The title is painted in drawRect(), so it is also given as the accessible name for screen
    // readers to find.
    setAccessibleName(title);
}

void KesMirrorRowButton::drawRect(cg::Context &context, const cg::Rect &)
{
    // A line of width 1 is centred on its path; half a point inwards, the left edge covers 0 to 1
    // exactly instead of being cut off or blurred.
    const cg::Rect frame = bounds().insetBy(0.5, 0.5);
    context.setRGBFillColor(1, 1, 1, 1);
    context.fillRect(frame);
    context.setRGBStrokeColor(0.7, 0.7, 0.7, 1);
    context.setLineWidth(1);
    context.strokeRect(frame);
    const ct::FontRef font = ct::Font::create(QStringLiteral("HelveticaNeue-Medium"), 11);
    const ct::AttributedString text(title(), font, cg::RGBA{0.2, 0.2, 0.2, 1});
    const cg::Size size = ct::AttributedStringBoundingSize(text, bounds().size.width);
    // Centres the text: one of 40 by 13 in a button of 84 by 23 starts at (22, 5).
    const cg::Rect box((bounds().size.width - size.width) / 2, (bounds().size.height - size.height) / 2, size.width, size.height);
    ct::AttributedStringDrawInRect(context, text, box, isFlipped());
}

KesMirrorTableRowView::KesMirrorTableRowView(QWidget *parent)
    : QWidget(parent), m_imageView(new KesPlatformImageView(this)), m_label(new QLabel(this)), m_button(new KesMirrorRowButton(this)),
      m_progress(new QProgressBar(this))
{
    setFixedHeight(RowHeight);
    // A device names itself: its name is never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_label->setFont(font);
    m_progress->setRange(0, kesProgressSteps);
    m_progress->setTextVisible(false);
    // The indicator shares its place with the icon, so one of the two has to be hidden; the data
    // source's showProgress() switches them.
    m_progress->hide();
    layOut();
}

double KesMirrorTableRowView::progressValue() const { return double(m_progress->value()) / kesProgressSteps; }

void KesMirrorTableRowView::incrementProgressBy(double delta)
{
    // From 250 steps, a delta of 0.15 adds 150 and gives 400. QProgressBar ignores a value outside
    // its range, so without the clamp an overshoot would leave the bar where it was instead of at
    // its end.
    m_progress->setValue(std::clamp(m_progress->value() + int(std::lround(delta * kesProgressSteps)), 0, kesProgressSteps));
}

QColor KesMirrorTableRowView::labelColor() const { return m_label->palette().color(QPalette::WindowText); }

void KesMirrorTableRowView::setLabelColor(const QColor &color)
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color);
    m_label->setPalette(palette);
}

void KesMirrorTableRowView::setDrawsSeparator(bool draws, const QColor &gridColor)
{
    m_drawsSeparator = draws;
    m_gridColor = gridColor;
    update();
}

void KesMirrorTableRowView::paintEvent(QPaintEvent *)
{
    if (!m_drawsSeparator) return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), m_gridColor);
}

void KesMirrorTableRowView::resizeEvent(QResizeEvent *) { layOut(); }

void KesMirrorTableRowView::layOut()
{
    const int w = width();
    m_imageView->setGeometry(8, 0, 30, RowHeight);
    m_progress->setGeometry(8, 16, 30, 7);
    // At a width of 180 the name gets 180 - 46 - 84 - 12 = 38 and ends at 84, four short of the
    // button at 88. In a very narrow row the width stops at 0 rather than going negative.
    m_label->setGeometry(46, 11, std::max(0, w - 46 - kesButtonWidth - 12), 17);
    m_button->setGeometry(w - kesButtonWidth - 8, 8, kesButtonWidth, 23);
}
