#pragma once
// Sound out: a role (`KesAudioOutput`, installed through KesInstalled) that
// plays what a source gives, as interleaved 32-bit float frames. The built-in
// output is the machine's default audio device through Qt Multimedia, the
// only user of it in the tree; a machine without one (CI, a headless
// machine) plays silence, which is never an error. Tests install a recording
// output instead.

#include <QtCore/QByteArray>
#include <functional>
#include <memory>

struct KesAudioFormat {
    int sampleRate = 44100;
    int channelCount = 2;
    int bytesPerFrame() const { return channelCount * 4; }
};

// Answers up to the asked number of frames (bytes of whole frames); fewer or
// none at the end of the sound.
using KesAudioSource = std::function<QByteArray(int frameCount)>;

// One sound being played.
class KesAudioStream {
public:
    virtual ~KesAudioStream();
    // 0 (silent) to 1.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
    // Stops for good; the source is not asked again.
    virtual void stop() = 0;
    virtual bool isStopped() const = 0;
};

class KesAudioOutput {
public:
    virtual ~KesAudioOutput();
    // The format streams are best given in.
    virtual KesAudioFormat preferredFormat() const = 0;
    // Starts playing the source at the volume.
    virtual std::unique_ptr<KesAudioStream> play(const KesAudioFormat &format, KesAudioSource source, double volume) = 0;

    // The machine's default device, or silence without one.
    static std::shared_ptr<KesAudioOutput> builtIn();
};

// A stream that plays nothing and never asks its source: the output of a
// machine without sound.
class KesSilentAudioStream final : public KesAudioStream {
public:
    explicit KesSilentAudioStream(double volume) : m_volume(volume) {}
    void setVolume(double volume) override { m_volume = volume; }
    double volume() const override { return m_volume; }
    void stop() override { m_stopped = true; }
    bool isStopped() const override { return m_stopped; }

private:
    double m_volume;
    bool m_stopped = false;
};
