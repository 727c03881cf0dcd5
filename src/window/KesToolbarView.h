#pragma once
// The pill-shaped strip at the top of the document window: the three
// editor-switch buttons (animation, transition, drivers) and the play,
// record and loop buttons. One integer, the mode, decides which are shown;
// the window controller computes it on every interface update.
//
//   mode  shown, left to right
//   1     none: the strip fades out
//   2     animation, drivers
//   3     transition
//   4     animation, play, record
//   5     animation
//   6     animation, record
//   7     drivers
//   8     transition, play
// The loop button is never shown. Changes of alpha and frame animate over
// 0.3 s on the run loop's clock.

#include "controls/transport/KesMainButton.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <vector>

class KesToolbarView : public KesPlatformView {
public:
    explicit KesToolbarView(QWidget *parent = nullptr);
    ~KesToolbarView() override;

    bool isFlipped() const override { return true; }

    // The builder's outlets, set before awakeFromNib.
    KesMainButton *animationButton() const { return m_animationButton; }
    KesMainButton *transitionButton() const { return m_transitionButton; }
    KesMainButton *hookButton() const { return m_hookButton; }
    KesPlatformButton *playButton() const { return m_playButton; }
    KesPlatformButton *recordButton() const { return m_recordButton; }
    KesPlatformButton *loopButton() const { return m_loopButton; }
    void setEditorButtons(KesMainButton *animation, KesMainButton *transition, KesMainButton *hook);
    void setTransportButtons(KesPlatformButton *play, KesPlatformButton *record, KesPlatformButton *loop);

    // Black pill with rounded ends, every part invisible, then the layout.
    void awakeFromNib();
    bool isAwokenFromNib() const { return m_isAwokenFromNib; }

    int mode() const { return m_mode; }
    // Lays out again only when the mode changes.
    void setMode(int mode);
    // Lays the strip out for the mode (nothing before awakeFromNib).
    void updateUI();
    // How many times the layout ran (tests read it).
    int layoutCount() const { return m_layoutCount; }

    // The buttons the mode shows, left to right.
    std::vector<KesPlatformButton *> shownButtons(int mode) const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    bool isEditorButton(const KesPlatformButton *button) const;

    bool m_isAwokenFromNib = false;
    int m_mode = 0;
    int m_layoutCount = 0;
    QPointer<KesMainButton> m_animationButton;
    QPointer<KesMainButton> m_transitionButton;
    QPointer<KesMainButton> m_hookButton;
    QPointer<KesPlatformButton> m_playButton;
    QPointer<KesPlatformButton> m_recordButton;
    QPointer<KesPlatformButton> m_loopButton;
};
