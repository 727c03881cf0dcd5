#pragma once
// The stops of the gradient editor: one KesGradientStopView per colour stop
// over the KesGradientRampView, and everything done to them: selecting
// (a press, Command-arrows wrapping round), adding (a double click in the
// strip, the ramp menu's Add where the menu opened, Duplicate), moving (the
// arrows by 0.01, 0.001 with Option, 0.1 with Shift; dragging, Shift
// snapping to the 21 ticks), deleting (Delete and Backspace, the menu, or a
// drag off the ramp, never below two stops: then the beep), and reversing.
//
// Every edit ends in setEditedGradient, which refreshes the views and
// notifies by identity: a new gradient object is reported as an edit unless
// it is the original, then the selected colour; the same gradient with
// another index reports only the colour; nothing else reports anything. So
// loading a value reports its selected colour but never an edit.
//
// A drag of the selected stop is a KesDraggingSession (isTracking from its
// start to its end): in the delete zone (three stops or more, outside the
// ramp widened by a quarter of its width sideways) the stop fades to half
// alpha under the disappearing-item cursor and its picture follows the
// pointer; released there it is deleted with a puff at the end point. Any
// other end reports the edited gradient once more, not tracking. Modifier
// keys are read from the keyboard now. Made as a shared pointer; main
// thread only.

#include "editors/KesDraggingSession.h"
#include "editors/KesGradientRampView.h"
#include "editors/KesGradientStopView.h"

#include "controls/containers/KesViewController.h"
#include "controls/core/KesNumberFormatter.h"
#include "platform/ui/KesActionRoad.h"

#include <QtCore/QPointer>
#include <vector>

class KesGradientRampController;
class QAction;
class QMenu;

class KesGradientRampControllerDelegate {
public:
    virtual ~KesGradientRampControllerDelegate();
    virtual void gradientRampControllerDidUpdateGradient(KesGradientRampController &ramp, const KesGradientPtr &gradient) = 0;
    virtual void gradientRampControllerDidSelectColor(KesGradientRampController &ramp, const KesColorPtr &color) = 0;
};

class KesGradientRampController : public KesViewController,
                                  public KesActionTarget,
                                  public KesGradientRampViewHandler,
                                  public KesDraggingSource,
                                  public std::enable_shared_from_this<KesGradientRampController> {
public:
    // The ramp view's size: the bar with room for the stops above and below.
    static constexpr double kViewWidth = 198;
    static constexpr double kViewHeight = 40;

    static std::shared_ptr<KesGradientRampController> make();
    ~KesGradientRampController() override;

    KesGradientRampView *view();
    const std::vector<QPointer<KesGradientStopView>> &stops() const { return m_stops; }
    const KesGradientPtr &originalGradient() const { return m_originalGradient; }
    const KesGradientPtr &editedGradient() const { return m_editedGradient; }
    std::size_t selectedIndex() const { return m_selectedIndex; }
    KesGradientStopView *selectedStop() const;
    KesColorPtr selectedColor() const;
    bool isTracking() const { return m_isTracking; }
    std::shared_ptr<KesGradientRampControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesGradientRampControllerDelegate> &delegate) { m_delegate = delegate; }

    // Keeps the selection, clamped to the new count.
    void setOriginalGradient(const KesGradientPtr &gradient);
    void setOriginalGradient(const KesGradientPtr &gradient, std::size_t selectedIndex);
    // Where every edit ends.
    void setEditedGradient(const KesGradientPtr &gradient, std::size_t selectedIndex);

    // ---- Actions
    void add();
    void deleteSelectedStop();
    void duplicate();
    void reverse();
    void moveLeft();
    void moveRight();
    void selectStop(KesGradientStopView *stop);
    void moveSelectedStopTo(double location);

    // ---- Events (the ramp view hands them on)
    void rampMouseDown(const KesPlatformEvent &event) override;
    void rampRightMouseDown(const KesPlatformEvent &event) override;
    bool rampKeyDown(QKeyEvent *event) override;
    void mouseDragged(const KesPlatformEvent &event);

    // ---- The drag
    unsigned draggingSessionSourceOperationMask(KesDraggingSession &session, bool outsideApplication) override;
    bool ignoreModifierKeysForDraggingSession(KesDraggingSession &) override { return true; }
    void draggingSessionMovedToPoint(KesDraggingSession &session, cg::Point screenPoint) override;
    void draggingSessionEndedAtPoint(KesDraggingSession &session, cg::Point screenPoint, unsigned operation) override;
    // The cursor the drag shows now (nullptr outside a drag).
    const KesCursorPtr &dragCursor() const { return m_dragCursor; }
    // The session running now, if any.
    KesDraggingSession *draggingSession() const { return m_session; }

    // ---- Menus
    QMenu *rampMenu() const;
    QMenu *stopMenu() const;
    QAction *stopLocationMenuItem() const;
    cg::Point rampMenuLocation() const { return m_rampMenuLocation; }
    bool isRampMenuOpen() const { return m_isRampMenuOpen; }
    const KesNumberFormatterPtr &locationFormatter() const { return m_locationFormatter; }

protected:
    QWidget *loadView() override;

private:
    KesGradientRampController();
    void updateViews();
    void addStopAtLocation(double location);
    void makeSelectedStopFirstResponder();
    KesGradientStopView *stopAtPoint(cg::Point pointInRamp) const;
    bool isScreenPointInDeleteZone(cg::Point screenPoint);
    void setDragCursor(const KesCursorPtr &cursor);
    QString locationText(double location) const;

    KesGradientPtr m_originalGradient;
    KesGradientPtr m_editedGradient;
    std::size_t m_selectedIndex = 0;
    std::weak_ptr<KesGradientRampControllerDelegate> m_delegate;
    bool m_isTracking = false;
    std::vector<QPointer<KesGradientStopView>> m_stops;
    QPointer<KesGradientRampView> m_rampView;
    QPointer<QMenu> m_rampMenu;
    QPointer<QMenu> m_stopMenu;
    QPointer<QAction> m_stopLocationMenuItem;
    cg::Point m_rampMenuLocation;
    bool m_isRampMenuOpen = false;
    KesNumberFormatterPtr m_locationFormatter;
    KesDraggingSession *m_session = nullptr;
    KesCursorPtr m_dragCursor;
    QPointer<QObject> m_showWatch;
};
