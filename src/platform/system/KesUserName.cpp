/*
 * Looks a user ID up in the password database through the reentrant call, retrying with a larger
 * buffer until the entry fits, and turns a failed lookup into the decimal ID.
 */
#include "platform/system/KesUserName.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

QString KesUserNameForUserID(uid_t userID)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 1024;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    for (;;) {
        passwd entry{};
        passwd *found = nullptr;
        const int result = getpwuid_r(userID, &entry, buffer.data(), buffer.size(), &found);
        // Entries longer than the suggested size need a larger buffer.
        if (result == ERANGE && buffer.size() < (1u << 20)) {
            // Doubling stops at 1 MiB: from 1024 bytes that is ten steps, after which ERANGE
            // counts as no entry.
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (result != 0 || !found || !found->pw_name) return QString();
        return QString::fromLocal8Bit(found->pw_name);
    }
}

QString KesUserName()
{
    const uid_t userID = geteuid();
    const QString name = KesUserNameForUserID(userID);
    return name.isEmpty() ? QString::number(userID) : name;
}
