#pragma once
// A sheet of our own content: a dialog begun window-modal on a window
// without blocking the caller, as every sheet of the application is, and
// ended by its content with a response that a completion hears once
// (KesModalResponseOK for OK, KesModalResponseAbort for abort; closing the
// dialog any other way answers abort). Main thread only.

#include "platform/ui/KesAlert.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <functional>

inline constexpr KesModalResponse KesModalResponseOK = 1;
inline constexpr KesModalResponse KesModalResponseAbort = -1001;

class KesSheet {
public:
    using Completion = std::function<void(KesModalResponse response)>;

    // Shows the dialog as a sheet of the window (a top-level widget). The
    // dialog stays its caller's; the sheet only opens and ends it.
    static void beginSheet(QDialog &sheet, QWidget *window, Completion completion);
    // Ends the sheet the dialog is, with the response; nothing when it is not one.
    static void endSheet(QDialog &sheet, KesModalResponse response);
    // Whether the dialog is an open sheet now.
    static bool isSheetOpen(const QDialog &sheet);

    KesSheet() = delete;
};
