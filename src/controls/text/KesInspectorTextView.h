#pragma once
// The inspector's multi-line text entry (the text arguments of
// interactions): the accent colour on the inspector's field background,
// which lights up while the view has the focus or the pointer. Return ends
// the edit and keeps the focus; Shift-Return and Option-Return type a new
// line. When an edit ends the value-change delegate takes the text; the
// row's label lights up with the view.

#include "controls/text/KesInspectorTextViewRoles.h"

#include "artwork/KesArtColor.h"
#include "platform/ui/KesPlatformTextView.h"

#include <memory>

class KesInspectorTextView : public KesPlatformTextView {
public:
    explicit KesInspectorTextView(QWidget *parent = nullptr);
    ~KesInspectorTextView() override;

    // As a nib's view wakes: the same set-up as a view made in code.
    void awakeFromNib();

    bool isMouseOver() const { return m_isMouseOver; }
    bool isResigningFirstResponder() const { return m_isResigningFirstResponder; }
    std::shared_ptr<KesInspectorTextViewChangeDelegate> valueChangeDelegate() const { return m_valueChangeDelegate.lock(); }
    void setValueChangeDelegate(const std::shared_ptr<KesInspectorTextViewChangeDelegate> &delegate) { m_valueChangeDelegate = delegate; }
    const std::shared_ptr<KesInspectorMouseOverLabel> &label() const { return m_label; }
    void setLabel(std::shared_ptr<KesInspectorMouseOverLabel> label) { m_label = std::move(label); }

    // The colour behind the text now.
    const KesArtColorPtr &backgroundColor() const { return m_backgroundColor; }
    // The focus colour while the view has the focus (and is not giving it
    // up) or the pointer, the field background otherwise.
    void updateBackground();

    // Gives up the focus: the delegate takes the text once, even when the
    // delegate's own work asks again (a nested call answers true at once).
    bool resignFirstResponderStatus();

    // The pointer came in or left: the view and its label light up or go dark.
    void mouseEntered();
    void mouseExited();

protected:
    bool doCommandBySelector(const char *selector) override;
    void resignFirstResponder() override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initialize();
    bool isFocused() const;

    bool m_isResigningFirstResponder = false;
    bool m_isMouseOver = false;
    std::weak_ptr<KesInspectorTextViewChangeDelegate> m_valueChangeDelegate;
    std::shared_ptr<KesInspectorMouseOverLabel> m_label;
    KesArtColorPtr m_backgroundColor;
    // How many times the delegate was told: a Return that found the focus elsewhere tells it itself.
    int m_endedEdits = 0;
};
