/*
 * Walks the format once, copying literal text and replacing each conversion with the next
 * argument. Each conversion is split into a Spec, and formatOne rebuilds a C format from it to
 * match the 64-bit or double value the argument holds. The argument's own kind, not the length
 * modifier in the format, tells how its value is stored.
 */
#include "platform/core/KesFormat.h"

#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>

#include <cctype>
#include <cstring>

namespace {

// One conversion taken from the format: flags, width and precision kept as
// written, the length modifier dropped (every integer travels as 64 bits).
struct Spec {
    QByteArray head; // "%", flags, width, precision
    char conversion = 0;
};

// Expects p just after the percent sign and answers the position after the conversion letter.
// "%-8.3lf" gives the head "%-8.3" and the conversion 'f'.
const char *parseSpec(const char *p, Spec &spec)
{
    spec.head = "%";
    while (*p && std::strchr("-+ #0'", *p)) spec.head += *p++;
    while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '*')) spec.head += *p++;
    if (*p == '.') {
        spec.head += *p++;
        while (*p && std::isdigit(static_cast<unsigned char>(*p))) spec.head += *p++;
    }
    while (*p && std::strchr("hlLqjzt", *p)) ++p;
    // At the end of the format p stays on the terminating NUL, so the caller's loop stops there.
    spec.conversion = *p ? *p++ : 0;
    return p;
}

QString formatOne(const Spec &spec, const KesFormatArg &arg)
{
    using Kind = KesFormatArg::Kind;
    const char c = spec.conversion;
    switch (c) {
    case 'd': case 'i': {
        const long long v = arg.kind == Kind::Unsigned ? static_cast<long long>(arg.u)
                          : arg.kind == Kind::Double ? static_cast<long long>(arg.d) : static_cast<long long>(arg.i);
        // "%d" and "%ld" both become "%lld", which matches the long long passed here.
        return QString::asprintf((spec.head + "lld").constData(), v);
    }
    case 'u': case 'x': case 'X': case 'o': {
        const unsigned long long v = arg.kind == Kind::Signed ? static_cast<unsigned long long>(arg.i)
                                   : static_cast<unsigned long long>(arg.u);
        return QString::asprintf((spec.head + "ll" + c).constData(), v);
    }
    case 'f': case 'F': case 'g': case 'G': case 'e': case 'E': {
        const double v = arg.kind == Kind::Double ? arg.d
                       : arg.kind == Kind::Unsigned ? static_cast<double>(arg.u) : static_cast<double>(arg.i);
        // QString::asprintf formats floating point in the C locale.
        return QString::asprintf((spec.head + c).constData(), v);
    }
    case 'c':
        return QString(QChar(static_cast<char16_t>(arg.i)));
    case 's':
        if (arg.kind == Kind::CString) return arg.cstr ? QString::fromUtf8(arg.cstr) : QStringLiteral("(null)");
        // Any other kind is written as for "%@", so "%s" also takes a QString.
        [[fallthrough]];
    case '@':
        switch (arg.kind) {
        // The argument only points at the caller's QString, which must live until formatting is
        // done.
        case Kind::Text: return *arg.text;
        case Kind::CString: return arg.cstr ? QString::fromUtf8(arg.cstr) : QStringLiteral("(null)");
        case Kind::Object: return KesDescribe(arg.object);
        case Kind::Signed: return QString::number(arg.i);
        case Kind::Unsigned: return QString::number(arg.u);
        case Kind::Double: return QString::asprintf("%g", arg.d);
        case Kind::Pointer: return QString::asprintf("%p", arg.ptr);
        }
        break;
    case 'p': {
        const void *v = arg.kind == Kind::Pointer ? arg.ptr
                      : arg.kind == Kind::Object ? static_cast<const void *>(arg.object) : nullptr;
        // Spelled out because the C library's own "%p" differs between platforms; null gives
        // "0x0".
        return QString::asprintf("0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v)));
    }
    default:
        break;
    }
    // An unknown conversion is written back without its length modifier, and its argument is used
    // up all the same.
    return QString::fromLatin1(spec.head) + QLatin1Char(c);
}

} // namespace

QString KesFormatList(const char *format, std::initializer_list<KesFormatArg> args)
{
    QString out;
    auto next = args.begin();
    const char *p = format;
    // Start of the text not yet copied to out; it moves past each conversion once that is parsed.
    const char *literal = p;
    while (*p) {
        // Bytes can be compared one by one, since no multi-byte UTF-8 character contains the
        // percent byte.
        if (*p != '%') { ++p; continue; }
        out += QString::fromUtf8(literal, p - literal);
        if (p[1] == '%') { out += QLatin1Char('%'); p += 2; literal = p; continue; }
        Spec spec;
        p = parseSpec(p + 1, spec);
        literal = p;
        // With too few arguments the conversion stays visible: "%d of %d" with only 3 gives "3 of
        // %d". Surplus arguments are ignored.
        if (next == args.end()) { out += QString::fromLatin1(spec.head) + QLatin1Char(spec.conversion); continue; }
        out += formatOne(spec, *next++);
    }
    out += QString::fromUtf8(literal, p - literal);
    return out;
}
