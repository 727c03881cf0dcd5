/*
 * Checks the activity logger from the logged message to the rows its tables show. The fixture
 * joins a logger to two fake tables, one for categories and one for entries; the logger answers
 * both as their data source and tells them apart by the table that asks. The selected row of the
 * first decides which category's entries the second shows, and a change made by the user arrives
 * as a notification. Time comes from the test's clock, which moves only when told to.
 */
#include "foundation/KesActivityLogger.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/core/NSScalars.h"

#include "KesLogCapture.h"
#include "KesServicesTestSupport.h"

#include <QtCore/QRegularExpression>

namespace {

// Stands for a table on the screen and counts what the logger asks of it. Row -1 means no
// selection. Setting the row here tells nobody, so a test that plays the user has to post the
// notification itself.
class FakeTable final : public KesActivityTableView {
public:
    int row = -1, reloads = 0, scrolls = 0;
    void reloadData() override { ++reloads; }
    int selectedRow() const override { return row; }
    void selectRow(int r) override { row = r; }
    void scrollToEndOfDocument() override { ++scrolls; }
};

class ActivityLogTest : public KesServicesTest {
protected:
    void SetUp() override
    {
        KesServicesTest::SetUp();
        logger.setCategoriesTable(&categories);
        logger.setEntriesTable(&entries);
    }
    void TearDown() override
    {
        logger.setCategoriesTable(nullptr);
        KesServicesTest::TearDown();
    }
    QStringList messages(const QString &category)
    {
        QStringList out;
        // Message and count are joined by an x: three coalesced entries "a" read as "ax3", and a
        // marker, whose message is empty, reads as "x1".
        for (const auto &e : logger.entriesForCategory(category)) out << QStringLiteral("%1x%2").arg(e->message).arg(e->count);
        return out;
    }
    KesActivityLogger logger;
    FakeTable categories, entries;
};

// Logging "a" at 0, 2 and 5 s leaves one entry with count 3, dated at 5 s.
TEST_F(ActivityLogTest, RepeatsInARowCoalesce)
{
    logger.logCategory("net", "a");
    clock->advance(2);
    logger.logCategory("net", "a");
    clock->advance(3);
    logger.logCategory("net", "a");
    EXPECT_EQ(messages("net"), QStringList{"ax3"});
    EXPECT_EQ(logger.entriesForCategory("net")[0]->date, clock->now()); // the time of the third

    logger.logCategory("other", "a");
    logger.logCategory("other", "b");
    logger.logCategory("other", "a");
    logger.logCategory("other", "a", false);
    // Only the entry just before is compared, so the "a" after "b" starts anew. The last "a" stays
    // apart because its call passed false.
    EXPECT_EQ(messages("other"), (QStringList{"ax1", "bx1", "ax1", "ax1"}));
    logger.addMarkerToCategory("other");
    logger.addMarkerToCategory("other");
    // Markers never coalesce, even in a row. The first four entries are the ones checked above.
    EXPECT_EQ(messages("other").mid(4), (QStringList{"x1", "x1"}));
}

TEST_F(ActivityLogTest, TablesShowCategoriesAndTheSelectedEntries)
{
    logger.logCategory("first", "m");
    EXPECT_EQ(categories.row, 0); // the first category is selected
    EXPECT_EQ(logger.selectedCategory(), "first");
    // A null category is accepted: it is listed under a title of its own and found again under the
    // empty name.
    logger.logCategory(QString(), "x");
    EXPECT_EQ(logger.selectedCategory(), "first"); // later ones do not change it
    EXPECT_EQ(logger.numberOfRowsInTableView(&categories), 2);
    EXPECT_EQ(logger.objectValue(&categories, "", 1).toString(), "Other Logs");

    const int scrolls = entries.scrolls;
    logger.logCategory("first", "m");
    logger.logCategory("first", "m");
    // A repeat scrolls the entries to the end even though it adds no row: two more calls, still
    // one row.
    EXPECT_EQ(entries.scrolls, scrolls + 2);
    EXPECT_EQ(logger.numberOfRowsInTableView(&entries), 1);
    EXPECT_EQ(logger.objectValue(&entries, "message", 0).toString(), QStringLiteral("3×  m"));
    EXPECT_TRUE(logger.objectValue(&entries, "time", 0).toDateTime().isValid());
    EXPECT_FALSE(logger.objectValue(&entries, "other", 0).isValid());
    // A table the logger was never given gets no rows, rather than those of one of its own.
    FakeTable stranger;
    EXPECT_EQ(logger.numberOfRowsInTableView(&stranger), 0);

    const auto entry = logger.entriesForCategory("first")[0];
    // The description gives the time to a hundredth of a second, the count in brackets, the
    // category and the message.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d \\[3×\\] first m$")).match(logger.descriptionOfEntry(*entry)).hasMatch())
        << logger.descriptionOfEntry(*entry).toStdString();
    const auto other = logger.entriesForCategory("")[0];
    // A count of 1 leaves the brackets empty, and the unnamed category is shortened to "Other",
    // unlike its title in the table.
    EXPECT_TRUE(logger.descriptionOfEntry(*other).endsWith(" [] Other x")) << logger.descriptionOfEntry(*other).toStdString();

    // The user selects the second row.
    categories.row = 1;
    WDMNotificationCenter::postNotificationName(NSTableViewSelectionDidChangeNotification, &categories);
    EXPECT_EQ(logger.selectedCategory(), "");
    EXPECT_EQ(logger.objectValue(&entries, "message", 0).toString(), "x");
}

TEST_F(ActivityLogTest, ClearKeepsTheCategoryAndDeleteRemovesIt)
{
    logger.logCategory("a", "1");
    logger.logCategory("b", "2");
    logger.clearCategory("a");
    EXPECT_EQ(logger.categories(), (QStringList{"a", "b"}));
    // Clearing empties a category but keeps its row, so the selection in the table still fits;
    // deleting takes the row away as well.
    EXPECT_TRUE(logger.entriesForCategory("a").empty());

    categories.row = -1; // the table lost its selection with the row
    logger.deleteCategory("a");
    EXPECT_EQ(logger.categories(), QStringList{"b"});
    // The logger selects the first remaining category by itself, so the entries table is not left
    // without one.
    EXPECT_EQ(categories.row, 0);
    EXPECT_EQ(logger.selectedCategory(), "b");

    logger.updateCategory("b", {"x", "y"});
    // An update replaces the contents: the earlier "2" is gone, and each string becomes an entry
    // of its own.
    EXPECT_EQ(messages("b"), (QStringList{"xx1", "yx1"}));
    logger.clearAll();
    EXPECT_TRUE(logger.categories().isEmpty());
}

TEST_F(ActivityLogTest, ListedCategoriesEchoToTheConsole)
{
    // The preference lists the names of the categories to echo; "quiet" is not among them.
    KesInstalled<KesDefaults>::current()->setObject(ns::Array::arrayWithObjects({ns::str("net")}), "KesActivityLoggerNSLog");
    const KesLogCapture capture;
    logger.logCategory("net", "up");
    logger.logCategory("net", "up");
    logger.logCategory("quiet", "x");
    // The echo is written for each call, before or after coalescing makes no difference: two lines
    // for what the logger keeps as one entry.
    EXPECT_EQ(capture.lines, (QStringList{"net: up", "net: up"}));
}

TEST(ActivityLogFunctionTest, FormatsIntoTheSharedLogger)
{
    KesActivityLog("NSResponders", "%@ at %d", QStringLiteral("view"), 3);
    // The shared logger outlives single tests and may hold entries from elsewhere, so only the
    // last one is compared, and it is cleared at the end for the tests that follow.
    const auto entries = KesActivityLogger::shared().entriesForCategory("NSResponders");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back()->message, "view at 3");
    KesActivityLogger::shared().clearAll();
}

} // namespace
