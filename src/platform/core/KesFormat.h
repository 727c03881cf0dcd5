#pragma once
// printf-style formatting of the system's own messages, always in the C
// locale: "%@" takes a text or an object (its description, "(null)" for nil),
// the numeric conversions (%d %ld %lu %u %x %g %f %.3f %e %c %s %p %%) behave
// as the C library does in the "C" locale whatever the user's locale is.

#include <QtCore/QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>

class KesObject;

class KesFormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, Text, Object, Pointer, CString };

    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    KesFormatArg(T v) : kind(Kind::Signed), i(static_cast<std::int64_t>(v)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>, int> = 0>
    KesFormatArg(T v) : kind(Kind::Unsigned), u(static_cast<std::uint64_t>(v)) {}
    KesFormatArg(bool v) : kind(Kind::Signed), i(v ? 1 : 0) {}
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    KesFormatArg(T v) : kind(Kind::Signed), i(static_cast<std::int64_t>(v)) {}
    KesFormatArg(double v) : kind(Kind::Double), d(v) {}
    KesFormatArg(float v) : kind(Kind::Double), d(v) {}
    KesFormatArg(const QString &v) : kind(Kind::Text), text(&v) {}
    KesFormatArg(const char *v) : kind(Kind::CString), cstr(v) {}
    KesFormatArg(const void *v) : kind(Kind::Pointer), ptr(v) {}
    KesFormatArg(const KesObject *v) : kind(Kind::Object), object(v) {}
    template <class T>
    KesFormatArg(const std::shared_ptr<T> &v) : kind(Kind::Object), object(v.get()) {}
    KesFormatArg(std::nullptr_t) : kind(Kind::Object), object(nullptr) {}

    Kind kind;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
        const QString *text;
        const char *cstr;
        const void *ptr;
        const KesObject *object;
    };
};

QString KesFormatList(const char *format, std::initializer_list<KesFormatArg> args);

template <class... Args>
QString KesFormat(const char *format, const Args &...args)
{
    return KesFormatList(format, {KesFormatArg(args)...});
}
