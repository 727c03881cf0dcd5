/*
 * Answers dictionary lookups from constants compiled into the program, after checking a
 * process-wide table of overrides guarded by one mutex. The identifier and mail address helpers
 * use the same lookup, so overrides reach them too. The executable name and system version are
 * read from the running system and ignore the table.
 */
#include "platform/system/KesBundle.h"

#include "KesBundleConfig.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSysInfo>
#include <mutex>

namespace {
std::mutex infoMutex;
// Callers hold infoMutex for as long as they use the returned reference.
QHash<QString, std::optional<QString>> &overrides()
{
    static QHash<QString, std::optional<QString>> map;
    return map;
}
} // namespace

std::optional<QString> KesBundle::objectForInfoDictionaryKey(const QString &key)
{
    {
        std::lock_guard lock(infoMutex);
        auto it = overrides().constFind(key);
        // An entry stored as nullopt is returned as it is and hides the built-in value; that is
        // how a key counts as removed.
        if (it != overrides().constEnd()) return *it;
    }
    if (key == QLatin1String("CFBundleName")) return QStringLiteral(KES_BUNDLE_NAME);
    if (key == QLatin1String("CFBundleIdentifier")) return QStringLiteral(KES_BUNDLE_IDENTIFIER);
    if (key == QLatin1String("CFBundleShortVersionString")) return QStringLiteral(KES_BUNDLE_SHORT_VERSION);
    if (key == QLatin1String("CFBundleVersion")) return QStringLiteral(KES_BUNDLE_VERSION);
    if (key == QLatin1String("KesSupportMailAddress")) return QStringLiteral(KES_SUPPORT_MAIL_ADDRESS);
    if (key == QLatin1String("KesDocumentationURL")) return QStringLiteral(KES_DOCUMENTATION_URL);
    if (key == QLatin1String("KesExamplesURL")) return QStringLiteral(KES_EXAMPLES_URL);
    if (key == QLatin1String("KesTutorialsURL")) return QStringLiteral(KES_TUTORIALS_URL);
    if (key == QLatin1String("KesMainPageURL")) return QStringLiteral(KES_MAIN_PAGE_URL);
    if (key == QLatin1String("KesMirrorDownloadURL")) return QStringLiteral(KES_MIRROR_DOWNLOAD_URL);
    return std::nullopt;
}

// A removed entry gives an empty string here.
QString KesBundle::bundleIdentifier() { return objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")).value_or(QString()); }

QString KesBundle::supportMailAddress() { return objectForInfoDictionaryKey(QStringLiteral("KesSupportMailAddress")).value_or(QString()); }

QString KesBundle::executableName()
{
    // The kernel's link to the running binary, so the name does not depend on the command line.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
}

void KesBundle::setInfoDictionaryValue(const QString &key, const std::optional<QString> &value)
{
    std::lock_guard lock(infoMutex);
    overrides().insert(key, value);
}

void KesBundle::resetInfoDictionary()
{
    std::lock_guard lock(infoMutex);
    // Removed keys come back too, since the built-in values were never changed.
    overrides().clear();
}

QString KesOperatingSystemVersionString()
{
    // Read once: Qt reads the release file and asks the kernel on every call.
    static const QString version =
        QStringLiteral("%1, %2 %3").arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    return version;
}
