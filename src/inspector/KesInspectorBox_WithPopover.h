#pragma once
// A box whose value opens an editor in a popover below it. Whether the
// popover is open is the document's setting (visiblePopover), not the box's:
// a click on the popover button sends command 101 (ChangeVisiblePopover) with
// the box's popover ability, or 0 when it is the one open, and the next
// update opens or closes the popover to match.
//
// First update phase: when the setting names the box and no popover is
// open, the popover is prepared (a new editor, its delegate the box, the
// popover button on, a popover at x offset 150 − the button's centre) and
// the view grows by the popover's desired height; otherwise the box shows
// its content, and its height is the layout's plus the desired height while
// open. Second phase, after the stacking: the prepared popover opens (and
// moves into place animated); one no longer named closes. A box leaving the
// inspector closes its popover.

#include "inspector/KesInspectorBox.h"
#include "inspector/KesInspectorStyleEditor.h"
#include "controls/containers/KesPopover.h"

class KesInspectorBox_WithPopover : public KesInspectorBox, public KesPopoverDelegate, public KesInspectorStyleEditorDelegate {
public:
    ~KesInspectorBox_WithPopover() override;

    // The maker of the editor (abstract).
    virtual KesInspectorStyleEditorMaker editorClass() const;
    // The button the popover hangs from (abstract).
    virtual QWidget *popoverButton() const;
    virtual bool shouldPopoverBeVisibleInContext(const KesContext &context) const;

    void beginUpdateWithContext(const KesContextPtr &context) override;
    void endUpdate() override;
    // Refreshes the samples, the button's state and the editor's value (abstract).
    virtual void updateDisplayedContent();
    void preparePopoverForOpening();
    void openPopover();
    void closePopover();
    // What the model needs before the editor makes sense (abstract).
    virtual void makeModelChangesRequiredToOpenPopover();
    void popoverButtonClicked();
    // The box's view left the inspector.
    void viewDidDisappear() { closePopover(); }
    void setHasBinder(bool hasBinder) override;

    bool isPopoverVisible() const { return m_isPopoverVisible; }
    const std::shared_ptr<KesPopover> &popover() const { return m_popover; }
    const KesInspectorStyleEditorPtr &editor() const { return m_editor; }
    double viewHeightWithoutPopover() const { return m_viewHeightWithoutPopover; }

    // KesInspectorStyleEditorDelegate: nothing unless a subclass answers.
    void styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &styles) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;

protected:
    KesInspectorBox_WithPopover() = default;

private:
    bool m_isPopoverVisible = false;
    std::shared_ptr<KesPopover> m_popover;
    KesInspectorStyleEditorPtr m_editor;
    // The box view's height as its layout made it, taken when it is loaded.
    double m_viewHeightWithoutPopover = -1;
};
