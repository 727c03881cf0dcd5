#pragma once
// A cursor as the views choose it: one of the platform's own (arrow, hands,
// I-beam, drag copy) or one drawn by the cursor artwork, named by its
// artwork ("kestorCursorRectangle" …) with an angle for the turned ones.
// Cursors are immutable values; two are equal when they name the same
// cursor at the same angle, so a view sets the same cursor only once.
// `qtCursor` is the cursor shown on this system: the platform's shapes map
// to Qt's, and an artwork cursor shows the image of the installed
// KesCursorArtwork, else the cross.

#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <QtGui/QCursor>

#include <optional>

class KesCursor;
using KesCursorPtr = std::shared_ptr<const KesCursor>;

class KesCursor final : public KesObject {
public:
    enum class System { Arrow, OpenHand, ClosedHand, PointingHand, DragCopy, IBeam, ResizeLeftRight, OperationNotAllowed, None };

    static KesCursorPtr arrowCursor();
    static KesCursorPtr openHandCursor();
    static KesCursorPtr closedHandCursor();
    static KesCursorPtr pointingHandCursor();
    static KesCursorPtr dragCopyCursor();
    static KesCursorPtr IBeamCursor();
    // The horizontal double arrow of dragging an edge or a playhead sideways.
    static KesCursorPtr resizeLeftRightCursor();
    // The sign that nothing can be done here (Qt's forbidden cursor).
    static KesCursorPtr operationNotAllowedCursor();
    // An artwork cursor: its name and, for the turned ones, the angle in
    // degrees; `detail` is the snap flag (1) of the angled value-change
    // cursor or the pressed phase of the touch cursor.
    static KesCursorPtr artworkCursor(const QString &name, double angle = 0, double detail = 0);

    KesCursor(System system, QString name, double angle, double detail = 0)
        : m_system(system), m_name(std::move(name)), m_angle(angle), m_detail(detail)
    {
    }

    // None for an artwork cursor.
    System system() const { return m_system; }
    // "arrowCursor" … for the platform's cursors; the artwork name otherwise.
    const QString &name() const { return m_name; }
    double angle() const { return m_angle; }
    double detail() const { return m_detail; }
    bool isArtwork() const { return m_system == System::None; }

    QCursor qtCursor() const;

    // The cursor stack: pushing shows the cursor over the whole application
    // (Qt's override cursor is application-wide, not a view's) until it is
    // popped, when the one pushed before shows again.
    static void push(const KesCursorPtr &cursor);
    static void pop();
    // The cursor on top of the stack, or nullptr.
    static KesCursorPtr currentPushed();

    QString className() const override { return QStringLiteral("NSCursor"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override;

private:
    System m_system;
    QString m_name;
    double m_angle;
    double m_detail;
};
