// The window controller's Undo and Redo: a text field or text view that
// keeps its own undo answers first, else the document's version history.

#include "window/KesUIController.h"

// ---- undo and redo

QWidget *KesUIController::firstResponder() const { return m_parts.window ? m_parts.window->firstResponder() : nullptr; }

// True as soon as a KesFieldUndo exists for the widget, even if it has nothing to undo;
// isFirstResponderHandlingUndo asks for canUndo as well.
bool KesUIController::isUndoHandlingResponder(QWidget *responder) { return KesFieldUndoForWidget(responder).has_value(); }

bool KesUIController::isFirstResponderHandlingUndo() const
{
    const std::optional<KesFieldUndo> field = KesFieldUndoForWidget(firstResponder());
    return field && field->canUndo();
}

bool KesUIController::isFirstResponderHandlingRedo() const
{
    const std::optional<KesFieldUndo> field = KesFieldUndoForWidget(firstResponder());
    // Redo is not the mirror of undo: a redo waiting in the document wins over the field's. If
    // both can redo, this is false and tirraRedo goes to the document.
    return field && !(m_parts.document && m_parts.document->canRedo()) && field->canRedo();
}

void KesUIController::tirraUndo(QObject *sender)
{
    if (isFirstResponderHandlingUndo()) {
        // The check above returns a bool only, so the field is looked up a second time to act on
        // it.
        if (std::optional<KesFieldUndo> field = KesFieldUndoForWidget(firstResponder())) field->undo();
        return;
    }
    undo(sender);
}

void KesUIController::tirraRedo(QObject *sender)
{
    if (isFirstResponderHandlingRedo()) {
        if (std::optional<KesFieldUndo> field = KesFieldUndoForWidget(firstResponder())) field->redo();
        return;
    }
    redo(sender);
}

bool KesUIController::tirraUndoValidateMenuItem(KesValidatedItem &item) const
{
    bool enabled = false;
    QString name;
    // The same test as in tirraUndo, so the title names the action that the command would carry
    // out.
    if (isFirstResponderHandlingUndo()) {
        const std::optional<KesFieldUndo> field = KesFieldUndoForWidget(firstResponder());
        enabled = true;
        name = field->undoActionName();
    } else if (m_parts.document) {
        enabled = m_parts.document->canUndo();
        name = m_parts.document->undoActionName();
    }
    // With an action name of Move the entry reads "Undo Move"; when disabled, the name is dropped.
    item.setTitle(enabled ? QStringLiteral("Undo %1").arg(name) : QStringLiteral("Undo"));
    return enabled;
}

bool KesUIController::tirraRedoValidateMenuItem(KesValidatedItem &item) const
{
    bool enabled = false;
    QString name;
    // Uses tirraRedo's test, so the field's name appears only while the document has no redo.
    if (isFirstResponderHandlingRedo()) {
        const std::optional<KesFieldUndo> field = KesFieldUndoForWidget(firstResponder());
        enabled = true;
        name = field->redoActionName();
    } else if (m_parts.document) {
        enabled = m_parts.document->canRedo();
        name = m_parts.document->redoActionName();
    }
    item.setTitle(enabled ? QStringLiteral("Redo %1").arg(name) : QStringLiteral("Redo"));
    return enabled;
}

void KesUIController::undo(QObject *)
{
    // Goes straight to the document's history without asking the first responder; does nothing
    // without a document.
    if (m_parts.document) m_parts.document->undo();
}

void KesUIController::redo(QObject *)
{
    if (m_parts.document) m_parts.document->redo();
}
