/*
 * Creates import errors as shared const objects and renders them as text, for instance
 * <KesImportError: (no file) Bad data> when the URL is empty.
 */
#include "editor/KesImportError.h"

#include "platform/core/KesFormat.h"

KesImportErrorPtr KesImportError::errorWithURL(const QUrl &URL, const QString &info)
{
    return std::make_shared<const KesImportError>(URL, info);
}

KesImportError::KesImportError(QUrl URL, QString info) : m_URL(std::move(URL)), m_info(std::move(info)) {}

QString KesImportError::description() const
{
    return KesFormat("<%@: %@ %@>", className(), m_URL.isEmpty() ? QStringLiteral("(no file)") : m_URL.toString(), m_info);
}
