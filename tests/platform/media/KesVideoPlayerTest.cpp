#include "platform/media/KesVideoPlayer.h"

#include "KesTestMovie.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {
void expectColour(const cg::ImagePtr &image, QColor expected)
{
    ASSERT_TRUE(image);
    const QColor c = image->qImage().pixelColor(int(image->width() / 2), int(image->height() / 2));
    EXPECT_NEAR(c.red(), expected.red(), 16);
    EXPECT_NEAR(c.green(), expected.green(), 16);
    EXPECT_NEAR(c.blue(), expected.blue(), 16);
}
} // namespace

TEST(KesVideoPlayer, DurationAndFrames)
{
    for (const char *container : {"mp4", "mov"}) {
        SCOPED_TRACE(container);
        KesTestMovieOptions options;
        options.container = container;
        QString message;
        const QByteArray movie = KesMakeTestMovie(options, &message);
        ASSERT_FALSE(movie.isEmpty()) << message.toStdString();

        KesError error;
        const auto player = KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4"), &error);
        ASSERT_TRUE(player) << error.message.toStdString();
        EXPECT_NEAR(player->duration(), 2.0, 1e-3);
        const cg::ImagePtr first = player->copyCGImageAtTime(0, &error);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->width(), 64u);
        EXPECT_EQ(first->height(), 48u);
        expectColour(first, QColor(255, 0, 0));
        // The second frame starts at 0.04 s; 0.039 s still shows the first.
        expectColour(player->copyCGImageAtTime(0.039), QColor(255, 0, 0));
        expectColour(player->copyCGImageAtTime(1.0), QColor(0, 0, 255));
        // Asking again after a later time answers the first frame again.
        expectColour(player->copyCGImageAtTime(0), QColor(255, 0, 0));
    }
}

TEST(KesVideoPlayer, RefusesBytesThatAreNoMovie)
{
    KesError error;
    EXPECT_FALSE(KesVideoPlayer::videoPlayerWithData(QByteArray(), QString(), &error));
    EXPECT_EQ(error.domain, KesMediaErrorDomain);
    EXPECT_FALSE(KesVideoPlayer::videoPlayerWithData(QByteArray(4000, 'x'), QStringLiteral("public.mpeg-4"), &error));
    QByteArray movie = KesMakeTestMovie({});
    movie.truncate(movie.size() / 3);
    const auto player = KesVideoPlayer::videoPlayerWithData(movie, QString(), &error);
    if (player) {
        player->copyCGImageAtTime(0, &error); // may or may not find a frame, but must not crash
    }
}

// Each operation is bounded: with no time at all, opening gives up with an
// error instead of reading on.
TEST(KesVideoPlayer, OpeningIsBoundedInTime)
{
    const QByteArray movie = KesMakeTestMovie({});
    ASSERT_FALSE(movie.isEmpty());
    KesError error;
    EXPECT_FALSE(KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4"), 0.0, &error));
    EXPECT_EQ(error.domain, KesMediaErrorDomain);
    EXPECT_EQ(error.message.toStdString(), "The movie takes too long to read.");
    EXPECT_TRUE(KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4"), KesVideoPlayer::defaultTimeLimit, &error));
}
