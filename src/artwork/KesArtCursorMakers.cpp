/*
 * Turns a cursor name into a picture with its hot spot, and such a pair into a Qt cursor.
 * cursorNamed looks first among the fixed pictures, which madeOnce caches for the life of the
 * process, then among the names that take an angle or a detail, which are not cached here. Hot
 * spots come from the shared facts table, except for the two sheet cursors that bring their own.
 */
#include "artwork/KesArtCursorMakers.h"

#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesArtSheetCursors.h"
#include "artwork/KesArtSheetEditor.h"
#include "platform/core/KesAssert.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/NSCursor+KestorAdditions.h"

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <cmath>
#include <mutex>

namespace {

using ImageMaker = KesArtImagePtr (*)();

// The cursors with a fixed picture, made once; their hot spots are the
// interface's table (KesArtworkCursorFactsForName).
const QHash<QString, ImageMaker> &fixedCursors()
{
    // The table holds plain function pointers, so nothing is drawn until a name is first asked
    // for. A lambda placed here must capture nothing, or it would not convert to ImageMaker. Each
    // name also needs an entry in the facts table, which hotSpotNamed asserts.
    static const QHash<QString, ImageMaker> table = {
        {QStringLiteral("kestorCursorRectangle"), &KesArtSheetCursors::imageOfCursorRectangle},
        {QStringLiteral("kestorCursorType"), &KesArtSheetCursors::imageOfCursorType},
        {QStringLiteral("kestorCursorOval"), &KesArtSheetCursors::imageOfCursorOval},
        {QStringLiteral("kestorCursorPolygon"), &KesArtSheetCursors::imageOfCursorPolygon},
        {QStringLiteral("kestorCursorStar"), &KesArtSheetCursors::imageOfCursorStar},
        {QStringLiteral("kestorCursorScene"), &KesArtSheetCursors::imageOfCursorScene},
        {QStringLiteral("kestorCursorScroll"), &KesArtSheetCursors::imageOfCursorScroll},
        {QStringLiteral("kestorCursorZoomIn"), &KesArtSheetCursors::imageOfCursorZoomIn},
        {QStringLiteral("kestorCursorZoomOut"), &KesArtSheetCursors::imageOfCursorZoomOut},
        {QStringLiteral("kestorCursorSymbol"), &KesArtSheetCursors::imageOfCursorSymbol},
        {QStringLiteral("kestorCursorBezier"), &KesArtSheetCursors::imageOfCursorBezier},
        {QStringLiteral("kestorCursorBezierClose"), &KesArtSheetCursors::imageOfCursorBezierClose},
        {QStringLiteral("kestorCursorBezierAdd"), &KesArtSheetCursors::imageOfCursorBezierAdd},
        {QStringLiteral("kestorCursorIBeamWhite"), &KesArtSheetCursors::imageOfCursorIBeamWhite},
        {QStringLiteral("kestorCursorArrowLocked"),
         [] { return KesArtSheetCursors::imageOfArrowCursorLocked(KesArtSheetEditor::subselectionColor()); }},
        {QStringLiteral("kestorCursorDisappearingItem"), &KesArtSheetCursors::imageOfDisappearingItemCursor},
    };
    return table;
}

cg::Point hotSpotNamed(const QString &name)
{
    const std::optional<KesArtworkCursorFacts> facts = KesArtworkCursorFactsForName(name);
    KES_ASSERT(facts.has_value(), "No cursor facts for %@.", name);
    return facts->hotSpot;
}

KesArtCursorPtr madeOnce(const QString &name, ImageMaker image)
{
    static std::mutex lock;
    static QHash<QString, KesArtCursorPtr> made;
    // Held while the picture is made, so two threads cannot make the same cursor twice. An image
    // maker must not come back into madeOnce, because this mutex is not recursive.
    const std::lock_guard guard(lock);
    // The reference points into the hash and is valid only until the next insertion; the return
    // copies the pointer while the lock is still held.
    KesArtCursorPtr &cursor = made[name];
    if (!cursor) cursor = KesArtCursor::cursorWithImage(image(), hotSpotNamed(name));
    return cursor;
}

} // namespace

KesArtCursorPtr KesArtCursorMakers::cursorNamed(const QString &name, double angle, double detail)
{
    // A fixed name ignores angle and detail, which keeps the name alone sufficient as the cache
    // key.
    if (const auto fixed = fixedCursors().constFind(name); fixed != fixedCursors().constEnd()) return madeOnce(name, *fixed);
    // The sheet's own resize arrows (black on white, or white on black for
    // dark panels) come with their hot spot and take the angle as given.
    if (name == QLatin1String("cursorResizeWithAngle")) return KesArtSheetAdditions::cursorResizeWithAngle(angle);
    if (name == QLatin1String("cursorWhiteResizeWithAngle")) return KesArtSheetAdditions::cursorWhiteResizeWithAngle(angle);
    // The turned cursors turn their artwork by the negated angle.
    KesArtImagePtr image;
    if (name == QLatin1String("kestorCursorResizeWithAngle")) {
        KES_ASSERT(std::isfinite(angle), "The resize cursor's angle must be finite (is %g).", angle);
        image = KesArtSheetCursors::imageOfCursorResizeAngled(-angle);
    } else if (name == QLatin1String("kestorCursorRotateWithAngle")) {
        image = KesArtSheetCursors::imageOfCursorRotate(-angle);
    } else if (name == QLatin1String("kestorCursorValueChangeAngledWithAngle")) {
        // Any detail other than 0 switches the flag on; the touch cursor below takes the same
        // parameter as a number.
        image = KesArtSheetCursors::imageOfCursorValueChangeAngled(-angle, detail != 0);
    } else if (name == QLatin1String("kestorCursorValueChangeDragWithAngle")) {
        image = KesArtSheetCursors::imageOfCursorValueChangeDrag(-angle);
    } else if (name == QLatin1String("kestorTouchCursorWithPressedPhase")) {
        image = KesArtSheetCursors::imageOfTouchCursor(detail);
    } else {
        // Leaving here keeps an unknown name away from hotSpotNamed, where it would fail the
        // assertion instead of giving null.
        return nullptr;
    }
    return KesArtCursor::cursorWithImage(image, hotSpotNamed(name));
}

std::optional<QCursor> KesArtCursorMakers::qtCursorForCursor(const KesArtCursor &cursor, double scale)
{
    // Written as a negated comparison so that a scale that is not a number also falls back to 1,
    // as do zero, negative and infinite ones.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    const cg::ImagePtr picture = cursor.bitmapForScale(scale);
    if (!picture) return std::nullopt;
    QPixmap pixmap = QPixmap::fromImage(picture->qImage());
    // Tells Qt that the pixels are already scaled: a picture 48 pixels wide at scale 2 shows 24
    // points wide. Without it the cursor would appear twice as large and the hot spot in points
    // would miss its place.
    pixmap.setDevicePixelRatio(scale);
    // Qt takes the hot spot of a scaled picture in points.
    return QCursor(pixmap, static_cast<int>(std::lround(cursor.hotSpot().x)), static_cast<int>(std::lround(cursor.hotSpot().y)));
}

