/*
 * Paints a toggle button with the style's own check box, taking the title and tick from the
 * button's current state at each paint.
 */
#include "window/feedback/KesFeedbackCheckbox.h"

#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

KesFeedbackCheckbox::KesFeedbackCheckbox(QWidget *parent) : KesPlatformButton(parent) { setButtonType(KesButtonType::Toggle); }

KesFeedbackCheckbox::~KesFeedbackCheckbox() = default;

void KesFeedbackCheckbox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = title();
    // A state other than 1 or 0, such as -1, gets the undecided mark.
    option.state |= state() == 1 ? QStyle::State_On : state() == 0 ? QStyle::State_Off : QStyle::State_NoChange;
    if (!isEnabled()) option.state &= ~QStyle::State_Enabled;
    painter.drawControl(QStyle::CE_CheckBox, option);
}
