#pragma once
// The import log of the PDF library: every problem the reader meets while a
// page is read goes through VVLogImportError, whose lines begin
// "PDF Import Error: ". The caller's format is put into that template first
// and the whole is then formatted with the arguments.

#include "platform/core/KesFormat.h"

void VVLogImportErrorText(const QString &formatted);

template <class... Args>
void VVLogImportError(const char *format, const Args &...args)
{
    const QString withPrefix = KesFormat("PDF Import Error: %@", QString::fromUtf8(format));
    const QByteArray utf8 = withPrefix.toUtf8();
    VVLogImportErrorText(KesFormat(utf8.constData(), args...));
}
