#pragma once
// The undo of a focused Qt text field or text view. Qt's fields keep their
// own undo stacks but no action names; an edit of one is named "Typing",
// as the Edit menu titles it.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <optional>

class QWidget;

extern const QString KesFieldUndoActionName; // "Typing"

class KesFieldUndo {
public:
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // "Typing" while there is something to undo (or redo), else empty.
    QString undoActionName() const;
    QString redoActionName() const;
    QWidget *widget() const { return m_widget; }

private:
    friend std::optional<KesFieldUndo> KesFieldUndoForWidget(QWidget *widget);
    explicit KesFieldUndo(QWidget *widget) : m_widget(widget) {}
    QPointer<QWidget> m_widget;
};

// The undo of a line edit, text edit or plain text edit (read-only ones
// included: they answer that nothing can be undone); nullopt for any
// other widget.
std::optional<KesFieldUndo> KesFieldUndoForWidget(QWidget *widget);
