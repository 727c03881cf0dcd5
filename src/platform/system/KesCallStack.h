#pragma once
// The calling thread's stack as text lines, innermost first, in the platform's
// layout: frame number, module (the image's file name), return address in
// hexadecimal with "0x", the demangled symbol, " + " and the offset into it:
//   "3   test_foundation                     0x000055d0c0a1b2c4 KesBacktrace::calls() + 42"
// Frame 0 is the function that calls KesCallStackSymbols. Symbols of the
// executable need it linked with -rdynamic (this library asks for it); a
// frame without a symbol shows its address as the symbol.

#include <QtCore/QStringList>

QStringList KesCallStackSymbols();

// One line in that layout (exposed for tests).
QString KesCallStackLine(int index, const QString &module, quint64 address, const QString &symbol, quint64 offset);
// A line of glibc's backtrace_symbols ("/path/module(symbol+0x1c) [0x55d0…]")
// in that layout.
QString KesCallStackLineFromGlibc(int index, const char *glibcLine);
