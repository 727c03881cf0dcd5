#pragma once
// The platform's button: a state (0 off, 1 on, -1 mixed), a title and the
// press the platform tracks. A press of an enabled button highlights it
// while the pointer is inside, through the drag loop, and a release inside
// clicks it: a toggle button switches its state (0 to 1, anything else to
// 0), and the action goes to the target. A release outside does nothing.

#include "platform/ui/KesPlatformButtonCell.h"
#include "platform/ui/KesPlatformControl.h"

#include <memory>

enum class KesButtonType {
    MomentaryPush, // the state stays; only the action goes out
    Toggle,        // a click switches the state first
};

class KesPlatformButton : public KesPlatformControl {
public:
    explicit KesPlatformButton(QWidget *parent = nullptr);
    ~KesPlatformButton() override;

    int state() const { return m_state; }
    // Records the state and marks the button for display when it changed.
    virtual void setState(int state);
    // The state a click leaves: 1 from off (0) and from mixed (−1), 0 from on.
    int nextState() const { return m_state == 1 ? 0 : 1; }

    const QString &title() const { return m_title; }
    // Virtual: a button may restyle its title as it changes.
    virtual void setTitle(const QString &title);
    // The title of the on state for buttons that show one; empty by default.
    const QString &alternateTitle() const { return m_alternateTitle; }
    void setAlternateTitle(const QString &title);

    KesButtonType buttonType() const { return m_type; }
    void setButtonType(KesButtonType type) { m_type = type; }

    // Whether the bezel shows only while the pointer is inside. The custom
    // buttons draw their own faces, so the flag is only kept for them.
    bool showsBorderOnlyWhileMouseInside() const { return m_showsBorderOnlyWhileMouseInside; }
    void setShowsBorderOnlyWhileMouseInside(bool shows) { m_showsBorderOnlyWhileMouseInside = shows; }

    // The cell the button draws through; none by default (the button draws itself).
    KesPlatformButtonCell *cell() const { return m_cell.get(); }
    void setCell(std::unique_ptr<KesPlatformButtonCell> cell);
    // The cell's style (kept on the button while it has no cell).
    KesBackgroundStyle backgroundStyle() const;
    void setBackgroundStyle(KesBackgroundStyle style);

    // The platform's handling of a press (see the file comment).
    void mouseDown(const KesPlatformEvent &event) override;

protected:
    // The cell draws the button in its bounds; nothing without a cell.
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    int m_state = 0;
    QString m_title;
    QString m_alternateTitle;
    KesButtonType m_type = KesButtonType::MomentaryPush;
    bool m_showsBorderOnlyWhileMouseInside = false;
    std::unique_ptr<KesPlatformButtonCell> m_cell;
    KesBackgroundStyle m_backgroundStyle = KesBackgroundStyle::Normal;
};
