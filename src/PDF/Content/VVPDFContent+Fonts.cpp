// Font dictionaries into installed fonts, and the maps that decode shown bytes.

#include "PDF/Content/VVPDFContent.h"

#include "platform/core/NSScalars.h"

ns::DictionaryPtr VVPDFContent::fontDictionaryForName(const QString &name) const
{
    const auto fonts = m_resources ? kes_cast<ns::Dictionary>(m_resources->objectForKey(QStringLiteral("Font"))) : nullptr;
    return fonts ? kes_cast<ns::Dictionary>(fonts->objectForKey(name)) : nullptr;
}

QString VVPDFContent::useFontDictionary(const ns::DictionaryPtr &, double) { return QString(); }
