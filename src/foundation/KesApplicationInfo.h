#pragma once
// The product name and versions, from the main bundle.

#include <QtCore/QString>
#include <optional>

// "Tirra".
QString KesApplicationName();
// "CFBundleVersion" as an integer; 0 when it is missing or not a number.
long KesApplicationBuildNumber();
// "CFBundleShortVersionString", or nothing when the bundle has none.
std::optional<QString> KesApplicationShortVersionString();
