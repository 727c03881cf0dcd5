/*
 * Plays a source through the machine's default audio output. The output looks the device up at
 * each call and wraps the source in a pull device, which a sink reads from as it needs sound; with
 * no device it hands out a silent stream instead. Destroying a stream stops its sound.
 */
#include "platform/audio/KesAudioOutput.h"

#include "platform/audio/KesAudioPullDevice.h"

#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioFormat>
#include <QtMultimedia/QAudioSink>
#include <QtMultimedia/QMediaDevices>

KesAudioStream::~KesAudioStream() = default;
KesAudioOutput::~KesAudioOutput() = default;

namespace {

class KesQtAudioStream final : public KesAudioStream {
public:
    KesQtAudioStream(const QAudioDevice &device, const KesAudioFormat &format, KesAudioSource source, double volume)
    {
        QAudioFormat qtFormat;
        qtFormat.setSampleRate(format.sampleRate);
        qtFormat.setChannelCount(format.channelCount);
        qtFormat.setSampleFormat(QAudioFormat::Float);
        m_device = std::make_unique<KesAudioPullDevice>(format, std::move(source));
        // The sink reads from this device, so it is opened for reading before the sink starts.
        m_device->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, qtFormat);
        m_sink->setVolume(volume);
        m_sink->start(m_device.get());
    }
    ~KesQtAudioStream() override { stop(); }

    void setVolume(double volume) override
    {
        if (m_sink) m_sink->setVolume(volume);
    }
    double volume() const override { return m_sink ? m_sink->volume() : 0; }
    void stop() override
    {
        if (m_sink) m_sink->stop();
        m_stopped = true;
    }
    bool isStopped() const override { return m_stopped; }

private:
    // Declared before the sink so that it is destroyed after it: the sink holds a plain pointer to
    // this device.
    std::unique_ptr<KesAudioPullDevice> m_device;
    std::unique_ptr<QAudioSink> m_sink;
    // Set by stopping alone; a sound that merely runs out leaves it false.
    bool m_stopped = false;
};

class KesQtAudioOutput final : public KesAudioOutput {
public:
    KesAudioFormat preferredFormat() const override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return {};
        const QAudioFormat format = device.preferredFormat();
        // Rate and channel count fall back separately: a device reporting 48000 and 0 channels
        // gives 48000 and 2.
        return {format.sampleRate() > 0 ? format.sampleRate() : 44100, format.channelCount() > 0 ? format.channelCount() : 2};
    }

    std::unique_ptr<KesAudioStream> play(const KesAudioFormat &format, KesAudioSource source, double volume) override
    {
        // No device (a headless machine, CI) is silence, not a failure.
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return std::make_unique<KesSilentAudioStream>(volume);
        return std::make_unique<KesQtAudioStream>(device, format, std::move(source), volume);
    }
};

} // namespace

std::shared_ptr<KesAudioOutput> KesAudioOutput::builtIn() { return std::make_shared<KesQtAudioOutput>(); }
