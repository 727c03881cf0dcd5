/*
 * Supplies the application's fixed name and reads its build number and short version from the
 * bundle's info dictionary on every call, keeping nothing in between.
 */
#include "foundation/KesApplicationInfo.h"

#include "platform/system/KesBundle.h"

QString KesApplicationName() { return QStringLiteral("Tirra"); }

long KesApplicationBuildNumber()
{
    // As the platform's integerValue: leading white space and digits, else 0.
    const QString text = KesBundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).value_or(QString()).trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
    while (end < text.size() && text[end].isDigit()) ++end;
    // "42b7" gives 42; an empty text, a lone sign or an overflowing number gives 0.
    return text.left(end).toLong();
}

std::optional<QString> KesApplicationShortVersionString()
{
    return KesBundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"));
}
