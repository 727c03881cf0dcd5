#pragma once
// The error of one import: the file the failing content came from (empty
// for pasted data) and the whole message the user reads. Immutable; the
// import controller collects one per failing object and hands the document
// one combined error, whose info the document shows in its alert.

#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <memory>

class KesImportError;
using KesImportErrorPtr = std::shared_ptr<const KesImportError>;

class KesImportError final : public KesObject {
public:
    static KesImportErrorPtr errorWithURL(const QUrl &URL, const QString &info);
    KesImportError(QUrl URL, QString info);

    // Empty when the content had no file.
    const QUrl &URL() const { return m_URL; }
    const QString &info() const { return m_info; }

    QString className() const override { return QStringLiteral("KesImportError"); }
    QString description() const override;

private:
    QUrl m_URL;
    QString m_info;
};
