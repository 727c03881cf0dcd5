/*
 * Captures the calling thread's stack with glibc and rewrites each line into the platform's
 * layout. KesCallStackSymbols collects the raw lines and drops its own frame,
 * KesCallStackLineFromGlibc takes a line apart and demangles its symbol, and KesCallStackLine does
 * the final formatting.
 */
#include "platform/system/KesCallStack.h"

#include <QtCore/QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

QString KesCallStackLine(int index, const QString &module, quint64 address, const QString &symbol, quint64 offset)
{
    // Negative widths pad on the right, so index 3 becomes "3" and three spaces; a module name
    // over 35 characters is not cut. The address is in hexadecimal, the offset in decimal.
    return QStringLiteral("%1%2 0x%3 %4 + %5")
        .arg(QString::number(index), -4)
        .arg(module, -35)
        .arg(address, 16, 16, QLatin1Char('0'))
        .arg(symbol)
        .arg(offset);
}

// "/usr/bin/app(main+0x1c) [0x55d0]" gives module app, address 0x55d0, symbol main and offset 28.
QString KesCallStackLineFromGlibc(int index, const char *glibcLine)
{
    const QString line = QString::fromLocal8Bit(glibcLine);
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype close = line.indexOf(QLatin1Char(')'), open + 1);
    const qsizetype bracket = line.lastIndexOf(QLatin1Char('['));
    const QString modulePath = (open >= 0 ? line.left(open) : (bracket >= 0 ? line.left(bracket) : line)).trimmed();
    const QString module = QFileInfo(modulePath).fileName();
    bool ok = false;
    quint64 address = 0;
    if (bracket >= 0) address = line.mid(bracket + 1, line.indexOf(QLatin1Char(']'), bracket) - bracket - 1).toULongLong(&ok, 16);

    QString symbol;
    quint64 offset = 0;
    if (open >= 0 && close > open) {
        const QString inner = line.mid(open + 1, close - open - 1); // "symbol+0x1c" or "+0x1c"
        const qsizetype plus = inner.lastIndexOf(QLatin1Char('+'));
        const QString mangled = plus >= 0 ? inner.left(plus) : inner;
        if (plus >= 0) offset = inner.mid(plus + 1).toULongLong(&ok, 16);
        if (!mangled.isEmpty()) {
            int status = 0;
            // The demangler allocates its result with malloc, hence std::free. Plain C names such
            // as "main" do not demangle and are kept as written.
            std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(mangled.toUtf8().constData(), nullptr, nullptr, &status), std::free);
            symbol = status == 0 && demangled ? QString::fromUtf8(demangled.get()) : mangled;
        }
    }
    // With "(+0x1c)" the offset has no symbol to count from, so the address stands in and the
    // offset becomes 0.
    if (symbol.isEmpty()) {
        symbol = QStringLiteral("0x%1").arg(address, 0, 16);
        offset = 0;
    }
    return KesCallStackLine(index, module, address, symbol, offset);
}

// Kept out of line so that it has a frame of its own to skip.
__attribute__((noinline)) QStringList KesCallStackSymbols()
{
    void *frames[256];
    const int count = backtrace(frames, 256);
    // One allocation holds the array and its strings, so a single free releases both.
    std::unique_ptr<char *, void (*)(void *)> symbols(backtrace_symbols(frames, count), std::free);
    QStringList lines;
    if (!symbols) return lines;
    // The list starts with this function itself, after any frames of a wrapper of backtrace()
    // (sanitizers intercept it); start after this function's frame, or after frame 0 when
    // symbols are stripped.
    int first = 1;
    for (int i = 0; i < std::min(count, 4); ++i)
        if (std::strstr(symbols.get()[i], "KesCallStackSymbols")) {
            first = i + 1;
            break;
        }
    // Numbering restarts at 0: if this function is frame 1, frame 2 becomes 0.
    for (int i = first; i < count; ++i) lines << KesCallStackLineFromGlibc(i - first, symbols.get()[i]);
    return lines;
}
