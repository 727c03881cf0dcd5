#pragma once
// A light check box for the feedback form: a toggle button drawn as the
// style's check box with its title, so that the attachment views can tick it
// through the platform button they know.

#include "platform/ui/KesPlatformButton.h"

class KesFeedbackCheckbox : public KesPlatformButton {
public:
    explicit KesFeedbackCheckbox(QWidget *parent = nullptr);
    ~KesFeedbackCheckbox() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
