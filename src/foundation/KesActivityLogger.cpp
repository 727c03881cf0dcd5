/*
 * Keeps log entries in memory, grouped by category, and feeds them to two optional tables, one of
 * categories and one of the selected category's entries. New messages go through a lookup that
 * creates the category on first use, then the tables are reloaded. The selection is held here and
 * follows the categories table through its selection notification. The category names and the
 * entry lists are separate containers that must be changed together, because a table row is an
 * index into the names.
 */
#include "foundation/KesActivityLogger.h"

#include "foundation/WDMNotificationCenter.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QDateTime>
#include <algorithm>
#include <cstdio>

const QString NSTableViewSelectionDidChangeNotification = QStringLiteral("NSTableViewSelectionDidChangeNotification");

KesActivityTableView::~KesActivityTableView() = default;

namespace {
QDateTime dateTimeOf(double absolute)
{
    // The offset is added in seconds and the sum then rounded to whole milliseconds, as Qt counts
    // from 1970; an input of 0 gives 1 January 2001, 00:00 UTC.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround((absolute + 978307200.0) * 1000.0)));
}
} // namespace

KesActivityLogger &KesActivityLogger::shared()
{
    static auto *logger = new KesActivityLogger; // lives for the process
    return *logger;
}

KesActivityLogger::KesActivityLogger() = default;
KesActivityLogger::~KesActivityLogger() { WDMNotificationCenter::removeObserver(this); }

// Linear search that returns a pointer into m_entries, or null for an unknown category. Adding or
// removing a category can move the lists, so the pointer must not be kept across such a call.
std::vector<KesActivityEntryPtr> *KesActivityLogger::listFor(const QString &category)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &p) { return p.first == category; });
    return it == m_entries.end() ? nullptr : &it->second;
}

const std::vector<KesActivityEntryPtr> *KesActivityLogger::listFor(const QString &category) const
{
    return const_cast<KesActivityLogger *>(this)->listFor(category);
}

std::vector<KesActivityEntryPtr> *KesActivityLogger::listCreatingCategory(const QString &category)
{
    if (auto *list = listFor(category)) return list;
    // Both containers are appended to together, which keeps their order the same.
    m_entries.emplace_back(category, std::vector<KesActivityEntryPtr>());
    m_categories << category;
    return &m_entries.back().second;
}

// The returned vector is a copy, but its entries are shared: a later coalesced message changes the
// date and count seen through it.
std::vector<KesActivityEntryPtr> KesActivityLogger::entriesForCategory(const QString &category) const
{
    auto *list = listFor(category);
    return list ? *list : std::vector<KesActivityEntryPtr>();
}

bool KesActivityLogger::shouldLogCategoryToConsole(const QString &category) const
{
    // The default holds an array of category names and is consulted for every message; without it
    // nothing goes to the console.
    auto list = KesInstalled<KesDefaults>::current()->arrayForKey(QStringLiteral("KesActivityLoggerNSLog"));
    return list && list->containsObject(ns::str(category).get());
}

// While there is just one category it is selected on every call. The reload comes first so that
// row 0 exists, and the selection is also set directly, so it works without a table.
void KesActivityLogger::selectFirstWhenAlone()
{
    if (m_categoriesTable) m_categoriesTable->reloadData();
    if (m_categories.size() == 1) {
        if (m_categoriesTable) m_categoriesTable->selectRow(0);
        setSelectedCategory(m_categories.first());
    }
}

void KesActivityLogger::logCategory(const QString &categoryOrNil, const QString &messageOrNil, bool coalesce)
{
    // Null becomes the empty category, which is displayed as "Other". The local copy also matters
    // because callers pass m_selectedCategory by reference, and that member can be reassigned
    // below.
    const QString category = categoryOrNil.isNull() ? QString(QLatin1String("")) : categoryOrNil;
    const QString message = messageOrNil.isNull() ? QString(QLatin1String("")) : messageOrNil;
    if (shouldLogCategoryToConsole(category)) KesLog("%@: %@", category, message);
    auto *list = listCreatingCategory(category);
    const double now = KesRunLoop::main().now();
    // Only the last entry is compared, so A, A, B, A gives A with count 2, then B, then a new A.
    // The merged entry takes the time of the latest message.
    if (coalesce && !list->empty() && list->back()->message == message) {
        list->back()->date = now;
        list->back()->count += 1;
    } else {
        list->push_back(std::make_shared<KesActivityEntry>(KesActivityEntry{now, category, 1, message}));
    }
    selectFirstWhenAlone();
    if (m_hasSelection && category == m_selectedCategory && m_entriesTable) {
        m_entriesTable->reloadData();
        m_entriesTable->scrollToEndOfDocument();
    }
}

// A marker is an entry with an empty message; coalescing is off, so repeated markers stay
// separate.
void KesActivityLogger::addMarkerToCategory(const QString &category) { logCategory(category, QString(QLatin1String("")), false); }

void KesActivityLogger::addMarkerToSelectedCategory()
{
    if (m_hasSelection) addMarkerToCategory(m_selectedCategory);
}

// Replaces the whole content of a category. Every text becomes its own entry with count 1 and the
// same time, even when texts repeat, and nothing is written to the console.
void KesActivityLogger::updateCategory(const QString &categoryOrNil, const QStringList &texts)
{
    const QString category = categoryOrNil.isNull() ? QString(QLatin1String("")) : categoryOrNil;
    auto *list = listCreatingCategory(category);
    list->clear();
    const double now = KesRunLoop::main().now();
    for (const QString &text : texts) list->push_back(std::make_shared<KesActivityEntry>(KesActivityEntry{now, category, 1, text}));
    selectFirstWhenAlone();
    if (m_hasSelection && category == m_selectedCategory && m_entriesTable) m_entriesTable->reloadData();
}

void KesActivityLogger::deleteCategory(const QString &categoryOrNil)
{
    const QString category = categoryOrNil.isNull() ? QString(QLatin1String("")) : categoryOrNil;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](const auto &p) { return p.first == category; }), m_entries.end());
    m_categories.removeAll(category);
    if (m_categoriesTable) {
        m_categoriesTable->reloadData();
        if (m_categoriesTable->selectedRow() < 0 && !m_categories.isEmpty()) m_categoriesTable->selectRow(0);
    }
    // Called explicitly because the selected row number can stay the same while another category
    // has moved into it. Without a categories table this clears the selection.
    categorySelectionDidChange();
    if (m_hasSelection && category == m_selectedCategory && m_entriesTable) m_entriesTable->reloadData();
}

// Empties the list but keeps the category and its row; an unknown category is not created.
void KesActivityLogger::clearCategory(const QString &categoryOrNil)
{
    const QString category = categoryOrNil.isNull() ? QString(QLatin1String("")) : categoryOrNil;
    if (auto *list = listFor(category)) list->clear();
    if (m_hasSelection && category == m_selectedCategory && m_entriesTable) m_entriesTable->reloadData();
}

void KesActivityLogger::clearSelectedCategory()
{
    if (m_hasSelection) clearCategory(m_selectedCategory);
}

void KesActivityLogger::clearAll()
{
    m_entries.clear();
    m_categories.clear();
    if (m_categoriesTable) m_categoriesTable->reloadData();
    if (m_entriesTable) m_entriesTable->reloadData();
}

QString KesActivityLogger::descriptionOfEntry(const KesActivityEntry &entry) const
{
    const QDateTime time = dateTimeOf(entry.date);
    // Hundredths are cut, not rounded, and padded to two digits: 57 ms gives 5 and prints as "05".
    const QString stamp = time.toString(QStringLiteral("HH:mm:ss.")) + QStringLiteral("%1").arg(time.time().msec() / 10, 2, 10, QLatin1Char('0'));
    const QString count = entry.count >= 2 ? KesFormat("%lu×", static_cast<unsigned long>(entry.count)) : QString();
    const QString category = entry.category.isEmpty() ? QStringLiteral("Other") : entry.category;
    return KesFormat("%@ [%@] %@ %@", stamp, count, category, entry.message);
}

void KesActivityLogger::print(const KesActivityEntry &entry) const
{
    // Written by byte count as UTF-8 and flushed at once, so the line appears even when stdout is
    // buffered.
    const QByteArray line = descriptionOfEntry(entry).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

void KesActivityLogger::printCategory(const QString &category) const
{
    for (const auto &entry : entriesForCategory(category)) print(*entry);
}

// No value means no selection, which is different from selecting the empty category; hence the
// separate flag.
void KesActivityLogger::setSelectedCategory(const std::optional<QString> &category)
{
    m_hasSelection = category.has_value();
    m_selectedCategory = category.value_or(QString());
}

void KesActivityLogger::setCategoriesTable(KesActivityTableView *table)
{
    // The old table's observer must go before the pointer is overwritten. Setting the same table
    // again therefore leaves one registration, and null only detaches.
    if (m_categoriesTable) WDMNotificationCenter::removeObserver(this, NSTableViewSelectionDidChangeNotification, m_categoriesTable);
    m_categoriesTable = table;
    if (table)
        WDMNotificationCenter::addObserver(this, [this](const KesNotification &) { categorySelectionDidChange(); },
                                           NSTableViewSelectionDidChangeNotification, table);
}

void KesActivityLogger::setEntriesTable(KesActivityTableView *table) { m_entriesTable = table; }

void KesActivityLogger::categorySelectionDidChange()
{
    const int row = m_categoriesTable ? m_categoriesTable->selectedRow() : -1;
    // A row of −1, or one beyond the names, clears the selection instead of indexing out of range.
    if (row >= 0 && row < m_categories.size()) setSelectedCategory(m_categories[row]);
    else setSelectedCategory(std::nullopt);
    if (m_entriesTable) m_entriesTable->reloadData();
}

int KesActivityLogger::numberOfRowsInTableView(const KesActivityTableView *table) const
{
    // The null test keeps a null argument from matching a table that has not been set.
    if (table && table == m_categoriesTable) return static_cast<int>(m_categories.size());
    if (table && table == m_entriesTable) return m_hasSelection ? static_cast<int>(entriesForCategory(m_selectedCategory).size()) : 0;
    return 0;
}

// Gives an invalid QVariant for unknown tables, unknown columns and rows out of range. The
// selected category's list is copied for each cell asked for.
QVariant KesActivityLogger::objectValue(const KesActivityTableView *table, const QString &column, int row) const
{
    if (!table || row < 0) return {};
    if (table == m_categoriesTable) {
        if (row >= m_categories.size()) return {};
        return m_categories[row].isEmpty() ? QStringLiteral("Other Logs") : m_categories[row];
    }
    if (table == m_entriesTable && m_hasSelection) {
        const auto entries = entriesForCategory(m_selectedCategory);
        if (static_cast<std::size_t>(row) >= entries.size()) return {};
        const auto &entry = *entries[static_cast<std::size_t>(row)];
        if (column == QLatin1String("time")) return dateTimeOf(entry.date);
        // Coalesced messages carry their count in front: "ready" logged three times in a row shows
        // as "3×  ready".
        if (column == QLatin1String("message"))
            return entry.count >= 2 ? KesFormat("%lu×  %@", static_cast<unsigned long>(entry.count), entry.message) : entry.message;
    }
    return {};
}
