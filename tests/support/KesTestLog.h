#pragma once
// Captures the lines written to the system log while it lives, and puts the
// previous sink back afterwards.

#include "platform/core/KesLog.h"

#include <QtCore/QStringList>

struct KesLogCapture {
    QStringList lines;
    KesLogSink previous;
    KesLogCapture() { previous = KesSetLogSink([this](const QString &line) { lines << line; }); }
    ~KesLogCapture() { KesSetLogSink(previous); }
    KesLogCapture(const KesLogCapture &) = delete;
    KesLogCapture &operator=(const KesLogCapture &) = delete;
    QString text() const { return lines.join(QString()); }
    // Whether some line contains the text.
    bool contains(const char *text) const
    {
        for (const QString &line : lines)
            if (line.contains(QString::fromUtf8(text))) return true;
        return false;
    }
};
