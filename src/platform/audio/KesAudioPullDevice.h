#pragma once
// The device an audio sink pulls its bytes from: whole frames asked of a
// source, kept in between so a read of any length is served, and the end of
// the sound reported once the source gives nothing more.

#include "platform/audio/KesAudioOutput.h"

#include <QtCore/QIODevice>

class KesAudioPullDevice final : public QIODevice {
public:
    KesAudioPullDevice(const KesAudioFormat &format, KesAudioSource source, QObject *parent = nullptr);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Whether the source has ended and every byte was read.
    bool atEnd() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    KesAudioFormat m_format;
    KesAudioSource m_source;
    QByteArray m_pending;
    bool m_ended = false;
};
