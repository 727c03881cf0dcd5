/*
 * Exercises KesMovieReader on movies that KesMakeTestMovie builds in memory, so no media files are
 * needed. The picture is red in the first frame and blue in those sampled later, which lets a
 * colour tell whether the right frame came back. Three ways of reading are covered: a picture for
 * a given time, frames in sequence after a seek, and sound drained in chunks after startAudio. The
 * rest checks that bad data and an exhausted time limit end in an error, and that pixel conversion
 * is complete at awkward widths.
 */
#include "platform/media/KesMovieReader.h"

#include "KesTestMovie.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {
void expectColour(const cg::ImagePtr &image, QColor expected)
{
    // A failed assertion leaves just this helper, and the calling test goes on. It still keeps a
    // null image from being dereferenced here.
    ASSERT_TRUE(image);
    const QColor c = image->qImage().pixelColor(int(image->width() / 2), int(image->height() / 2));
    // Lossy coding and colour conversion shift the values a little, hence the tolerance.
    EXPECT_NEAR(c.red(), expected.red(), 16);
    EXPECT_NEAR(c.green(), expected.green(), 16);
    EXPECT_NEAR(c.blue(), expected.blue(), 16);
}
} // namespace

TEST(KesMovieReader, DurationAndFrames)
{
    for (const char *container : {"mp4", "mov"}) {
        SCOPED_TRACE(container);
        KesTestMovieOptions options;
        options.container = container;
        QString message;
        const QByteArray movie = KesMakeTestMovie(options, &message);
        ASSERT_FALSE(movie.isEmpty()) << message.toStdString();

        KesError error;
        // The type passed stays MPEG-4 for the mov container too, so a type that does not match
        // the container must not stop the movie from opening.
        const auto reader = KesMovieReader::movieReaderWithData(movie, QStringLiteral("public.mpeg-4"), &error);
        ASSERT_TRUE(reader) << error.message.toStdString();
        EXPECT_NEAR(reader->duration(), 2.0, 1e-3);
        const cg::ImagePtr first = reader->copyCGImageAtTime(0, &error);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->width(), 64u);
        EXPECT_EQ(first->height(), 48u);
        expectColour(first, QColor(255, 0, 0));
        // The second frame starts at 0.04 s; 0.039 s still shows the first.
        expectColour(reader->copyCGImageAtTime(0.039), QColor(255, 0, 0));
        expectColour(reader->copyCGImageAtTime(1.0), QColor(0, 0, 255));
        // Asking again after a later time answers the first frame again.
        expectColour(reader->copyCGImageAtTime(0), QColor(255, 0, 0));
    }
}

TEST(KesMovieReader, RefusesBytesThatAreNoMovie)
{
    KesError error;
    // Neither the empty data nor the filler bytes may yield a reader, even when a plausible type
    // comes with them.
    EXPECT_FALSE(KesMovieReader::movieReaderWithData(QByteArray(), QString(), &error));
    EXPECT_EQ(error.domain, KesMediaErrorDomain);
    EXPECT_FALSE(KesMovieReader::movieReaderWithData(QByteArray(4000, 'x'), QStringLiteral("public.mpeg-4"), &error));
    QByteArray movie = KesMakeTestMovie({});
    // Keeps the first third of a valid movie. Opening may succeed or fail on it; both outcomes are
    // accepted, so the result is not asserted.
    movie.truncate(movie.size() / 3);
    const auto reader = KesMovieReader::movieReaderWithData(movie, QString(), &error);
    if (reader) {
        reader->copyCGImageAtTime(0, &error); // may or may not find a frame, but must not crash
    }
}

// Each operation is bounded: with no time at all, opening gives up with an
// error instead of reading on.
TEST(KesMovieReader, OpeningIsBoundedInTime)
{
    const QByteArray movie = KesMakeTestMovie({});
    ASSERT_FALSE(movie.isEmpty());
    KesError error;
    EXPECT_FALSE(KesMovieReader::movieReaderWithData(movie, QStringLiteral("public.mpeg-4"), 0.0, &error));
    EXPECT_EQ(error.domain, KesMediaErrorDomain);
    // The wording itself is compared, so changing the message means changing this line.
    EXPECT_EQ(error.message.toStdString(), "The movie takes too long to read.");
    // The same bytes open under the default limit, which shows that the refusal above came from
    // the time limit and not from the data.
    EXPECT_TRUE(KesMovieReader::movieReaderWithData(movie, QStringLiteral("public.mpeg-4"), KesMovieReader::defaultTimeLimit, &error));
}

TEST(KesMovieReader, FramesForwardFromASeekInBlueGreenRedAlpha)
{
    const QByteArray movie = KesMakeTestMovie({});
    ASSERT_FALSE(movie.isEmpty());
    const auto reader = KesMovieReader::movieReaderWithData(movie, QStringLiteral("public.mpeg-4"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->pixelSize(), QSize(64, 48));
    // The middle pixel's bytes: blue, green, red, alpha.
    const auto middle = [](const KesMovieFrame &frame) {
        // Steps by bytesPerRow for rows and 4 bytes for pixels: at 64 × 48 that is 24 × 256 + 32 ×
        // 4 = 6272.
        const auto *p = reinterpret_cast<const unsigned char *>(frame.bytes.constData()) + (frame.height / 2) * frame.bytesPerRow + (frame.width / 2) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    struct Case {
        const char *name;
        double seek;
        double firstTime;
        bool firstRed;
    };
    // A seek picks the frame that is showing at that time, and the frame reports its own start:
    // 0.039 gives 0, and 1.0 is exactly the start of frame 25 (25 × 0.04). A time before the start
    // is taken as the start. That case comes after the seek to one second, so the reader must also
    // be able to go back.
    for (const Case &c : {Case{"start", 0, 0, true}, Case{"inside the first frame", 0.039, 0, true}, Case{"one second", 1.0, 1.0, false},
                          Case{"before the start", -1, 0, true}}) {
        SCOPED_TRACE(c.name);
        reader->seekToTime(c.seek);
        const std::optional<KesMovieFrame> first = reader->nextFrame();
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->time, c.firstTime, 1e-6);
        EXPECT_EQ(first->width, 64);
        EXPECT_EQ(first->bytesPerRow, 256);
        EXPECT_EQ(first->bytes.size(), 256 * 48);
        const std::array<int, 4> bgra = middle(*first);
        EXPECT_NEAR(bgra[0], c.firstRed ? 0 : 255, 16);
        EXPECT_NEAR(bgra[2], c.firstRed ? 255 : 0, 16);
        EXPECT_EQ(bgra[3], 255);
        const std::optional<KesMovieFrame> second = reader->nextFrame();
        ASSERT_TRUE(second);
        EXPECT_NEAR(second->time, c.firstTime + 0.04, 1e-6);
        // Just the first frame is red, so the one that follows is blue in all four cases, even
        // after a seek to the start.
        EXPECT_NEAR(middle(*second)[0], 255, 16);
    }
    // The last frame starts at 1.96 s; nothing follows it.
    reader->seekToTime(5);
    const std::optional<KesMovieFrame> last = reader->nextFrame();
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->time, 1.96, 1e-6);
    KesError error;
    // Running out of frames is reported like a failure: no frame, and an error in the media
    // domain.
    EXPECT_FALSE(reader->nextFrame(&error));
    EXPECT_EQ(error.domain, KesMediaErrorDomain);
}

TEST(KesMovieReader, SoundInTheOutputsFormatAndSpeed)
{
    KesTestMovieOptions options;
    options.soundSampleRate = 48000;
    QString message;
    const QByteArray movie = KesMakeTestMovie(options, &message);
    ASSERT_FALSE(movie.isEmpty()) << message.toStdString();
    const auto reader = KesMovieReader::movieReaderWithData(movie, QStringLiteral("public.mpeg-4"));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->hasAudio());
    struct Case {
        const char *name;
        double start, speed;
        double seconds; // of output at 44.1 kHz
    };
    // The output lasts (2 - start) / speed seconds: 2, 2 / 2 = 1 and 2 - 1.5 = 0.5. The cases
    // share one reader, so startAudio must work again after the sound has been read to its end.
    for (const Case &c : {Case{"whole, normal speed", 0, 1, 2}, Case{"twice as fast", 0, 2, 1}, Case{"from 1.5 s", 1.5, 1, 0.5}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reader->startAudio(c.start, 44100, 2, c.speed));
        QByteArray all;
        // An empty chunk is the signal that the sound is over.
        for (QByteArray chunk; !(chunk = reader->readAudio(4096)).isEmpty();) all.append(chunk);
        // One output frame is two interleaved 4-byte floats, 8 bytes.
        const qsizetype frames = all.size() / 8;
        EXPECT_NEAR(double(frames) / 44100, c.seconds, 0.05);
        const auto *samples = reinterpret_cast<const float *>(all.constData());
        float loudest = 0;
        for (qsizetype i = 0; i < frames; ++i) {
            EXPECT_EQ(samples[2 * i], samples[2 * i + 1]); // one channel, spread over two
            loudest = std::max(loudest, std::abs(samples[2 * i]));
        }
        // A tone of amplitude 0.5, give or take what lossy coding rings.
        EXPECT_GT(loudest, 0.4);
        EXPECT_LT(loudest, 0.75);
        // Reading on after the end keeps giving nothing; it does not start over.
        EXPECT_TRUE(reader->readAudio(4096).isEmpty());
    }

    const auto silent = KesMovieReader::movieReaderWithData(KesMakeTestMovie({}), QString());
    ASSERT_TRUE(silent);
    // The default options make a movie without sound. Starting must then fail, and reading after
    // the failed start must come back empty.
    EXPECT_FALSE(silent->hasAudio());
    KesError error;
    EXPECT_FALSE(silent->startAudio(0, 44100, 2, 1, &error));
    EXPECT_TRUE(silent->readAudio(100).isEmpty());
}

// Every column of a decoded frame carries the picture, whatever the width:
// the conversion to blue, green, red and alpha must not leave the last
// columns of widths that are no multiple of 8, 16 or 32 unwritten (black).
TEST(KesMovieReader, EveryColumnIsConvertedAtAnyWidth)
{
    for (const int width : {2, 18, 50, 66, 98, 102, 106, 126, 130, 250}) {
        SCOPED_TRACE(width);
        KesTestMovieOptions options;
        options.width = width;
        options.height = 16;
        // Two frames of 0.04 s are enough, since just the first, red one is examined.
        options.seconds = 0.08;
        QString message;
        const QByteArray movie = KesMakeTestMovie(options, &message);
        ASSERT_FALSE(movie.isEmpty()) << message.toStdString();
        const auto reader = KesMovieReader::movieReaderWithData(movie, QStringLiteral("public.mpeg-4"));
        ASSERT_TRUE(reader);
        reader->seekToTime(0);
        const std::optional<KesMovieFrame> frame = reader->nextFrame();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->width, width);
        // Rows must be packed without padding, even where the width is no round number.
        ASSERT_EQ(frame->bytesPerRow, width * 4);
        for (const int row : {0, 8, 15}) {
            const auto *line = reinterpret_cast<const unsigned char *>(frame->bytes.constData()) + std::size_t(row) * frame->bytesPerRow;
            for (int x = 0; x < width; ++x) {
                const unsigned char *p = line + std::size_t(x) * 4;
                // In a red picture a column left unwritten would have red near 0 and fail here.
                // The assertion ends the whole test at the first bad column, so later widths are
                // not tried.
                ASSERT_NEAR(p[2], 255, 24) << "column " << x << " of row " << row << " is " << int(p[2]) << " " << int(p[1]) << " " << int(p[0]);
                ASSERT_NEAR(p[0], 0, 24) << "column " << x << " of row " << row;
                ASSERT_EQ(p[3], 255) << "column " << x << " of row " << row;
            }
        }
    }
}
