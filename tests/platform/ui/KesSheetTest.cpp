// Sheets of our own content: begun without blocking, window-modal on the
// window, ended once with the response its content gives (or abort when
// the dialog is closed otherwise), and nothing for a dialog that is no open
// sheet.
#include "platform/ui/KesSheet.h"

#include "KesUiTestSupport.h"

#include <QtWidgets/QDialog>

namespace {

class Sheets : public KesInputTest {};

} // namespace

TEST_F(Sheets, ABegunSheetIsWindowModalAndEndsOnceWithItsResponse)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    auto *dialog = new QDialog(&window);
    std::vector<KesModalResponse> responses;
    KesSheet::beginSheet(*dialog, &window, [&](KesModalResponse response) { responses.push_back(response); });
    // Not blocked: the call returned with the sheet open.
    EXPECT_TRUE(KesSheet::isSheetOpen(*dialog));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    // A second begin while open does nothing.
    KesSheet::beginSheet(*dialog, &window, [&](KesModalResponse) { responses.push_back(99); });

    KesSheet::endSheet(*dialog, KesModalResponseOK);
    EXPECT_EQ(responses, (std::vector<KesModalResponse>{KesModalResponseOK}));
    EXPECT_FALSE(KesSheet::isSheetOpen(*dialog));
    EXPECT_FALSE(dialog->isVisible());
    // Ending it again, or closing the hidden dialog, reports nothing more.
    KesSheet::endSheet(*dialog, KesModalResponseAbort);
    dialog->reject();
    EXPECT_EQ(responses.size(), 1u);
}

TEST_F(Sheets, ADialogClosedAnotherWayAnswersAbort)
{
    QWidget window;
    window.show();
    QDialog dialog(&window);
    std::vector<KesModalResponse> responses;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KesSheet::beginSheet(dialog, &window, [&](KesModalResponse response) { responses.push_back(response); });
        dialog.reject(); // Escape
        EXPECT_FALSE(KesSheet::isSheetOpen(dialog));
    }
    EXPECT_EQ(responses, (std::vector<KesModalResponse>{KesModalResponseAbort, KesModalResponseAbort}));
    EXPECT_EQ(KesModalResponseOK, 1);
    EXPECT_EQ(KesModalResponseAbort, -1001);
}
