#pragma once
// An in-memory pasteboard behind the platform interface: it keeps the writers
// of its contents alive, produces promised data only when a type is read (and
// counts each production), and can be taken over by "another application",
// which tells the writers that the owner changed.

#include "platform/ui/KesPasteboard.h"

#include <QtCore/QHash>
#include <algorithm>
#include <utility>

class KesTestPasteboard final : public KesPasteboard {
public:
    ~KesTestPasteboard() override { m_writers.clear(); }

    long clearContents() override
    {
        replaceContents({});
        return m_changeCount;
    }

    bool writeObjects(const std::vector<KesPasteboardWritingPtr> &objects) override
    {
        std::vector<Entry> entries;
        std::vector<KesPasteboardWritingPtr> writers;
        for (const KesPasteboardWritingPtr &writer : objects) {
            bool offered = false;
            for (const QString &type : writer->writableTypesForPasteboard(*this)) {
                if (std::any_of(entries.begin(), entries.end(), [&](const Entry &e) { return e.type == type; })) continue;
                Entry entry{type, nullptr, {}};
                if (writer->writingOptionsForType(type, *this) == KesPasteboardWritingOptions::Promised) {
                    entry.promisedBy = writer;
                } else {
                    entry.data = dataWithPropertyList(writer->pasteboardPropertyListForType(type));
                    if (entry.data.isNull()) continue;
                }
                entries.push_back(std::move(entry));
                offered = true;
            }
            if (offered) writers.push_back(writer);
        }
        if (entries.empty()) return false;
        replaceContents(std::move(entries));
        m_writers = std::move(writers);
        return true;
    }

    QStringList types() const override
    {
        QStringList result;
        for (const Entry &entry : m_entries) result.append(entry.type);
        return result;
    }

    QByteArray dataForType(const QString &type) const override
    {
        for (const Entry &entry : m_entries) {
            if (entry.type != type) continue;
            if (entry.promisedBy) {
                ++m_productions[type];
                entry.data = dataWithPropertyList(entry.promisedBy->pasteboardPropertyListForType(type));
                entry.promisedBy.reset();
            }
            return entry.data;
        }
        return {};
    }

    long changeCount() const override { return m_changeCount; }

    // Another application puts its own data on the pasteboard.
    void takeOverWithData(const QHash<QString, QByteArray> &contents)
    {
        std::vector<Entry> entries;
        for (auto it = contents.cbegin(); it != contents.cend(); ++it) entries.push_back(Entry{it.key(), nullptr, it.value()});
        replaceContents(std::move(entries));
    }
    // The bytes of every type, as another process would receive them.
    QHash<QString, QByteArray> allData() const
    {
        QHash<QString, QByteArray> contents;
        for (const QString &type : types()) contents.insert(type, dataForType(type));
        return contents;
    }
    // How often the promised data of the type was produced.
    int productionsOfType(const QString &type) const { return m_productions.value(type); }
    std::size_t writerCount() const { return m_writers.size(); }

private:
    struct Entry {
        QString type;
        mutable KesPasteboardWritingPtr promisedBy;
        mutable QByteArray data;
    };

    void replaceContents(std::vector<Entry> entries)
    {
        ++m_changeCount;
        m_entries = std::move(entries);
        m_productions.clear();
        const std::vector<KesPasteboardWritingPtr> previous = std::exchange(m_writers, {});
        for (const KesPasteboardWritingPtr &writer : previous) writer->pasteboardChangedOwner(this);
    }

    std::vector<Entry> m_entries;
    std::vector<KesPasteboardWritingPtr> m_writers;
    mutable QHash<QString, int> m_productions;
    long m_changeCount = 0;
};
