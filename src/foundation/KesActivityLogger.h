#pragma once
// A diagnostic log kept inside the application: messages filed under
// categories, a message repeated in a row folded into one entry with a
// count, markers, and the data of the log window's two tables (categories,
// and the selected category's entries). Categories listed in the preference
// "KesActivityLoggerNSLog" are echoed to the log as they are logged.
// Used on the main thread.

#include "platform/core/KesFormat.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>
#include <optional>
#include <vector>

// The part of a table view the logger drives (the log window's tables).
// A table posts "NSTableViewSelectionDidChangeNotification" with itself as
// object when the user changes its selection.
class KesActivityTableView {
public:
    virtual ~KesActivityTableView();
    virtual void reloadData() = 0;
    // -1 when no row is selected.
    virtual int selectedRow() const = 0;
    virtual void selectRow(int row) = 0;
    virtual void scrollToEndOfDocument() = 0;
};

extern const QString NSTableViewSelectionDidChangeNotification;

class KesActivityEntry {
public:
    double date = 0; // absolute time (the main run loop's clock)
    QString category;
    std::size_t count = 1;
    QString message;
};
using KesActivityEntryPtr = std::shared_ptr<KesActivityEntry>;

class KesActivityLogger {
public:
    static KesActivityLogger &shared();
    KesActivityLogger();
    ~KesActivityLogger();

    void logCategory(const QString &category, const QString &message, bool coalesce = true);
    void addMarkerToCategory(const QString &category);
    void addMarkerToSelectedCategory();
    // Replaces the category's entries by one entry per text of the list.
    void updateCategory(const QString &category, const QStringList &list);
    void deleteCategory(const QString &category);
    void clearCategory(const QString &category);
    void clearSelectedCategory();
    void clearAll();
    void printCategory(const QString &category) const;
    void print(const KesActivityEntry &entry) const;
    // "HH:mm:ss.SS [3×] category message".
    QString descriptionOfEntry(const KesActivityEntry &entry) const;
    bool shouldLogCategoryToConsole(const QString &category) const;

    const QStringList &categories() const { return m_categories; }
    // Oldest first; empty for an unknown category.
    std::vector<KesActivityEntryPtr> entriesForCategory(const QString &category) const;
    const QString &selectedCategory() const { return m_selectedCategory; }
    bool hasSelectedCategory() const { return m_hasSelection; }
    void setSelectedCategory(const std::optional<QString> &category);

    void setCategoriesTable(KesActivityTableView *table);
    void setEntriesTable(KesActivityTableView *table);
    // Table data source.
    int numberOfRowsInTableView(const KesActivityTableView *table) const;
    // Column "time": the date as a QDateTime; "message": the text; otherwise invalid.
    QVariant objectValue(const KesActivityTableView *table, const QString &columnIdentifier, int row) const;
    void categorySelectionDidChange();

private:
    void selectFirstWhenAlone();
    QStringList m_categories;
    std::vector<std::pair<QString, std::vector<KesActivityEntryPtr>>> m_entries;
    QString m_selectedCategory;
    bool m_hasSelection = false;
    KesActivityTableView *m_categoriesTable = nullptr;
    KesActivityTableView *m_entriesTable = nullptr;

    std::vector<KesActivityEntryPtr> *listFor(const QString &category);
    const std::vector<KesActivityEntryPtr> *listFor(const QString &category) const;
    // The category's list, the category added (last) when it is new.
    std::vector<KesActivityEntryPtr> *listCreatingCategory(const QString &category);
};

// Formats the message ("%@" and the numeric conversions) and logs it on the shared logger.
template <class... Args>
void KesActivityLog(const char *category, const char *format, const Args &...args)
{
    KesActivityLogger::shared().logCategory(QString::fromUtf8(category), KesFormat(format, args...));
}
