/*
 * Hands finished import messages to KesLogText, sparing the header the KesLog.h include.
 */
#include "PDF/Helpers/VVPDFLog.h"

#include "platform/core/KesLog.h"

void VVLogImportErrorText(const QString &formatted) { KesLogText(formatted); }
