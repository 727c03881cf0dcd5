#pragma once
// A name given to one version. Tags reach a repository only from a server.

#include "foundation/KesUniversalID.h"
#include "storage/KesServer.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class KesTag;
using KesTagPtr = std::shared_ptr<KesTag>;

class KesTag final : public KesObject {
public:
    static KesTagPtr tagWithVersionID(KesVersionIDPtr versionID, QString name, std::int64_t time);
    KesTag(KesVersionIDPtr versionID, QString name, std::int64_t time);

    const KesVersionIDPtr &versionID() const { return m_versionID; }
    const QString &name() const { return m_name; }
    std::int64_t time() const { return m_time; }

    // Takes the entry's name and keeps the time; asserts that the entry names
    // the same version.
    void updateWithEntry(const KesServerTagEntry &entry);

    QString className() const override { return QStringLiteral("KesTag"); }

private:
    KesVersionIDPtr m_versionID;
    QString m_name;
    std::int64_t m_time;
};
