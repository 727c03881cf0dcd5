#pragma once
// The caption of one attribute row: its label drawn upper-cased with
// kerning 0.5, in the accent colour while the pointer is over it. A label
// with a pop-up action draws the 7 × 7 triangle right after its text and
// sends its action to its target on a press (the press goes no further);
// one without passes the press on.

#include "controls/text/KesInspectorTextViewRoles.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesPlatformView.h"

#include <memory>
#include <optional>

class KesInspectorAttributeLabel : public KesPlatformView, public KesInspectorMouseOverLabel {
public:
    explicit KesInspectorAttributeLabel(QWidget *parent = nullptr);

    const std::optional<QString> &label() const { return m_label; }
    void setLabel(std::optional<QString> label);
    bool isMouseOver() const override { return m_isMouseOver; }
    void setIsMouseOver(bool mouseOver) override;
    bool hasPopUpAction() const { return m_hasPopUpAction; }
    void setHasPopUpAction(bool has) { m_hasPopUpAction = has; }
    void setTarget(const std::shared_ptr<KesActionTarget> &target) { m_target = target; }
    void setAction(const QString &action) { m_action = action; }

    // The caption's text; a nil label fails.
    static ct::AttributedString attributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal, double kerning);
    // Where the pop-up triangle is drawn, measured from the top of the bounds
    // (right after the text, at y 4); null without a pop-up action.
    cg::Rect triangleRect() const;
    // Whether the press stopped here (the action was sent).
    bool mouseDown();

    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::optional<QString> m_label;
    bool m_isMouseOver = false;
    bool m_hasPopUpAction = false;
    std::shared_ptr<KesActionTarget> m_target;
    QString m_action;
};
