#pragma once
// The account name of the user running the program, from the password
// database (what the version history records as the author of each version).

#include <QtCore/QString>
#include <sys/types.h>

// The name of the effective user; the user ID in decimal when the database
// has no entry for it, so the answer is never empty.
QString KesUserName();
// The name the database gives the user ID; a null text when it has none.
QString KesUserNameForUserID(uid_t userID);
