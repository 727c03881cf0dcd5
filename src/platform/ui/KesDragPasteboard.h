#pragma once
// The pasteboard of one drag: what the drag source writes travels as the
// drag's MIME data (each type under its clipboard format), and the drop
// destination reads it back. Within the process the destination finds the
// very pasteboard the source wrote, so live objects (the clipboard packs'
// live form) reach another window; data from elsewhere is read as it comes.
// It tells the destination the view the drag started in and whether Alt is
// held. Main thread only.

#include "platform/ui/KesPasteboard.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>

class QMimeData;

class KesDragPasteboard final : public KesPasteboard, public std::enable_shared_from_this<KesDragPasteboard> {
public:
    // An empty pasteboard for a drag starting in the view.
    static std::shared_ptr<KesDragPasteboard> draggingPasteboardWithSource(QWidget *source);
    // The pasteboard a drag's data came with: the source's own when the drag
    // started in this process, else one holding a copy of the data, with no
    // source. Null data gives an empty pasteboard.
    static std::shared_ptr<KesDragPasteboard> pasteboardOfMimeData(const QMimeData *data);

    // New MIME data of the contents, for QDrag (which takes it); it keeps the
    // pasteboard, and with it the writers, alive as long as it lives.
    QMimeData *makeMimeData();

    // The view the drag started in; null once it is gone, or for data from elsewhere.
    QWidget *draggingSource() const { return m_source.data(); }
    bool isOptionPressed() const { return m_optionPressed; }
    // The destination sets it from each drag event's modifiers.
    void setOptionPressed(bool pressed) { m_optionPressed = pressed; }

    // ---- KesPasteboard
    long clearContents() override;
    bool writeObjects(const std::vector<KesPasteboardWritingPtr> &objects) override;
    QStringList types() const override { return m_types; }
    QByteArray dataForType(const QString &type) const override;
    long changeCount() const override { return m_changeCount; }

    explicit KesDragPasteboard(QWidget *source);
    ~KesDragPasteboard() override;

private:
    QPointer<QWidget> m_source;
    bool m_optionPressed = false;
    long m_changeCount = 0;
    std::vector<KesPasteboardWritingPtr> m_writers;
    QStringList m_types;
    // Data written at once; promised types are asked of their writer when read.
    mutable std::map<QString, QByteArray> m_data;
    std::map<QString, KesPasteboardWritingPtr> m_promisedBy;
};
