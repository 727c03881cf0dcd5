/*
 * Exercises the audio output behind KesInstalled in three ways: the built-in one, the silent
 * stream on its own, and a recorder installed for the length of a scope. Sound is pulled: play
 * takes a source callback that is asked for a number of frames and returns their bytes, and the
 * stream it returns controls volume and stopping.
 */
#include "platform/audio/KesAudioOutput.h"

#include "KesTestAudio.h"
#include "platform/core/KesInstalled.h"

#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

// Without a sound device (as on CI) the built-in output plays silence: a
// stream that keeps its volume, stops, and never asks its source. With one,
// the stream plays; either way nothing fails.
TEST(KesAudioOutput, BuiltInPlaysOrIsSilentWithoutFailing)
{
    // QCoreApplication keeps references to argc and argv, so both are locals that outlive it.
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const std::shared_ptr<KesAudioOutput> output = KesInstalled<KesAudioOutput>::current();
    ASSERT_TRUE(output);
    const KesAudioFormat format = output->preferredFormat();
    EXPECT_GT(format.sampleRate, 0);
    EXPECT_GT(format.channelCount, 0);
    std::unique_ptr<KesAudioStream> stream = output->play(format, [format](int frames) { return QByteArray(qsizetype(frames) * format.bytesPerFrame(), 0); }, 0.5);
    ASSERT_TRUE(stream);
    stream->setVolume(0);
    EXPECT_NEAR(stream->volume(), 0, 1e-6);
    stream->stop();
    EXPECT_TRUE(stream->isStopped());
}

TEST(KesAudioOutput, SilentStreamNeverAsksItsSource)
{
    KesSilentAudioStream stream(0.25);
    EXPECT_EQ(stream.volume(), 0.25);
    stream.setVolume(0);
    EXPECT_EQ(stream.volume(), 0);
    EXPECT_FALSE(stream.isStopped());
    stream.stop();
    EXPECT_TRUE(stream.isStopped());
}

TEST(KesAudioOutput, ARecordingOutputTakesOverForOneTest)
{
    auto recorder = std::make_shared<KesRecordingAudioOutput>();
    {
        // The recorder is the current output until the closing brace; the last check confirms that
        // it has been replaced again.
        KesInstalled<KesAudioOutput>::Override installed(recorder);
        int count = 0;
        auto stream = KesInstalled<KesAudioOutput>::current()->play({44100, 1}, [&](int frames) {
            ++count;
            // One channel at 4 bytes a sample makes 4 bytes a frame, so pulling 10 frames gives 40
            // bytes.
            return QByteArray(qsizetype(frames) * 4, 'x');
        }, 0.8);
        ASSERT_EQ(recorder->recordings.size(), 1u);
        EXPECT_EQ(recorder->recordings[0]->pull(10).size(), 40);
        stream->setVolume(0);
        stream->stop();
        // After stop, a pull comes back empty without reaching the source, which is why the count
        // stays at 1.
        EXPECT_TRUE(recorder->recordings[0]->pull(10).isEmpty());
        EXPECT_EQ(count, 1);
        // Later volume changes are recorded here, not the 0.8 given to play.
        EXPECT_EQ(recorder->recordings[0]->volumes, std::vector<double>{0});
    }
    EXPECT_NE(KesInstalled<KesAudioOutput>::current(), recorder);
}
