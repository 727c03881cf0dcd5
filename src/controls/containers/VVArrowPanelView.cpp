#include "controls/containers/VVArrowPanelView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtGradient.h"
#include "artwork/KesArtSheetIcons.h"
#include "platform/geometry/CGPath.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"

#include <QtWidgets/QTextEdit>
#include <cmath>
#include <numbers>

struct VVArrowPanelView::Private {
    cg::Point arrowPoint;
    long arrowPosition = 0;
    QTextEdit *textView = nullptr;
    QMargins textMargins;
    QString error;
};

VVArrowPanelView::VVArrowPanelView(QWidget *parent) : KesPlatformView(parent), d(std::make_unique<Private>())
{
    setFrame(cg::Rect(0, 0, 100, 100));
    // Over the body, 20 in from the sides and 10 from the top and bottom
    // ((20, 10, 60, 80) in the first 100 × 100 frame): the bubble is the
    // text's height plus 20, so every line lies inside the body. Lower by 13,
    // as the text once sat, the last line ran out below the body.
    const cg::Rect f = bounds();
    const cg::Rect textFrame = f.insetBy(20, 10);
    auto *text = new QTextEdit(this);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAcceptRichText(false);
    text->setFrameShape(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->viewport()->setAutoFillBackground(false);
    text->setStyleSheet(QStringLiteral("background: transparent"));
    // The body is the bubble's own warm yellow whatever the desktop's
    // palette, so the message on it is dark whatever the palette too.
    QPalette colors = text->palette();
    colors.setColor(QPalette::Text, Qt::black);
    text->setPalette(colors);
    text->document()->setDocumentMargin(0);
    if (const auto &face = font()) {
        QFont qtFont(face->familyName());
        qtFont.setPixelSize(int(std::lround(face->size())));
        qtFont.setWeight(QFont::Medium);
        // Unhinted, as the measurement lays the text out: hinted advances
        // are wider at this size and would wrap the message sooner.
        qtFont.setHintingPreference(QFont::PreferNoHinting);
        qtFont.setKerning(true);
        text->setFont(qtFont);
    }
    d->textView = text;
    d->textMargins = QMargins(int(textFrame.origin.x), int(f.size.height - textFrame.maxY()), int(f.size.width - textFrame.maxX()),
                              int(textFrame.origin.y));
    placeTextView();
}

void VVArrowPanelView::placeTextView()
{
    // Margins (left, top, right, bottom) in Qt's sense; the bottom one is negative.
    const QMargins m = d->textMargins;
    d->textView->setGeometry(m.left(), m.top(), width() - m.left() - m.right(), height() - m.top() - m.bottom());
}

void VVArrowPanelView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    placeTextView();
}

VVArrowPanelView::~VVArrowPanelView() = default;

cg::Point VVArrowPanelView::arrowPoint() const { return d->arrowPoint; }
long VVArrowPanelView::arrowPosition() const { return d->arrowPosition; }
void VVArrowPanelView::setArrowPosition(long position) { d->arrowPosition = position; }
QTextEdit *VVArrowPanelView::textView() const { return d->textView; }
const QString &VVArrowPanelView::error() const { return d->error; }

void VVArrowPanelView::setError(const QString &message)
{
    d->error = message;
    d->textView->setPlainText(message);
}

const std::shared_ptr<const ct::Font> &VVArrowPanelView::font()
{
    static const std::shared_ptr<const ct::Font> medium = ct::Font::create(QStringLiteral("AvenirNext-Medium"), 13);
    return medium;
}

cg::Size VVArrowPanelView::errorSizeForMessage(const QString &message)
{
    const ct::AttributedString text(message, font());
    const double height = ct::AttributedStringBoundingSize(text, 250).height;
    return cg::Size(290, std::round(height) + 20);
}

cg::Size VVArrowPanelView::errorSize() const { return errorSizeForMessage(d->error); }

cg::PathRef VVArrowPanelView::bubblePath() const
{
    const cg::Rect r = bounds().insetBy(10, 10).insetBy(5, 5);
    constexpr double radius = 5, half = 7;
    const double degrees = std::numbers::pi / 180;
    cg::MutablePath path;
    path.addArc(cg::Point(r.minX(), r.minY()), radius, 180 * degrees, 270 * degrees, false);
    // Along the bottom edge to the arrow, down to its tip and back up.
    cg::Point p = path.currentPoint();
    p.x += r.size.width / 2 - half;
    path.lineTo(p);
    path.lineTo(cg::Point(p.x + half, p.y - half));
    path.lineTo(cg::Point(p.x + 2 * half, p.y));
    path.addArc(cg::Point(r.maxX(), r.minY()), radius, 270 * degrees, 360 * degrees, false);
    path.addArc(cg::Point(r.maxX(), r.maxY()), radius, 0, 90 * degrees, false);
    path.addArc(cg::Point(r.minX(), r.maxY()), radius, 90 * degrees, 180 * degrees, false);
    path.closeSubpath();
    return std::move(path).copy();
}

void VVArrowPanelView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect b = bounds();
    d->arrowPoint = cg::Point(b.midX(), b.midY());
    const cg::PathRef outline = bubblePath()->copyByTransforming(cg::AffineTransform::makeTranslation(0.5, 0.5));
    KesArtContext art(context, isFlipped());
    art.save();
    art.setShadow(cg::Size(0.1, -1.1), 8, KesArtColor::colorWithRGBA(0, 0, 0, 0.2));
    art.beginTransparencyLayer();
    const KesArtGradientPtr body = KesArtGradient::gradientWithColors(KesArtSheetIcons::utilityColorBottom(), KesArtSheetIcons::utilityColorTop());
    art.fillGradient(*body, *outline, 90);
    art.setStroke(KesArtSheetIcons::utilityColorBottom());
    art.stroke(*outline, 1);
    art.endTransparencyLayer();
    art.restore();
}
