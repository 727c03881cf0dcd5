#include "platform/audio/KesAudioPullDevice.h"

#include <gtest/gtest.h>

#include <vector>

// Reads of any length come out of whole frames asked of the source, in
// order, and the end shows once the source gives nothing.
TEST(KesAudioPullDevice, ServesAnyReadFromWholeFramesUntilTheEnd)
{
    const KesAudioFormat format{8000, 2}; // 8 bytes a frame
    QByteArray sound;
    for (int i = 0; i < 100 * 8; ++i) sound.append(char(i % 251));
    qsizetype given = 0;
    std::vector<int> asked;
    KesAudioPullDevice device(format, [&](int frames) {
        asked.push_back(frames);
        const QByteArray bytes = sound.mid(given, qsizetype(std::min(frames, 7)) * 8); // a source that gives at most 7 frames
        given += bytes.size();
        return bytes;
    });
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QByteArray read;
    for (int length : {5, 13, 64, 1, 300, 1000, 1000}) read.append(device.read(length));
    EXPECT_EQ(read, sound);
    EXPECT_TRUE(device.atEnd());
    EXPECT_TRUE(device.read(10).isEmpty());
    for (int frames : asked) EXPECT_GE(frames, 1);
}
