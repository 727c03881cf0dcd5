#pragma once
// Failures that callers can recover from: a domain, a code and a message,
// filled through a pointer argument by operations that answer nullptr/false.

#include <QtCore/QString>

struct KesError {
    QString domain;
    long code = 0;
    QString message;
    QString info; // a longer explanation, shown as informative text

    bool isNull() const { return domain.isEmpty() && code == 0 && message.isEmpty(); }
};

// Fills *error when the caller asked for it; always answers false so that a
// failing operation can `return KesSetError(error, …);`.
inline bool KesSetError(KesError *error, const QString &domain, long code, const QString &message, const QString &info = {})
{
    if (error) *error = KesError{domain, code, message, info};
    return false;
}
