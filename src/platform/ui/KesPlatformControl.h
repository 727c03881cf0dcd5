#pragma once
// The platform's controls as the custom buttons and sliders build on them:
// enabled (the widget's own flag), highlighted while pressed, and a target
// that hears the control's action. The target is held weakly, as the
// platform does not retain it: a target gone by the time of the click hears
// nothing. The target is the action road's (KesActionRoad.h): a control
// sends it `performAction`, which runs the target's table unless a target
// overrides it.

#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QString>
#include <memory>

class KesPlatformControl : public KesPlatformView {
public:
    explicit KesPlatformControl(QWidget *parent = nullptr);
    ~KesPlatformControl() override;

    bool isHighlighted() const { return m_highlighted; }
    // Marks the control for display when the highlight changes.
    virtual void setHighlighted(bool highlighted);

    std::shared_ptr<KesActionTarget> target() const { return m_target.lock(); }
    void setTarget(const std::shared_ptr<KesActionTarget> &target) { m_target = target; }
    const QString &action() const { return m_action; }
    void setAction(const QString &action) { m_action = action; }

    // Sends the action to the target; false when there is no action or no target (left).
    // Virtual: a control may report its click to someone else first.
    virtual bool sendActionTo(const QString &action, const std::shared_ptr<KesActionTarget> &target);

    // A left press, as the platform hands it to the view. The base does
    // nothing; the button and slider track the press.
    virtual void mouseDown(const KesPlatformEvent &event);

protected:
    // Left presses go to mouseDown as platform events.
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_highlighted = false;
    std::weak_ptr<KesActionTarget> m_target;
    QString m_action;
};
