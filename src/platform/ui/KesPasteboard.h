#pragma once
// Pasteboards: the system clipboard over QClipboard, and the interface of the
// objects written to one. A writer names its types; the data of a promised
// type is produced only when a reader asks for it (in this process or
// another), the data of every other type when the writer is written. A writer
// is kept alive while its contents are on the pasteboard and is told when the
// pasteboard changes owner (another writer, a clear, another application).
//
// Types are uniform type identifiers. On the clipboard a declared type travels
// under its MIME type (so other applications read "public.png" as
// "image/png"); a type without one, such as a dynamic "dyn.…" type, travels
// under its own identifier.
//
// Property lists are CBOR values: data travels as its own bytes, anything
// else in CBOR's binary form.

#include <QtCore/QByteArray>
#include <QtCore/QCborValue>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class KesPasteboard;

enum class KesPasteboardWritingOptions : unsigned {
    None = 0,
    // The data is produced only when a reader asks for it.
    Promised = 1u << 9,
};

class KesPasteboardWriting {
public:
    virtual ~KesPasteboardWriting() = default;
    // The types the writer offers, best first.
    virtual QStringList writableTypesForPasteboard(const KesPasteboard &pasteboard) const = 0;
    virtual KesPasteboardWritingOptions writingOptionsForType(const QString &type, const KesPasteboard &pasteboard) const
    {
        (void)type;
        (void)pasteboard;
        return KesPasteboardWritingOptions::None;
    }
    // The value for a type: data, or a property list; undefined or null when
    // the writer has nothing for it (the type is then left out).
    virtual QCborValue pasteboardPropertyListForType(const QString &type) = 0;
    // The pasteboard no longer holds this writer's contents. The pasteboard
    // may already be gone (nullptr) when the application quits.
    virtual void pasteboardChangedOwner(const KesPasteboard *pasteboard) { (void)pasteboard; }
};
using KesPasteboardWritingPtr = std::shared_ptr<KesPasteboardWriting>;

class KesPasteboard {
public:
    virtual ~KesPasteboard();

    // The system clipboard; needs the GUI application to exist.
    static std::shared_ptr<KesPasteboard> generalPasteboard();

    // Empties the pasteboard, taking ownership of it; the previous writers are
    // told that the owner changed. Answers the new change count.
    virtual long clearContents() = 0;
    // Writes the objects as the pasteboard's contents (a type offered by two
    // writers comes from the first). The pasteboard should have been cleared
    // first; answers NO when no object offered any type.
    virtual bool writeObjects(const std::vector<KesPasteboardWritingPtr> &objects) = 0;
    // The types on the pasteboard, in the order offered.
    virtual QStringList types() const = 0;
    // The bytes of the type; null when the pasteboard lacks the type.
    virtual QByteArray dataForType(const QString &type) const = 0;
    // Counts every change of contents, by this process or another.
    virtual long changeCount() const = 0;

    // The property list in the type's data; undefined when the pasteboard
    // lacks the type or its data is not a property list.
    QCborValue propertyListForType(const QString &type) const;

    // The bytes a property list travels as: data as itself, anything else in
    // CBOR's binary form (null for an undefined value).
    static QByteArray dataWithPropertyList(const QCborValue &plist);
    // The property list of the bytes; undefined when they are not one whole
    // CBOR value. Outside input: malformed bytes never crash.
    static QCborValue propertyListWithData(const QByteArray &data);

    // The clipboard format a type travels under, and back.
    static QString formatForType(const QString &type);
    static QString typeForFormat(const QString &format);
};
using KesPasteboardPtr = std::shared_ptr<KesPasteboard>;
