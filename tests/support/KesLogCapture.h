#pragma once
// Captures the lines written to the system log while it lives: it installs
// itself as the log sink through KesInstalled<KesLogSink>::Override and puts
// the previous sink back when it goes away, so captures nest. A test that
// only wants a quiet log makes one and never reads it.

#include "platform/core/KesInstalled.h"
#include "platform/core/KesLogSink.h"

#include <QtCore/QStringList>
#include <memory>

class KesLogCapture {
public:
    KesLogCapture() = default;
    KesLogCapture(const KesLogCapture &) = delete;
    KesLogCapture &operator=(const KesLogCapture &) = delete;

    // The lines logged so far, in order.
    QStringList lines;

    // Every line, run together.
    QString text() const { return lines.join(QString()); }
    // Whether some line contains the text.
    bool contains(const char *text) const
    {
        for (const QString &line : lines)
            if (line.contains(QString::fromUtf8(text))) return true;
        return false;
    }

private:
    class Sink final : public KesLogSink {
    public:
        explicit Sink(QStringList &lines) : m_lines(lines) {}
        void logText(const QString &text) override { m_lines << text; }

    private:
        QStringList &m_lines;
    };
    // After `lines`, so that it goes away first.
    KesInstalled<KesLogSink>::Override m_override{std::make_shared<Sink>(lines)};
};
