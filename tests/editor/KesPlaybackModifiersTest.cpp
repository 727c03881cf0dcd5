#include "editor/KesPlaybackModifiers.h"

#include "animation/KesPlayback.h"
#include "platform/ui/KesInputState.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesPlatformEvent.h"

#include <gtest/gtest.h>

namespace {

struct Editor : KesPlaybackDelegate {
    bool playing = false;
    KesTime timeForPlayback(KesPlayback *) override { return 0; }
    bool isPlayingForPlayback(KesPlayback *) override { return playing; }
    bool isRecordingForPlayback(KesPlayback *) override { return false; }
    KesTimeInterval animationTimeIntervalForPlayback(KesPlayback *) override { return {0, 1}; }
    bool shouldLoopPlayback(KesPlayback *) override { return false; }
    void playbackWantsToChangeTime(KesPlayback *, KesTime) override {}
    void playbackWantsToChangeIsPlaying(KesPlayback *, bool p) override { playing = p; }
    void playbackWantsToChangeIsRecording(KesPlayback *, bool) override {}
};

struct PlaybackModifiers : ::testing::Test {
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    std::shared_ptr<KesPlayback> playback = KesPlayback::playbackWithDelegate(editor);
    const KesInstalled<KesInputStateSource>::Override installedInput{input};
    void SetUp() override
    {
        playback->scheduler = [](double, std::function<void()>) {};
        // A clock that stands still: the editor here keeps its time at 0, so
        // any time passing between the start and its first tick would be a
        // time the playback never sees assigned.
        playback->clock = std::make_shared<KesManualTimeSource>(1000);
        KesPlaybackReadCurrentModifiers(*playback);
    }
};

} // namespace

// The keys are read when playing starts, not when the queries are installed.
TEST_F(PlaybackModifiers, PlayingReadsTheKeysHeldWhenItStarts)
{
    struct Case { std::uint64_t flags; bool looping, slow; };
    const Case cases[] = {
        {0, false, false},
        {KesPlatformModifierFlag_Option, true, false},
        {KesPlatformModifierFlag_Shift, false, true},
        {KesPlatformModifierFlag_Option | KesPlatformModifierFlag_Shift, true, true},
        {KesPlatformModifierFlag_Command | KesPlatformModifierFlag_Control, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        playback->setIsPlaying(false);
        input->setModifierFlags(c.flags);
        playback->setIsPlaying(true);
        EXPECT_EQ(playback->isLooping, c.looping);
        EXPECT_EQ(playback->isSlow, c.slow);
    }
}
