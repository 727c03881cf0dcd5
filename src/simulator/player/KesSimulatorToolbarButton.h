#pragma once
// The buttons of the player's title bar, drawn with the interface artwork:
// a plain one (a title on a rounded shape of its colour), the options button
// (the settings symbol; pops up the options menu below itself) and the
// record button (the record colour; while recording it shows the elapsed
// time, or "Stop" when the pointer comes onto it).

#include "artwork/KesArtColor.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <functional>

class QMenu;

class KesSimulatorToolbarButton : public KesPlatformView {
public:
    explicit KesSimulatorToolbarButton(QWidget *parent = nullptr);

    // The colour (the editor's time colour unless set).
    void awakeFromNib();
    const KesArtColorPtr &color() const { return m_color; }
    void setColor(const KesArtColorPtr &color);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // Two-state buttons flip their state on each click before the action.
    void setButtonType(bool twoState) { m_twoState = twoState; }
    long state() const { return m_state; }
    virtual void setState(long state);
    bool isHighlighted() const { return m_highlighted; }
    void setAction(std::function<void(KesSimulatorToolbarButton &)> action) { m_action = std::move(action); }
    // A click as the pointer makes it.
    void performClick();

    bool isFlipped() const override { return true; }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void setHighlighted(bool on);

    KesArtColorPtr m_color;
    QString m_title;

private:
    std::function<void(KesSimulatorToolbarButton &)> m_action;
    long m_state = 0;
    bool m_twoState = false;
    bool m_highlighted = false;
};

class KesSimulatorToolbarOptionsButton final : public KesSimulatorToolbarButton {
public:
    explicit KesSimulatorToolbarOptionsButton(QWidget *parent = nullptr);
    QMenu *optionsMenu() const;
    void setOptionsMenu(QMenu *menu);
    // Pops the menu up 30 points below the button's top, highlighted while open.
    void showMenu();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *) override {}

private:
    QPointer<QMenu> m_optionsMenu;
};

class KesSimulatorToolbarRecordButton final : public KesSimulatorToolbarButton {
public:
    explicit KesSimulatorToolbarRecordButton(QWidget *parent = nullptr);
    ~KesSimulatorToolbarRecordButton() override;

    void awakeFromNib();
    // 1 while recording: the timer runs and the title is the elapsed time;
    // otherwise "Record Video".
    void setState(long state) override;
    void updateRecordTime();
    void setMouseOver(bool flag);
    bool mouseOver() const { return m_mouseOver; }
    bool wasInside() const { return m_wasInside; }
    bool isTimerRunning() const { return m_recordTimer.isActive(); }
    const QString &recordTimeTitle() const { return m_recordTimeTitle; }
    // The start of the recording (tests move it back).
    void setStartDate(const QDateTime &date) { m_startDate = date; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_mouseOver = false;
    bool m_wasInside = false;
    QTimer m_recordTimer;
    QDateTime m_startDate;
    QString m_recordTimeTitle;
};
