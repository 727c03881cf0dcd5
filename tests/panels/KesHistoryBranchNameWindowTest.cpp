// The branch name sheet: an empty name beeps and keeps it open, a name of
// blanks is accepted, Cancel answers the abort response.
#include "panels/KesHistoryBranchNameWindow.h"

#include "platform/ui/KesSheet.h"

#include "KesBeepCounter.h"
#include "KesTestWidgetApplication.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

// Each case gets its own parent window and sheet: the title, the starting name and the confirm
// label are set and read back, the sheet is begun with a handler that records its responses, and
// the typed name replaces the starting one. One of the two ending methods is then called directly,
// and the responses, the beeps and whether the sheet is still open are compared.
TEST(KesHistoryBranchNameWindowTest, EndsOnlyWithANameOrCancel)
{
    KesTestWidgetApplication();
    const struct {
        const char *name;
        QString typed;
        bool cancel;
        // Empty means the sheet must stay open: the open check below takes its expectation from
        // this list.
        std::vector<KesModalResponse> responses;
        int beeps;
    } cases[] = {
        {"an empty name", QString(), false, {}, 1},
        {"blanks", QStringLiteral("   "), false, {KesModalResponseOK}, 0},
        {"a name", QStringLiteral("Feature"), false, {KesModalResponseOK}, 0},
        {"cancel", QStringLiteral("Feature"), true, {KesModalResponseAbort}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KesBeepCounter counter;
        QWidget window;
        window.show();
        KesHistoryBranchNameWindow sheet(&window);
        sheet.setTitle(QStringLiteral("Please type new name of this branch"), QStringLiteral("Main"), QStringLiteral("Rename"));
        EXPECT_EQ(sheet.titleLabel()->text(), QStringLiteral("Please type new name of this branch"));
        EXPECT_EQ(sheet.branchName(), QStringLiteral("Main"));
        EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("Rename"));
        // A list, so a handler called twice for one ending would fail the comparison.
        std::vector<KesModalResponse> responses;
        KesSheet::beginSheet(sheet, &window, [&](KesModalResponse r) { responses.push_back(r); });
        sheet.setBranchName(c.typed);
        if (c.cancel)
            sheet.cancelAddingBranch();
        else
            sheet.addBranch();
        EXPECT_EQ(responses, c.responses);
        EXPECT_EQ(counter.beeps, c.beeps);
        EXPECT_EQ(KesSheet::isSheetOpen(sheet), c.responses.empty());
        // Only the empty name leaves the sheet open. It is ended while the parent window and the
        // list its handler writes to still exist.
        if (KesSheet::isSheetOpen(sheet)) sheet.cancelAddingBranch();
    }
}
