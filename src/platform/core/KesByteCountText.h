#pragma once
// The file-size text the file manager shows: 1000-based units, "Zero bytes",
// "1 byte", "532 bytes", "12 KB" (whole kilobytes), "1.2 MB" (one decimal),
// "1.23 GB" and beyond (two decimals), trailing zeros dropped ("2 MB"), in
// the C locale.

#include <QtCore/QString>
#include <cstdint>

QString KesByteCountText(std::int64_t byteCount);
