/*
 * Builds the cursor values, turns them into Qt cursors and keeps the stack of pushed ones. Each
 * platform cursor is one shared object, while an artwork cursor is made anew by every call and is
 * matched by its fields. Pushing asks qtCursor for the shape at that moment, so the artwork
 * installed then decides the picture. With a GUI application, the stack here and Qt's override
 * stack grow and shrink together, so a push needs its own pop.
 */
#include "platform/ui/KesCursor.h"

#include "platform/core/KesFormat.h"
#include "platform/core/KesInstalled.h"
#include "platform/ui/KesCursorArtwork.h"

#include <QtCore/QHash>
#include <QtGui/QGuiApplication>

#include <optional>
#include <vector>

namespace {

KesCursorPtr systemCursor(KesCursor::System system, const char *name)
{
    return std::make_shared<KesCursor>(system, QString::fromLatin1(name), 0);
}

} // namespace

KesCursorPtr KesCursor::arrowCursor()
{
    // Made on the first call and kept from then on, so later calls return the same object; the
    // other platform cursors work the same way.
    static const KesCursorPtr c = systemCursor(System::Arrow, "arrowCursor");
    return c;
}
KesCursorPtr KesCursor::openHandCursor()
{
    static const KesCursorPtr c = systemCursor(System::OpenHand, "openHandCursor");
    return c;
}
KesCursorPtr KesCursor::closedHandCursor()
{
    static const KesCursorPtr c = systemCursor(System::ClosedHand, "closedHandCursor");
    return c;
}
KesCursorPtr KesCursor::pointingHandCursor()
{
    static const KesCursorPtr c = systemCursor(System::PointingHand, "pointingHandCursor");
    return c;
}
KesCursorPtr KesCursor::dragCopyCursor()
{
    static const KesCursorPtr c = systemCursor(System::DragCopy, "dragCopyCursor");
    return c;
}
KesCursorPtr KesCursor::IBeamCursor()
{
    static const KesCursorPtr c = systemCursor(System::IBeam, "IBeamCursor");
    return c;
}
KesCursorPtr KesCursor::resizeLeftRightCursor()
{
    static const KesCursorPtr c = systemCursor(System::ResizeLeftRight, "resizeLeftRightCursor");
    return c;
}
KesCursorPtr KesCursor::operationNotAllowedCursor()
{
    static const KesCursorPtr c = systemCursor(System::OperationNotAllowed, "operationNotAllowedCursor");
    return c;
}

KesCursorPtr KesCursor::artworkCursor(const QString &name, double angle, double detail)
{
    return std::make_shared<KesCursor>(System::None, name, angle, detail);
}

QCursor KesCursor::qtCursor() const
{
    switch (m_system) {
    case System::Arrow: return QCursor(Qt::ArrowCursor);
    case System::OpenHand: return QCursor(Qt::OpenHandCursor);
    case System::ClosedHand: return QCursor(Qt::ClosedHandCursor);
    case System::PointingHand: return QCursor(Qt::PointingHandCursor);
    case System::DragCopy: return QCursor(Qt::DragCopyCursor);
    case System::IBeam: return QCursor(Qt::IBeamCursor);
    case System::ResizeLeftRight: return QCursor(Qt::SizeHorCursor);
    case System::OperationNotAllowed: return QCursor(Qt::ForbiddenCursor);
    case System::None: break;
    }
    // Reached only for System::None, as the other cases have returned.
    if (const auto artwork = KesInstalled<KesCursorArtwork>::current())
        if (std::optional<QCursor> drawn = artwork->cursorForArtwork(m_name, m_angle, m_detail)) return *drawn;
    return QCursor(Qt::CrossCursor);
}

bool KesCursor::isEqual(const KesObject *other) const
{
    const auto *o = dynamic_cast<const KesCursor *>(other);
    // Angle and detail are compared exactly, so 45 and 45.0001 make different cursors.
    return o && o->m_system == m_system && o->m_name == m_name && o->m_angle == m_angle && o->m_detail == m_detail;
}

// System and detail are left out, so cursors that differ only there share a hash; isEqual tells
// them apart.
KesHashValue KesCursor::hash() const { return static_cast<KesHashValue>(qHash(m_name)) ^ static_cast<KesHashValue>(m_angle * 1000); }

QString KesCursor::description() const
{
    // A detail brings the angle along even when that is 0, which keeps the numbers apart: angle 0
    // with detail 1 ends in "0 1", angle 1 alone in "1".
    if (m_detail != 0) return KesFormat("<NSCursor %@ %g %g>", m_name, m_angle, m_detail);
    return m_angle == 0 ? KesFormat("<NSCursor %@>", m_name) : KesFormat("<NSCursor %@ %g>", m_name, m_angle);
}

namespace {
std::vector<KesCursorPtr> &kesCursorStack()
{
    static std::vector<KesCursorPtr> stack; // the main thread's
    return stack;
}
// Also false while there is no application object, since casting null gives null.
bool kesHasGuiApplication() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }
} // namespace

void KesCursor::push(const KesCursorPtr &cursor)
{
    if (!cursor) return;
    kesCursorStack().push_back(cursor);
    if (kesHasGuiApplication()) QGuiApplication::setOverrideCursor(cursor->qtCursor());
}

void KesCursor::pop()
{
    // A pop too many ends here, before it could remove an override cursor that other code set
    // through Qt.
    if (kesCursorStack().empty()) return;
    kesCursorStack().pop_back();
    if (kesHasGuiApplication()) QGuiApplication::restoreOverrideCursor();
}

KesCursorPtr KesCursor::currentPushed() { return kesCursorStack().empty() ? nullptr : kesCursorStack().back(); }
