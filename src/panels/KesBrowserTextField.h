#pragma once
// The name field of a browser row, owned by the row's cell: it shows the
// item's name and is not editable until a rename begins (a double click or
// Return on the selected row). Renaming widens it over the eye, with the
// focus colour behind the editor. Ending the edit with a changed text hands
// the typed name to the controller, which renames through the renamer; when
// the document stored another name (taken, or empty), a help tag says so.
// Escape, an unchanged text, or editing refused (the transition editor: a
// beep) send nothing, and the width goes back to what it was.
//
// While it only shows the name it lets the pointer through to its row, so a
// click on a name selects and drags the row like a click elsewhere in it.

#include "controls/text/KesNameTextField.h"

#include <QtCore/QPointer>
#include <functional>
#include <memory>

class KesBrowserItem;
class KesBrowserController;

class KesBrowserTextField final : public KesNameTextField {
public:
    explicit KesBrowserTextField(QWidget *parent = nullptr);

    KesBrowserItem *item() const { return m_item; }
    // The row's item and the controller; kept while a rename is under way.
    void setItem(KesBrowserItem *item);
    KesBrowserController *browserDelegate() const { return m_controller; }
    void setBrowserDelegate(KesBrowserController *controller);
    // The row view hosting the field, which lets the pointer through to its
    // outline except while a rename's editor is open; set by that row.
    void setRowView(QWidget *rowView) { m_rowView = rowView; }

    bool isRenaming() const { return m_isRenaming; }
    const QString &lastStringValue() const { return m_lastStringValue; }
    double lastWidth() const { return m_lastWidth; }

    // Starts renaming the item: widened to its superview's width less its x
    // and 1 point, made editable, its text selected in the editor. Beeps and
    // does nothing when the controller refuses.
    void beginEditing();
    // Called when the edit ended; `didEnd` runs after the rename was handed on.
    void setDidEnd(std::function<void()> didEnd) { m_didEnd = std::move(didEnd); }

    // How much of the field is in view, from its left edge (the cell's end of
    // what shows); the name stops before the eye there.
    double visibleWidth() const { return m_visibleWidth; }
    void setVisibleWidth(double width);

    static QString notAvailableMessage(const QString &typed);
    // The help tag the last rename showed; empty when it showed none.
    const QString &shownToolTip() const { return m_shownToolTip; }

    // Return ends the edit and hands the name on; Escape ends it sending nothing.
    bool controlTextViewDoCommandBySelector(const char *selector) override;
    void abortEditing();

    // The whole field answers the pointer (while it takes it at all).
    cg::Rect visualBounds() const override { return bounds(); }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    class Ending;
    class EditorCell;
    void renamingEnded();

    KesBrowserItem *m_item = nullptr;
    // The item a rename under way is for, held to the rename's end: the
    // controller may let go of it meanwhile (its layer deleted elsewhere).
    std::shared_ptr<KesBrowserItem> m_renamedItem;
    KesBrowserController *m_controller = nullptr;
    bool m_isRenaming = false;
    bool m_isAborting = false;
    QString m_lastStringValue;
    double m_lastWidth = 0;
    double m_visibleWidth = 0;
    QString m_shownToolTip;
    // The hosting row view, which takes the pointer while the editor is open.
    QPointer<QWidget> m_rowView;
    std::shared_ptr<Ending> m_ending;
    std::function<void()> m_didEnd;
};
