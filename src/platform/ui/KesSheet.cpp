/*
 * Keeps each open sheet's completion in a table by dialog address; being in that table is what
 * makes a dialog an open sheet. beginSheet enters it, and endSheet, called by the content or by
 * the finished signal, removes it and answers.
 */
#include "platform/ui/KesSheet.h"

#include <QtCore/QHash>

namespace {

// The completions of the open sheets, by dialog.
QHash<const QDialog *, KesSheet::Completion> &kesOpenSheets()
{
    static QHash<const QDialog *, KesSheet::Completion> sheets;
    return sheets;
}

} // namespace

void KesSheet::beginSheet(QDialog &sheet, QWidget *window, Completion completion)
{
    if (isSheetOpen(sheet)) return;
    if (window && sheet.parentWidget() != window) sheet.setParent(window, sheet.windowFlags() | Qt::Sheet);
    sheet.setWindowModality(Qt::WindowModal);
    kesOpenSheets().insert(&sheet, std::move(completion));
    QObject::connect(&sheet, &QDialog::finished, &sheet, [dialog = QPointer<QDialog>(&sheet)](int) {
        if (dialog && isSheetOpen(*dialog)) endSheet(*dialog, KesModalResponseAbort);
    }, Qt::SingleShotConnection);
    sheet.open();
}

void KesSheet::endSheet(QDialog &sheet, KesModalResponse response)
{
    const auto found = kesOpenSheets().find(&sheet);
    if (found == kesOpenSheets().end()) return;
    // The entry goes before hide and the completion run, so an endSheet reached from either finds
    // nothing and cannot answer twice.
    const Completion completion = std::move(found.value());
    kesOpenSheets().erase(found);
    sheet.hide();
    if (completion) completion(response);
}

bool KesSheet::isSheetOpen(const QDialog &sheet) { return kesOpenSheets().contains(&sheet); }
