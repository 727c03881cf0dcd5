#pragma once
// One card of the welcome window: a picture, a title and a few lines of text
// on a layer of its own that lights up under the pointer. A card opens its
// address, performs its action, or both, when clicked; one with neither is
// only a picture and ignores the pointer.
//
// The card's layer is hosted by the view the cards sit in (the welcome
// window's content), so that a hovered card's shadow may spill over its
// neighbours; the card keeps the layer's frame on its own geometry.

#include "platform/layers/CALayer.h"
#include "platform/ui/KesPlatformView.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QString>

class KesActionTarget;
class KesWelcomeWindow;

// The drop shadow of a card, as the card's layer draws it (no offset).
struct KesWelcomeShadow {
    cg::Color color;
    double blurRadius = 0;
};

class KesWelcomeCard : public KesPlatformView, public KesAnimatableView {
public:
    // At rest, lit by the pointer, or dimmed while a sibling is lit.
    enum Status : qint64 { Normal = 0, Hovered = 1, Dimmed = 2 };
    // The tag of the card's one tracking area among the view's areas.
    static constexpr int kTrackingTag = 0x57454c;
    // Entered and exited, moved, active always.
    static constexpr unsigned kTrackingOptions = KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways;
    // How long the background takes to reach its new colour.
    static constexpr double kColorAnimationDuration = 0.3;

    explicit KesWelcomeCard(QWidget *parent = nullptr);
    ~KesWelcomeCard() override;

    // Once the card's subviews are in place: the layer takes the normal
    // colour and the normal shadow.
    void awakeFromNib();

    qint64 status() const { return m_status; }
    // Stores the status and moves the card towards its look; an unchanged
    // status does nothing. The hovered card comes in front of its siblings.
    void setStatus(qint64 status);

    const QString &url() const { return m_url; }
    void setUrl(const QString &url);
    KesActionTarget *target() const { return m_target; }
    void setTarget(KesActionTarget *target);
    const QString &action() const { return m_action; }
    void setAction(const QString &action) { m_action = action; }
    const KesTrackingArea &viewTrackingArea() const { return m_viewTrackingArea; }

    // Whether the card has an address or a target.
    bool isInteractive() const;
    // The window the card sits in; asserts that it is a welcome window.
    KesWelcomeWindow *welcomeWindow() const;

    // Pressing a card never drags the window, and the first click into an
    // inactive window already counts as a click on the card.
    bool mouseDownCanMoveWindow() const { return false; }
    bool acceptsFirstMouse() const { return true; }

    // The looks, fresh values every time.
    static cg::Color unhoveredColor();
    static cg::Color hoveredColor();
    static KesWelcomeShadow noShadow();
    static KesWelcomeShadow cardShadow();

    // The layer the card's background and shadow are drawn on.
    const ca::LayerRef &layer() const { return m_layer; }
    // The shadow the card shows now (its blur follows the animator).
    KesWelcomeShadow shadow() const;

    // Replaces the card's tracking area by one over the current bounds.
    void updateTrackingAreas();

    // The view's own animatable value: "shadowBlurRadius".
    double animatableValue(const QString &key) const override;
    void setAnimatableValue(const QString &key, double value) override;

protected:
    void resetCursorRects() override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void applyShadow(const KesWelcomeShadow &shadow);
    void followGeometry();
    void bringToFront();
    void redisplay();

    qint64 m_status = Normal;
    QString m_url;
    KesActionTarget *m_target = nullptr;
    QString m_action;
    KesTrackingArea m_viewTrackingArea{};
    ca::LayerRef m_layer;
    KesWelcomeShadow m_shadow;
};
