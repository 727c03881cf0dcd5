#pragma once
// One button of the paint editor's row of six kinds: it carries the paint
// class it selects (editors/core/KesPaintConversion.h) and draws that kind's
// artwork, selected while it is on or while it is enabled with the pointer
// over it, at alpha 0.3 while it is neither enabled nor on. Leaving a button
// that is on keeps its hover look; leaving one that is off clears it, and
// turning it off clears it too. Only the button that is on takes the focus;
// the Left and Right keys click the neighbour on that side and give it the
// focus, or beep at the row's end. A click on a disabled button shows
// "Cannot be changed while editing transition." below it. The tracking
// area covers the bounds, entering, leaving and moving, always active
// (0x83), rebuilt with every size.

#include "editors/core/KesPaintConversion.h"

#include "platform/ui/KesPlatformButton.h"

#include <QtCore/QPointer>

class KesPaintKindButton : public KesPlatformButton {
public:
    static constexpr int kSide = 32;

    explicit KesPaintKindButton(QWidget *parent = nullptr);
    ~KesPaintKindButton() override;

    KesPaintClass paintClass() const { return m_paintClass; }
    void setPaintClass(KesPaintClass paintClass);
    QString paintClassName() const { return KesPaintClassName(m_paintClass); }
    // An unknown name is a programming error (asserted).
    void setPaintClassName(const QString &name);

    KesPaintKindButton *leftSibling() const { return m_leftSibling; }
    KesPaintKindButton *rightSibling() const { return m_rightSibling; }
    void setLeftSibling(KesPaintKindButton *button) { m_leftSibling = button; }
    void setRightSibling(KesPaintKindButton *button) { m_rightSibling = button; }

    bool isMouseOver() const { return m_isMouseOver; }
    // Drawn selected now.
    bool drawsSelected() const;

    void setState(int state) override;
    void updateTrackingAreas();
    void mouseDown(const KesPlatformEvent &event) override;
    void moveLeft();
    void moveRight();

    static QString disabledToolTip() { return QStringLiteral("Cannot be changed while editing transition."); }

protected:
    bool event(QEvent *event) override;
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clickSibling(KesPaintKindButton *sibling);

    KesPaintClass m_paintClass = KesPaintClass_Color;
    QPointer<KesPaintKindButton> m_leftSibling;
    QPointer<KesPaintKindButton> m_rightSibling;
    bool m_isMouseOver = false;
};
