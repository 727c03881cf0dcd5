#pragma once
// The platform's PDF date conversion: "D:YYYYMMDDHHmmSSOHH'mm'" with every
// part after the year optional (O is +, - or Z; the apostrophes optional)
// into a date; nothing for text that holds no valid date.

#include "platform/core/NSDate.h"

#include <QtCore/QByteArray>

namespace cg {

ns::DatePtr PDFDateFromString(const QByteArray &text);

} // namespace cg
