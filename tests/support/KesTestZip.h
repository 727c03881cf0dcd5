#pragma once
// Zip archives written by the tests and benchmarks themselves, through
// libzip, so that no archive file is kept in the tree: entries from names and
// bytes (stored or deflated, optionally marked as symbolic links), and a
// bomb whose one entry inflates to a given size from a small deflate stream
// written without inflating anything. No test framework, so benchmarks link
// it too.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <vector>

struct KesTestZipEntry {
    QString name;
    QByteArray bytes;
    bool symbolicLink = false; // Unix mode bits of a link in the external attributes
};

// Deflated entries, in order.
QByteArray KesTestZip(const std::vector<KesTestZipEntry> &entries);
// Stored (uncompressed) entries: quick to write in great numbers.
QByteArray KesTestZipStored(const std::vector<KesTestZipEntry> &entries);
// One entry of the name that inflates to inflatedBytes zeros (rounded up to
// whole mebibytes), its headers telling the true sizes and checksum.
QByteArray KesTestZipBomb(const QString &name, std::int64_t inflatedBytes);
