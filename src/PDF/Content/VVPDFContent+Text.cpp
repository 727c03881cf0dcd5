// Text runs into attributed strings and text layers.

#include "PDF/Content/VVPDFContent.h"

void VVPDFContent::beginText() {}

void VVPDFContent::endText() {}

std::optional<QString> VVPDFContent::decodeString(const std::optional<QByteArray> &data) const
{
    if (!data) return std::nullopt;
    return QString::fromLatin1(*data);
}

void VVPDFContent::appendString(const std::optional<QString> &) {}

void VVPDFContent::appendSpace(double) {}

void VVPDFContent::appendNewLine() {}

void VVPDFContent::setLeading(double, double) {}
