// The recording watermark: a yellow band along the bottom of each frame and
// a right-aligned credit line over it.

#include "artwork/KesArtSheet.h"

#include "artwork/KesArtContext.h"

#include <mutex>

namespace {

std::mutex &addressLock()
{
    static std::mutex lock;
    return lock;
}

QString &address()
{
    static QString value = QStringLiteral("tirra.app");
    return value;
}

} // namespace

QString KesArtSheet::watermarkWebAddress()
{
    std::lock_guard<std::mutex> hold(addressLock());
    return address();
}

void KesArtSheet::setWatermarkWebAddress(const QString &value)
{
    std::lock_guard<std::mutex> hold(addressLock());
    address() = value;
}

void KesArtSheet::drawRecordingOverlay(KesArtContext &context, const cg::Rect &frame, long resizing, const cg::Rect &videoRect)
{
    if (!KesArtIsFinite(videoRect)) return;
    KesArtDrawResizable(context, cg::Rect(0, 0, 350, 200), frame, resizing, [&](KesArtContext &art, double) {
        const double x = videoRect.origin.x, y = videoRect.origin.y, w = videoRect.size.width;
        // The band's colour is a colour of its own, made on each call (no palette entry).
        art.setFill(KesArtColor::colorWithRGBA(1, 0.797, 0.203, 1));
        art.fillRect(cg::Rect(x, y, w, 20));
        art.save();
        art.setAlpha(0.1);
        cg::MutablePath hairline;
        hairline.moveTo(cg::Point(x, y + 19.5));
        hairline.lineTo(cg::Point(x + w, y + 19.5));
        art.setStroke(KesArtColor::black());
        art.stroke(*std::move(hairline).copy(), 1);
        art.restore();
    });
}

void KesArtSheet::drawRecordingOverlay(KesArtContext &context, const cg::Rect &videoRect)
{
    drawRecordingOverlay(context, cg::Rect(0, 0, 350, 200), KesArtSheetResizingBehaviorAspectFit, videoRect);
}

void KesArtSheet::drawRecordingOverlay(KesArtContext &context, const cg::Rect &videoRect, const std::optional<QString> &author)
{
    if (!KesArtIsFinite(videoRect)) return;
    drawRecordingOverlay(context, videoRect);
    // Fonts and colours are made on every call: the recorder draws on a queue of its own.
    // A face the system cannot find gives no font, and its runs take the default font.
    const ct::FontRef regular = ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12);
    const ct::FontRef bold = ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 12);
    const cg::RGBA soft{0, 0, 0, 0.7}, strong{0, 0, 0, 1};
    ct::AttributedString credit;
    credit.appendString(QStringLiteral("Made"), regular, soft);
    if (author && !author->isEmpty()) {
        credit.appendString(QStringLiteral(" by "), regular, soft);
        credit.appendString(*author, bold, strong);
    }
    credit.appendString(QStringLiteral(" in "), regular, soft);
    credit.appendString(watermarkWebAddress(), bold, strong);
    ct::ParagraphStyle style;
    style.alignment = ct::TextAlignment::Right;
    credit.addParagraphStyle(style);
    const cg::Rect box(7, 0, videoRect.size.width - 14, 20);
    context.drawText(credit, box, box);
}
