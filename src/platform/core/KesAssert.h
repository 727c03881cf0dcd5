#pragma once
// The one assertion facility for internal invariants. A failed assertion logs
// the standard report and hands a one-line summary to the installed
// KesAssertionHandler; without one the process aborts. Tests install a throwing handler instead of
// writing death tests. Conditions reachable from files, the clipboard, the
// network or the user are never asserted: they are refused with a KesError.

#include "platform/core/KesFormat.h"
#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <stdexcept>

struct KesAssertionFailure {
    QString file;       // base name of the source unit
    int line = 0;
    QString place;      // the failing operation
    QString condition;  // empty for unconditional failures
    QString message;
    QString report;     // the logged block
    QString summary;    // what the handler is given
};

class KesAssertionError : public std::runtime_error {
public:
    explicit KesAssertionError(KesAssertionFailure f);
    const KesAssertionFailure failure;
};

// Conditional failure: "\nFile:    %@:%d\nPlace:   %@\nFailed:  %@\nMessage: %@" is
// logged, "[%@:%d] FAILED: (%@) %@" goes to the handler.
[[noreturn]] void KesAssertionFailed(const char *file, int line, const QString &place, const char *condition, const QString &message);
// Unconditional failure: "\nFile:    %@  [Line %d]\nPlace:   %@\nMessage: %@" is logged,
// "[Line %d] %@" goes to the handler.
[[noreturn]] void KesFailure(const char *file, int line, const QString &place, const QString &message);

#define KES_ASSERT(cond, ...)                                                                        \
    do {                                                                                             \
        if (!(cond)) [[unlikely]]                                                                    \
            ::KesAssertionFailed(__FILE__, __LINE__, QString::fromUtf8(__PRETTY_FUNCTION__), #cond,  \
                                 ::KesFormat("" __VA_ARGS__));                                        \
    } while (0)

// The same with the operation's place spelled out, where messages name it.
#define KES_ASSERT_AT(place, cond, ...)                                                              \
    do {                                                                                             \
        if (!(cond)) [[unlikely]]                                                                    \
            ::KesAssertionFailed(__FILE__, __LINE__, QString(place), #cond, ::KesFormat("" __VA_ARGS__)); \
    } while (0)

// The same with the condition's text spelled out, where the reported condition is worded
// differently from the C++ expression that checks it.
#define KES_ASSERT_TEXT(cond, conditionText, ...)                                                   \
    do {                                                                                             \
        if (!(cond)) [[unlikely]]                                                                    \
            ::KesAssertionFailed(__FILE__, __LINE__, QString::fromUtf8(__PRETTY_FUNCTION__),         \
                                 conditionText, ::KesFormat("" __VA_ARGS__));                         \
    } while (0)

#define KES_FAIL(...) ::KesFailure(__FILE__, __LINE__, QString::fromUtf8(__PRETTY_FUNCTION__), ::KesFormat(__VA_ARGS__))

// "Abstract method %@ in class %@. %@"
#define KES_ABSTRACT(self) \
    KES_FAIL("Abstract method %@ in class %@. %@", QString::fromUtf8(__func__), (self)->className(), QString())

// "<field>: Unexpected enum %@ value of %ld. %@" — an enumeration case that is not handled.
#define KES_FAIL_ENUM(field, enumName, value) \
    KES_FAIL("%@: Unexpected enum %@ value of %ld. %@", QString(field), QString(enumName), static_cast<long>(value), QString())

// "Object must be of class %@ (is class %@). %@"
#define KES_ASSERT_CLASS(object, Type, expectedName)                                                 \
    KES_ASSERT(::kes_isKind<Type>((object).get()), "Object must be of class %@ (is class %@). %@",    \
               QString(expectedName), (object) ? (object)->className() : QStringLiteral("nil"), QString())
