#include "platform/media/KesMovieReader.h"
#include "platform/media/KesMovieWriter.h"

#include "KesTestMovieProbe.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdlib>

namespace {

using Format = KesMovieWriter::Format;

// A BGRA frame of one colour (0xRRGGBB) with the last four columns and rows
// in another (bands wide enough for the chroma of 4:2:0 to keep their
// colour), so that the padding, when there is one, must repeat the band's
// colour and not add black.
cv::PixelBufferPtr frameOf(QSize size, unsigned rgb, unsigned edgeRGB)
{
    auto frame = std::make_shared<cv::PixelBuffer>(std::size_t(size.width()), std::size_t(size.height()), std::size_t(size.width()) * 4 + 16);
    frame->lockBaseAddress();
    unsigned char *base = frame->baseAddress();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const unsigned c = x >= size.width() - 4 || y >= size.height() - 4 ? edgeRGB : rgb;
            unsigned char *p = base + std::size_t(y) * frame->bytesPerRow() + std::size_t(x) * 4;
            p[0] = c & 0xff, p[1] = (c >> 8) & 0xff, p[2] = (c >> 16) & 0xff, p[3] = 0xff;
        }
    frame->unlockBaseAddress();
    return frame;
}

// Writes the frames at times 0, 1, 2 … of the time scale.
bool writeMovie(const QString &path, QSize size, Format format, int frames, int timeScale, KesError *error)
{
    const auto writer = KesMovieWriter::movieWriterAtPath(path, size, timeScale, format, error);
    if (!writer) return false;
    for (int i = 0; i < frames; ++i)
        if (!writer->appendFrame(*frameOf(size, i % 2 ? 0x2040ff : 0xff4020, 0x20ff40), i, error)) return false;
    return writer->finish(error);
}

// The colour of a decoded pixel, each channel within the tolerance.
::testing::AssertionResult colourNear(const KesMovieFrame &frame, int x, int y, unsigned rgb, int tolerance = 24)
{
    const auto *p = reinterpret_cast<const unsigned char *>(frame.bytes.constData()) + y * frame.bytesPerRow + x * 4;
    const int channels[3] = {p[2], p[1], p[0]};
    const int expected[3] = {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(channels[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << channels[0] << " " << channels[1] << " " << channels[2];
    return ::testing::AssertionSuccess();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each format as the tools read it back: codec, pixels, colour tags, size,
// frame count and the index at the front.
TEST(MovieWriter, MoviesReadBackAsWritten)
{
    struct Case {
        Format format;
        const char *name;
        QSize size;
        int frames;
        int timeScale;
        const char *codec, *profile, *pixelFormat;
        QSize encoded;
    };
    for (const Case &c : {Case{Format::H264MPEG4, "odd.mp4", {101, 51}, 3, 60, "h264", nullptr, "yuv420p", {102, 52}},
                          // FFmpeg's decoder reads ProRes 4444 out as 12 bits a component.
                          Case{Format::ProRes4444QuickTime, "odd.mov", {101, 51}, 3, 60, "prores", "4444", "yuv444p12le", {101, 51}},
                          Case{Format::H264MPEG4, "even.mp4", {64, 48}, 2, 30, "h264", nullptr, "yuv420p", {64, 48}}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        KesError error;
        ASSERT_TRUE(writeMovie(path, c.size, c.format, c.frames, c.timeScale, &error)) << error.message.toStdString();
        const KesTestMovieProbe probe = KesProbeTestMovie(path);
        ASSERT_TRUE(probe.ok) << probe.message.toStdString();
        EXPECT_EQ(probe.codec, QString::fromUtf8(c.codec));
        if (c.profile) {
            EXPECT_EQ(probe.profile, QString::fromUtf8(c.profile));
        }
        EXPECT_EQ(probe.pixelFormat, QString::fromUtf8(c.pixelFormat));
        EXPECT_EQ(probe.primaries, QStringLiteral("bt709"));
        EXPECT_EQ(probe.transfer, QStringLiteral("bt709"));
        EXPECT_EQ(probe.matrix, QStringLiteral("bt709"));
        EXPECT_EQ(QSize(probe.width, probe.height), c.encoded);
        EXPECT_EQ(probe.frames, c.frames);
        EXPECT_TRUE(probe.indexFirst) << "the 'moov' box before 'mdat'";

        // The pictures: the first frame's colour, its edge colour repeated
        // into the padding, and the second frame after it.
        const auto reader = KesMovieReader::movieReaderWithData(fileBytes(path), QStringLiteral("public.mpeg-4"), &error);
        ASSERT_TRUE(reader) << error.message.toStdString();
        reader->seekToTime(0);
        const std::optional<KesMovieFrame> first = reader->nextFrame(&error);
        ASSERT_TRUE(first) << error.message.toStdString();
        EXPECT_EQ(QSize(first->width, first->height), c.encoded);
        EXPECT_TRUE(colourNear(*first, 10, 10, 0xff4020));
        // The edge bands, the padding included, as the reader converts them.
        EXPECT_TRUE(colourNear(*first, 10, c.size.height() - 1, 0x20ff40));
        EXPECT_TRUE(colourNear(*first, c.encoded.width() - 1, 10, 0x20ff40));
        EXPECT_TRUE(colourNear(*first, c.size.width() - 1, 10, 0x20ff40));
        if (c.encoded.width() != c.size.width()) {
            EXPECT_TRUE(probe.lastColumnRepeated);
        }
        if (c.encoded.height() != c.size.height()) {
            EXPECT_TRUE(probe.lastRowRepeated);
        }
        const std::optional<KesMovieFrame> second = reader->nextFrame(&error);
        ASSERT_TRUE(second);
        EXPECT_TRUE(colourNear(*second, 10, 10, 0x2040ff));
        EXPECT_NEAR(second->time, 1.0 / c.timeScale, 1e-6);
    }
}

// A movie without frames, or of one frame, is still a complete file.
TEST(MovieWriter, MoviesOfNoFramesOrOneComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.mp4"));
    KesError error;
    EXPECT_TRUE(writeMovie(path, {64, 48}, Format::H264MPEG4, 0, 60, &error)) << error.message.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(KesProbeTestMovie(path).frames, 0);

    // One frame lasts as long as a frame: a lone frame of no length would read as none.
    const QString one = dir.filePath(QStringLiteral("one.mp4"));
    EXPECT_TRUE(writeMovie(one, {16, 16}, Format::H264MPEG4, 1, 60, &error)) << error.message.toStdString();
    EXPECT_EQ(KesProbeTestMovie(one).frames, 1);
}

// Failures are errors, never a replaced file or a partial one left behind.
TEST(MovieWriter, FailuresLeaveNoFileBehind)
{
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("taken.mp4")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    struct Case {
        const char *name;
        QString path;
        QSize size;
        QSize frameSize;
        std::int64_t secondTime;
        const char *message;
    };
    const QSize ok(64, 48);
    for (const Case &c : {Case{"an existing file", existing.fileName(), ok, ok, 1, "already exists"},
                          Case{"a folder that does not exist", dir.filePath(QStringLiteral("none/movie.mp4")), ok, ok, 1, "cannot be created"},
                          Case{"no pixels", dir.filePath(QStringLiteral("zero.mp4")), {0, 48}, ok, 1, "cannot be written"},
                          Case{"a frame of another size", dir.filePath(QStringLiteral("size.mp4")), ok, {32, 48}, 1, "not 64 × 48"},
                          Case{"a time that does not grow", dir.filePath(QStringLiteral("time.mp4")), ok, ok, 0, "does not follow"}}) {
        SCOPED_TRACE(c.name);
        KesError error;
        auto writer = KesMovieWriter::movieWriterAtPath(c.path, c.size, 60, Format::H264MPEG4, &error);
        if (writer) {
            EXPECT_TRUE(writer->appendFrame(*frameOf(ok, 0xff0000, 0xff0000), 0, &error)) << error.message.toStdString();
            EXPECT_FALSE(writer->appendFrame(*frameOf(c.frameSize, 0xff0000, 0xff0000), c.secondTime, &error));
            EXPECT_FALSE(writer->isOpen());
            EXPECT_FALSE(writer->finish());
        }
        EXPECT_EQ(error.domain, KesMediaErrorDomain);
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << error.message.toStdString();
        if (c.path == existing.fileName()) EXPECT_EQ(fileBytes(c.path), QByteArray("mine"));
        else EXPECT_FALSE(QFile::exists(c.path));
    }

    // A cancelled movie, or one whose writer goes away unfinished, is removed.
    for (const bool cancel : {true, false}) {
        const QString path = dir.filePath(cancel ? QStringLiteral("cancelled.mov") : QStringLiteral("dropped.mov"));
        auto writer = KesMovieWriter::movieWriterAtPath(path, {16, 16}, 60, Format::ProRes4444QuickTime);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->appendFrame(*frameOf({16, 16}, 0, 0), 0));
        if (cancel) writer->cancel();
        writer.reset();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A name that reads like one of FFmpeg's protocols is still a file in the folder.
TEST(MovieWriter, PathsAreAlwaysPlainFiles)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const char *name : {"concat:a.mp4", "pipe:1.mp4"}) {
        SCOPED_TRACE(name);
        KesError error;
        ASSERT_TRUE(writeMovie(QString::fromUtf8(name), {16, 16}, Format::H264MPEG4, 1, 60, &error)) << error.message.toStdString();
        EXPECT_EQ(KesProbeTestMovie(dir.filePath(QString::fromUtf8(name))).frames, 1);
    }
    QDir::setCurrent(before);
}
