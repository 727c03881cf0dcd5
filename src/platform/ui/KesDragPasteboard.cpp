/*
 * Carries what a drag source writes to the drop destination, through Qt's MIME data. Writers
 * either hand over bytes at once or promise a type, and a promise is turned into bytes on the
 * first read. On the way back, MIME data made here is recognised by its class and yields the
 * original pasteboard, while other data is copied into a new one.
 */
#include "platform/ui/KesDragPasteboard.h"

#include <QtCore/QMimeData>

namespace {

// The drag's data as Qt carries it: the pasteboard's types under their
// formats, read from the pasteboard, which it keeps alive.
class KesDragMimeData final : public QMimeData {
public:
    explicit KesDragMimeData(std::shared_ptr<KesDragPasteboard> pasteboard) : m_pasteboard(std::move(pasteboard)) {}
    const std::shared_ptr<KesDragPasteboard> &pasteboard() const { return m_pasteboard; }

    QStringList formats() const override
    {
        QStringList formats;
        for (const QString &type : m_pasteboard->types()) formats << KesPasteboard::formatForType(type);
        return formats;
    }
    bool hasFormat(const QString &format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString &format, QMetaType) const override
    {
        const QByteArray data = m_pasteboard->dataForType(KesPasteboard::typeForFormat(format));
        // Null means the type has no data and becomes an invalid variant; data that is empty but
        // not null still counts as present.
        return data.isNull() ? QVariant() : QVariant(data);
    }

private:
    std::shared_ptr<KesDragPasteboard> m_pasteboard;
};

} // namespace

std::shared_ptr<KesDragPasteboard> KesDragPasteboard::draggingPasteboardWithSource(QWidget *source)
{
    return std::make_shared<KesDragPasteboard>(source);
}

std::shared_ptr<KesDragPasteboard> KesDragPasteboard::pasteboardOfMimeData(const QMimeData *data)
{
    if (const auto *own = dynamic_cast<const KesDragMimeData *>(data)) return own->pasteboard();
    auto pasteboard = std::make_shared<KesDragPasteboard>(nullptr);
    if (!data) return pasteboard;
    // Outside input: kept as bytes; readers check what they read.
    for (const QString &format : data->formats()) {
        const QString type = typeForFormat(format);
        // Two formats can map to one type; the first one listed supplies the data.
        if (pasteboard->m_types.contains(type)) continue;
        pasteboard->m_types << type;
        pasteboard->m_data[type] = data->data(format);
    }
    ++pasteboard->m_changeCount;
    return pasteboard;
}

KesDragPasteboard::KesDragPasteboard(QWidget *source) : m_source(source) {}

KesDragPasteboard::~KesDragPasteboard()
{
    // The writers get null rather than this pasteboard, which is being destroyed.
    for (const KesPasteboardWritingPtr &writer : m_writers) writer->pasteboardChangedOwner(nullptr);
}

// shared_from_this needs the pasteboard to be owned by a shared_ptr already, as the two factory
// functions see to.
QMimeData *KesDragPasteboard::makeMimeData() { return new KesDragMimeData(shared_from_this()); }

long KesDragPasteboard::clearContents()
{
    // The old writers are set aside and told last, so that they find the pasteboard already
    // cleared and counted as changed.
    const std::vector<KesPasteboardWritingPtr> previous = std::move(m_writers);
    m_writers.clear();
    m_types.clear();
    m_data.clear();
    m_promisedBy.clear();
    ++m_changeCount;
    for (const KesPasteboardWritingPtr &writer : previous) writer->pasteboardChangedOwner(this);
    return m_changeCount;
}

bool KesDragPasteboard::writeObjects(const std::vector<KesPasteboardWritingPtr> &objects)
{
    bool wrote = false;
    for (const KesPasteboardWritingPtr &writer : objects) {
        if (!writer) continue;
        bool offered = false;
        for (const QString &type : writer->writableTypesForPasteboard(*this)) {
            if (m_types.contains(type)) continue; // a type offered twice comes from the first
            // A promised type is listed without asking for its data, so a costly conversion is put
            // off until dataForType.
            if (writer->writingOptionsForType(type, *this) == KesPasteboardWritingOptions::Promised) {
                m_promisedBy[type] = writer;
            } else {
                const QByteArray data = dataWithPropertyList(writer->pasteboardPropertyListForType(type));
                // A type without data stays unlisted, so a later writer in the list can still
                // supply it.
                if (data.isNull()) continue;
                m_data[type] = data;
            }
            m_types << type;
            offered = true;
        }
        if (offered) m_writers.push_back(writer);
        wrote = wrote || offered;
    }
    // One step for the whole call, however many objects wrote; none if nothing was offered.
    if (wrote) ++m_changeCount;
    return wrote;
}

QByteArray KesDragPasteboard::dataForType(const QString &type) const
{
    if (const auto found = m_data.find(type); found != m_data.end()) return found->second;
    const auto promised = m_promisedBy.find(type);
    if (promised == m_promisedBy.end()) return QByteArray();
    QByteArray data = dataWithPropertyList(promised->second->pasteboardPropertyListForType(type));
    // Kept so that the writer converts once; a null answer is not kept, and the next read asks
    // again.
    if (!data.isNull()) m_data[type] = data;
    return data;
}
