/*
 * Finds a cursor by name and renders it for Qt at the application's device pixel ratio.
 */
#include "artwork/KesArtCursorArtwork.h"

#include "artwork/KesArtCursorMakers.h"

#include <QtGui/QGuiApplication>

std::optional<QCursor> KesArtCursorArtwork::cursorForArtwork(const QString &name, double angle, double detail) const
{
    const KesArtCursorPtr cursor = KesArtCursorMakers::cursorNamed(name, angle, detail);
    if (!cursor) return std::nullopt;
    // The cast gives null without a GUI application, and scale 1 is used.
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return KesArtCursorMakers::qtCursorForCursor(*cursor, app ? app->devicePixelRatio() : 1);
}
