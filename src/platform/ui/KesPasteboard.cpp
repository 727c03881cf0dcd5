#include "platform/ui/KesPasteboard.h"

#include "platform/core/KesAssert.h"
#include "platform/uti/UTType.h"

#include <QtCore/QCborStreamReader>
#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

KesPasteboard::~KesPasteboard() = default;

QCborValue KesPasteboard::propertyListForType(const QString &type) const
{
    const QByteArray data = dataForType(type);
    if (data.isNull()) return QCborValue(QCborValue::Undefined);
    return propertyListWithData(data);
}

QByteArray KesPasteboard::dataWithPropertyList(const QCborValue &plist)
{
    if (plist.isUndefined()) return {};
    if (plist.isByteArray()) {
        QByteArray bytes = plist.toByteArray();
        // Empty data is still data: only an absent value reads as null.
        return bytes.isNull() ? QByteArray("") : bytes;
    }
    return plist.toCbor();
}

QCborValue KesPasteboard::propertyListWithData(const QByteArray &data)
{
    QCborStreamReader reader(data);
    QCborValue value = QCborValue::fromCbor(reader);
    // One whole value: trailing bytes mean the data is something else.
    if (reader.lastError() != QCborError::NoError || reader.currentOffset() != data.size()) return QCborValue(QCborValue::Undefined);
    return value;
}

QString KesPasteboard::formatForType(const QString &type)
{
    const QString mime = ut::TypeCopyPreferredMIMEType(type);
    return mime.isEmpty() ? type : mime;
}

QString KesPasteboard::typeForFormat(const QString &format)
{
    // A format that is no MIME type is a type that travels under its own name.
    if (ut::TypeIsDynamic(format) || !format.contains(QLatin1Char('/'))) return format;
    return ut::TypeCreatePreferredIdentifierForMIMEType(format);
}

namespace {

// The clipboard contents of one write: the data of the types produced at
// once, and the writers that produce the promised ones when a reader asks.
// The clipboard owns it while its contents are current and deletes it when
// the owner changes, which is when the writers are told and let go.
class KesPasteboardMimeData final : public QMimeData {
public:
    struct Entry {
        QString format;
        QString type;
        KesPasteboardWritingPtr promisedBy; // nil: the data is already there
        mutable QByteArray data;
    };

    KesPasteboardMimeData(std::weak_ptr<KesPasteboard> pasteboard, std::vector<KesPasteboardWritingPtr> writers, std::vector<Entry> entries)
        : m_pasteboard(std::move(pasteboard)), m_writers(std::move(writers)), m_entries(std::move(entries))
    {
    }

    ~KesPasteboardMimeData() override
    {
        const KesPasteboardPtr pasteboard = m_pasteboard.lock();
        for (const KesPasteboardWritingPtr &writer : m_writers) writer->pasteboardChangedOwner(pasteboard.get());
    }

    QStringList formats() const override
    {
        QStringList result;
        for (const Entry &entry : m_entries) result.append(entry.format);
        if (!result.contains(plainText()) && entryForFormat(plainText())) result.append(plainText());
        return result;
    }

    bool hasFormat(const QString &format) const override { return entryForFormat(format) != nullptr; }

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        (void)type;
        const Entry *entry = entryForFormat(format);
        if (!entry) return {};
        if (entry->promisedBy) {
            // Produced once, on the first request; the writer stays alive for
            // later readers but is not asked again.
            entry->data = KesPasteboard::dataWithPropertyList(entry->promisedBy->pasteboardPropertyListForType(entry->type));
            const_cast<Entry *>(entry)->promisedBy.reset();
        }
        if (entry->data.isNull()) return {};
        return entry->data;
    }

private:
    // Text goes out under "text/plain" too, as QMimeData::setText offers it:
    // that is the format X11 serves as UTF8_STRING, STRING and text/plain,
    // which terminals and other applications ask for; the UTF-8 form alone
    // reaches only readers that name its charset.
    static QString plainText() { return QStringLiteral("text/plain"); }
    static QString utf8PlainText() { return QStringLiteral("text/plain;charset=utf-8"); }

    const Entry *entryForFormat(const QString &format) const
    {
        for (const Entry &entry : m_entries)
            if (entry.format == format) return &entry;
        if (format == plainText()) return entryForFormat(utf8PlainText());
        return nullptr;
    }

    std::weak_ptr<KesPasteboard> m_pasteboard;
    std::vector<KesPasteboardWritingPtr> m_writers;
    std::vector<Entry> m_entries;
};

class KesClipboardPasteboard final : public KesPasteboard, public std::enable_shared_from_this<KesClipboardPasteboard> {
public:
    KesClipboardPasteboard()
    {
        // Every change counts, ours and other applications' alike.
        QObject::connect(clipboard(), &QClipboard::dataChanged, [count = m_changeCount] { ++*count; });
    }

    long clearContents() override
    {
        // Owning empty contents, rather than giving the clipboard up: on X11
        // a clipboard given up to no owner is not noticed as an owner change
        // by the application that held it, whose writers would then never
        // be told.
        clipboard()->setMimeData(new KesPasteboardMimeData(weak_from_this(), {}, {}), QClipboard::Clipboard);
        return changeCount();
    }

    bool writeObjects(const std::vector<KesPasteboardWritingPtr> &objects) override
    {
        std::vector<KesPasteboardMimeData::Entry> entries;
        std::vector<KesPasteboardWritingPtr> writers;
        QSet<QString> formats;
        for (const KesPasteboardWritingPtr &writer : objects) {
            if (!writer) continue;
            bool offered = false;
            for (const QString &type : writer->writableTypesForPasteboard(*this)) {
                const QString format = formatForType(type);
                if (formats.contains(format)) continue;
                KesPasteboardMimeData::Entry entry{format, type, nullptr, {}};
                if (writer->writingOptionsForType(type, *this) == KesPasteboardWritingOptions::Promised) {
                    entry.promisedBy = writer;
                } else {
                    entry.data = dataWithPropertyList(writer->pasteboardPropertyListForType(type));
                    if (entry.data.isNull()) continue;
                }
                formats.insert(format);
                entries.push_back(std::move(entry));
                offered = true;
            }
            if (offered) writers.push_back(writer);
        }
        if (entries.empty()) return false;
        clipboard()->setMimeData(new KesPasteboardMimeData(weak_from_this(), std::move(writers), std::move(entries)), QClipboard::Clipboard);
        return true;
    }

    QStringList types() const override
    {
        QStringList result;
        const QMimeData *data = clipboard()->mimeData(QClipboard::Clipboard);
        if (!data) return result;
        const QStringList formats = data->formats();
        for (const QString &format : formats) {
            // X programs offer text as "text/plain" (UTF8_STRING, STRING),
            // which Qt hands over as UTF-8: it is the UTF-8 text, and beside
            // the UTF-8 form the same text offered twice.
            const QString type = format == plainText() ? QStringLiteral("public.utf8-plain-text") : typeForFormat(format);
            if (!result.contains(type)) result.append(type);
        }
        return result;
    }

    QByteArray dataForType(const QString &type) const override
    {
        const QMimeData *data = clipboard()->mimeData(QClipboard::Clipboard);
        QString format = formatForType(type);
        if (data && !data->hasFormat(format) && format == utf8PlainText() && data->hasFormat(plainText())) format = plainText();
        if (!data || !data->hasFormat(format)) return {};
        QByteArray bytes = data->data(format);
        // The type is there; only its bytes are empty.
        return bytes.isNull() ? QByteArray("") : bytes;
    }

    long changeCount() const override { return *m_changeCount; }

private:
    static QClipboard *clipboard() { return QGuiApplication::clipboard(); }
    static QString plainText() { return QStringLiteral("text/plain"); }
    static QString utf8PlainText() { return QStringLiteral("text/plain;charset=utf-8"); }

    std::shared_ptr<long> m_changeCount = std::make_shared<long>(0);
};

} // namespace

std::shared_ptr<KesPasteboard> KesPasteboard::generalPasteboard()
{
    KES_ASSERT_TEXT(qGuiApp != nullptr, "qGuiApp != nil", "The clipboard needs the GUI application.");
    static const std::shared_ptr<KesClipboardPasteboard> general = std::make_shared<KesClipboardPasteboard>();
    return general;
}
