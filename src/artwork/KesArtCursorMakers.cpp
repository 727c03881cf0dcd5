#include "artwork/KesArtCursorMakers.h"

#include "artwork/KesArtSheetCursors.h"
#include "artwork/KesArtSheetEditor.h"
#include "platform/core/KesAssert.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <cmath>
#include <mutex>

namespace {

using ImageMaker = KesArtImagePtr (*)();

struct Fixed {
    ImageMaker image;
    cg::Point hotSpot;
};

// The cursors made once: the badge centre of the plus-badged tools, the nib
// of the pens, the locked arrow's tip.
const QHash<QString, Fixed> &fixedCursors()
{
    static const QHash<QString, Fixed> table = {
        {QStringLiteral("kestorCursorRectangle"), {&KesArtSheetCursors::imageOfCursorRectangle, {6, 6}}},
        {QStringLiteral("kestorCursorType"), {&KesArtSheetCursors::imageOfCursorType, {6, 6}}},
        {QStringLiteral("kestorCursorOval"), {&KesArtSheetCursors::imageOfCursorOval, {6, 6}}},
        {QStringLiteral("kestorCursorPolygon"), {&KesArtSheetCursors::imageOfCursorPolygon, {6, 6}}},
        {QStringLiteral("kestorCursorStar"), {&KesArtSheetCursors::imageOfCursorStar, {6, 6}}},
        {QStringLiteral("kestorCursorScene"), {&KesArtSheetCursors::imageOfCursorScene, {6, 6}}},
        {QStringLiteral("kestorCursorScroll"), {&KesArtSheetCursors::imageOfCursorScroll, {6, 6}}},
        {QStringLiteral("kestorCursorZoomIn"), {&KesArtSheetCursors::imageOfCursorZoomIn, {6, 6}}},
        {QStringLiteral("kestorCursorZoomOut"), {&KesArtSheetCursors::imageOfCursorZoomOut, {6, 6}}},
        {QStringLiteral("kestorCursorSymbol"), {&KesArtSheetCursors::imageOfCursorSymbol, {6, 6}}},
        {QStringLiteral("kestorCursorBezier"), {&KesArtSheetCursors::imageOfCursorBezier, {7, 4}}},
        {QStringLiteral("kestorCursorBezierClose"), {&KesArtSheetCursors::imageOfCursorBezierClose, {7, 4}}},
        {QStringLiteral("kestorCursorBezierAdd"), {&KesArtSheetCursors::imageOfCursorBezierAdd, {7, 4}}},
        {QStringLiteral("kestorCursorIBeamWhite"), {&KesArtSheetCursors::imageOfCursorIBeamWhite, {9, 13}}},
        {QStringLiteral("kestorCursorArrowLocked"),
         {[] { return KesArtSheetCursors::imageOfArrowCursorLocked(KesArtSheetEditor::subselectionColor()); }, {4, 4}}},
    };
    return table;
}

KesArtCursorPtr madeOnce(const QString &name, const Fixed &fixed)
{
    static std::mutex lock;
    static QHash<QString, KesArtCursorPtr> made;
    const std::lock_guard guard(lock);
    KesArtCursorPtr &cursor = made[name];
    if (!cursor) cursor = KesArtCursor::cursorWithImage(fixed.image(), fixed.hotSpot);
    return cursor;
}

} // namespace

KesArtCursorPtr KesArtCursorMakers::cursorNamed(const QString &name, double angle)
{
    if (const auto fixed = fixedCursors().constFind(name); fixed != fixedCursors().constEnd()) return madeOnce(name, *fixed);
    if (name == QLatin1String("kestorCursorResizeWithAngle")) {
        KES_ASSERT(std::isfinite(angle), "The resize cursor's angle must be finite (is %g).", angle);
        return KesArtCursor::cursorWithImage(KesArtSheetCursors::imageOfCursorResizeAngled(-angle), cg::Point(11, 11));
    }
    if (name == QLatin1String("kestorCursorRotateWithAngle"))
        return KesArtCursor::cursorWithImage(KesArtSheetCursors::imageOfCursorRotate(-angle), cg::Point(11, 11));
    return nullptr;
}

std::optional<QCursor> KesArtCursorMakers::qtCursorForCursor(const KesArtCursor &cursor, double scale)
{
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    const cg::ImagePtr picture = cursor.bitmapForScale(scale);
    if (!picture) return std::nullopt;
    QPixmap pixmap = QPixmap::fromImage(picture->qImage());
    pixmap.setDevicePixelRatio(scale);
    // Qt takes the hot spot of a scaled picture in points.
    return QCursor(pixmap, static_cast<int>(std::lround(cursor.hotSpot().x)), static_cast<int>(std::lround(cursor.hotSpot().y)));
}

