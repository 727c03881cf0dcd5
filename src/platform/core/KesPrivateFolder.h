#pragma once
// Folders the application makes for its own data (configuration, caches):
// every folder it has to create is made with mode 0700, as the XDG base
// directory rules ask, whatever the umask; folders that exist keep theirs.

#include <QtCore/QString>

// Makes the folder and its missing parents; true when the folder exists
// afterwards. *problem (when given) says what failed.
bool KesMakePrivatePath(const QString &path, QString *problem = nullptr);
