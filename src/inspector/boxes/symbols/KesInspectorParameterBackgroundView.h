#pragma once
// The background of a parameter box: the parameter artwork, and the box's
// delete button, which shows only while the pointer is inside. Whenever the
// view's tracking area is replaced (after every change of its size) the
// button's visibility is set again from where the pointer is now.

#include "inspector/KesInspectorBoxView.h"

#include "controls/buttons/KesAddButton.h"

#include <QtCore/QPointer>

class KesInspectorParameterBackgroundView : public KesInspectorBoxView {
public:
    explicit KesInspectorParameterBackgroundView(QWidget *parent = nullptr);
    ~KesInspectorParameterBackgroundView() override;

    KesDeleteButton *deleteButton() const { return m_deleteButton; }
    void setDeleteButton(KesDeleteButton *button) { m_deleteButton = button; }
    void updateTrackingAreas();
    bool allowsVibrancy() const { return false; }

    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<KesDeleteButton> m_deleteButton;
};
