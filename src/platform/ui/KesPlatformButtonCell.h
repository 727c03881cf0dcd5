#pragma once
// A button's cell: the part that draws a button and hears the background it
// stands on. A table row tells the cells of the buttons in it whether it is
// emphasized (selected in the focused table), so a cell can draw its light
// version on the selection; the cell redraws its button when told.

#include "platform/geometry/CGGeometry.h"

class KesPlatformButton;
class QWidget;

namespace cg {
class Context;
}

// The platform's background styles, with its numbers.
enum class KesBackgroundStyle : long { Normal = 0, Emphasized = 1, Raised = 2, Lowered = 3 };

class KesPlatformButtonCell {
public:
    KesPlatformButtonCell() = default;
    KesPlatformButtonCell(const KesPlatformButtonCell &) = delete;
    KesPlatformButtonCell &operator=(const KesPlatformButtonCell &) = delete;
    virtual ~KesPlatformButtonCell();

    // The button that holds the cell (none until it is set on one).
    KesPlatformButton *controlView() const { return m_controlView; }
    // The button's highlight (pressed with the pointer inside); NO without a button.
    bool isHighlighted() const;

    KesBackgroundStyle backgroundStyle() const { return m_backgroundStyle; }
    // Stores the style; subclasses redraw by it.
    virtual void setBackgroundStyle(KesBackgroundStyle style) { m_backgroundStyle = style; }

    // Draws the button in the frame (the button's bounds); the base draws nothing.
    virtual void drawWithFrame(cg::Context &context, const cg::Rect &frame, KesPlatformButton &view);

private:
    friend class KesPlatformButton;
    KesPlatformButton *m_controlView = nullptr;
    KesBackgroundStyle m_backgroundStyle = KesBackgroundStyle::Normal;
};

// The style a row gives its cells: emphasized only when it is selected and
// its table has the focus.
inline KesBackgroundStyle KesRowBackgroundStyle(bool selected, bool tableIsFocused)
{
    return selected && tableIsFocused ? KesBackgroundStyle::Emphasized : KesBackgroundStyle::Normal;
}
// A row view telling its cells: every button in the row's view tree (the
// row itself included) takes the style.
void KesRowViewSetBackgroundStyle(QWidget *rowView, KesBackgroundStyle style);
