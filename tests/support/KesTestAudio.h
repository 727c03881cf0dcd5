#pragma once
// A recording sound output for tests: each stream it starts is kept with its
// format, volume and whether it was stopped, and plays only when the test
// pulls frames from it (as a device would), recording what it played. Install
// it for one test with KesInstalled<KesAudioOutput>::Override.

#include "platform/audio/KesAudioOutput.h"

#include <vector>

class KesRecordingAudioOutput final : public KesAudioOutput {
public:
    struct Recording {
        KesAudioFormat format;
        KesAudioSource source;
        double volume = 0;
        std::vector<double> volumes; // every volume set after the start
        bool stopped = false;
        QByteArray played;

        // Asks the source for frames as the device would; nothing once stopped.
        QByteArray pull(int frameCount)
        {
            if (stopped || !source) return {};
            const QByteArray bytes = source(frameCount);
            played.append(bytes);
            return bytes;
        }
    };

    KesAudioFormat preferred{48000, 2};
    std::vector<std::shared_ptr<Recording>> recordings;

    KesAudioFormat preferredFormat() const override { return preferred; }

    std::unique_ptr<KesAudioStream> play(const KesAudioFormat &format, KesAudioSource source, double volume) override
    {
        auto recording = std::make_shared<Recording>();
        recording->format = format;
        recording->source = std::move(source);
        recording->volume = volume;
        recordings.push_back(recording);
        return std::make_unique<Stream>(recording);
    }

private:
    class Stream final : public KesAudioStream {
    public:
        explicit Stream(std::shared_ptr<Recording> recording) : m_recording(std::move(recording)) {}
        void setVolume(double volume) override
        {
            m_recording->volume = volume;
            m_recording->volumes.push_back(volume);
        }
        double volume() const override { return m_recording->volume; }
        void stop() override { m_recording->stopped = true; }
        bool isStopped() const override { return m_recording->stopped; }

    private:
        std::shared_ptr<Recording> m_recording;
    };
};
