#pragma once
// The platform's string encodings that PDF text uses, by the platform's
// numbers: Mac OS Roman (0), Windows Latin 1 (code page 1252, 0x0500, where
// 0x80 is the euro sign) and UTF-16 big-endian (0x10000100). The two
// single-byte encodings are tables of our own; bytes they leave undefined
// decode to the C1 control of the same value.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <optional>

namespace cf {

using StringEncoding = std::uint32_t;

inline constexpr StringEncoding kStringEncodingMacRoman = 0;
inline constexpr StringEncoding kStringEncodingWindowsLatin1 = 0x0500;
inline constexpr StringEncoding kStringEncodingUTF16BE = 0x10000100;

// The text of the bytes; none for an encoding not listed here, or UTF-16 of an odd length.
std::optional<QString> StringCreateWithBytes(const QByteArray &bytes, StringEncoding encoding);
// "Western (Mac OS Roman)", "Western (Windows Latin 1)", "Unicode (UTF-16BE)"; "Unknown encoding" otherwise.
QString StringGetNameOfEncoding(StringEncoding encoding);

} // namespace cf
