#pragma once
// The card behind an event's controls: the event background artwork with its
// cause area, and the delete button, shown exactly while the pointer is over
// the card, also right after the card appears under a resting pointer.

#include "controls/buttons/KesAddButton.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>

class KesInspectorEventBackgroundView : public KesPlatformView {
public:
    static constexpr int trackingTag = 0x6576;

    explicit KesInspectorEventBackgroundView(QWidget *parent = nullptr);
    ~KesInspectorEventBackgroundView() override;
    bool isFlipped() const override { return true; }

    double causeHeight() const { return m_causeHeight; }
    // Redraws only for a new height.
    void setCauseHeight(double height);
    // How often the view asked to be redrawn for its height.
    long redrawCount() const { return m_redrawCount; }

    KesDeleteButton *deleteButton() const { return m_deleteButton; }
    void setDeleteButton(KesDeleteButton *button) { m_deleteButton = button; }
    // Replaces the hover area and shows or hides the button by where the pointer is now.
    void updateTrackingAreas();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The card's other controls lie over the view: the card's own crossing tells it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double m_causeHeight = 0;
    long m_redrawCount = 0;
    QPointer<KesDeleteButton> m_deleteButton;
};
