/*
 * Gives undo and redo of Qt's line edits, text edits and plain text edits one common form. It
 * stores no history: each call asks the widget or its document, so answers follow the field's
 * current state. KesFieldUndoForWidget admits only these three kinds, and the later casts rely on
 * that.
 */
#include "platform/ui/KesFieldUndo.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

const QString KesFieldUndoActionName = QStringLiteral("Typing");

namespace {
// Both kinds of text editor keep their history in the document; a line edit has none, so null
// comes back and callers handle it first.
QTextDocument *kesFieldUndoDocument(QWidget *widget)
{
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->document();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->document();
    return nullptr;
}

bool kesFieldUndoReadOnly(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->isReadOnly();
    // An unknown widget counts as read-only, which turns undo off for it.
    return true;
}
} // namespace

bool KesFieldUndo::canUndo() const
{
    // The pointer turns null when the widget is deleted, so a kept KesFieldUndo then answers no.
    // The read-only test is needed as a document does not know whether its editor may change it.
    if (m_widget == nullptr || kesFieldUndoReadOnly(m_widget))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(m_widget.data()))
        return line->isUndoAvailable();
    QTextDocument *document = kesFieldUndoDocument(m_widget);
    return document != nullptr && document->isUndoAvailable();
}

bool KesFieldUndo::canRedo() const
{
    if (m_widget == nullptr || kesFieldUndoReadOnly(m_widget))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(m_widget.data()))
        return line->isRedoAvailable();
    QTextDocument *document = kesFieldUndoDocument(m_widget);
    return document != nullptr && document->isRedoAvailable();
}

void KesFieldUndo::undo()
{
    // Also covers a deleted widget, so the casts below work on a live one.
    if (!canUndo())
        return;
    if (auto *line = qobject_cast<QLineEdit *>(m_widget.data()))
        line->undo();
    else if (auto *text = qobject_cast<QTextEdit *>(m_widget.data()))
        text->undo();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_widget.data()))
        plain->undo();
}

void KesFieldUndo::redo()
{
    if (!canRedo())
        return;
    if (auto *line = qobject_cast<QLineEdit *>(m_widget.data()))
        line->redo();
    else if (auto *text = qobject_cast<QTextEdit *>(m_widget.data()))
        text->redo();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_widget.data()))
        plain->redo();
}

QString KesFieldUndo::undoActionName() const { return canUndo() ? KesFieldUndoActionName : QString(); }
QString KesFieldUndo::redoActionName() const { return canRedo() ? KesFieldUndoActionName : QString(); }

std::optional<KesFieldUndo> KesFieldUndoForWidget(QWidget *widget)
{
    // A null widget fails all three casts and gives nullopt as well.
    if (qobject_cast<QLineEdit *>(widget) == nullptr && qobject_cast<QTextEdit *>(widget) == nullptr
        && qobject_cast<QPlainTextEdit *>(widget) == nullptr)
        return std::nullopt;
    return KesFieldUndo(widget);
}
