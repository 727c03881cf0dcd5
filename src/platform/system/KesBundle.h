#pragma once
// The main bundle: the information dictionary of the application (name,
// identifier, marketing version, build), generated at configure time, and the
// executable's name. Tests may override entries.

#include <QtCore/QString>
#include <optional>

class KesBundle {
public:
    // "CFBundleName", "CFBundleIdentifier", "CFBundleShortVersionString",
    // "CFBundleVersion", "KesSupportMailAddress", and the https addresses of
    // the help pages: "KesDocumentationURL", "KesExamplesURL",
    // "KesTutorialsURL", "KesMainPageURL", "KesMirrorDownloadURL"; nothing
    // for other keys or removed entries.
    static std::optional<QString> objectForInfoDictionaryKey(const QString &key);
    static QString bundleIdentifier();
    // The mailbox users are asked to write to when a document cannot be read.
    static QString supportMailAddress();
    // The last path component of the running executable.
    static QString executableName();
    // Replaces an entry (nullopt removes it); for tests.
    static void setInfoDictionaryValue(const QString &key, const std::optional<QString> &value);
    static void resetInfoDictionary();
};

// The operating system's version text, e.g. "Debian GNU/Linux 12 (bookworm), Linux 6.1.0".
QString KesOperatingSystemVersionString();
