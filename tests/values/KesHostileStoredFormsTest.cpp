// Stored forms written by an attacker: movie bytes that name other streams
// (a manifest, a playlist, a concatenation list), servers that never answer,
// numbers at and beyond the range, trees deeper than a document can hold.
// Each must be refused with an error or decode, quickly, without any request
// to the network and without opening a file.

#include "KesTestIdentifiers.h"
#include "KesTestMovie.h"
#include "KesTestSupport.h"
#include "KesValuesTestSupport.h"

#include "foundation/KesJSONDecoder.h"
#include "language/LLNode.h"
#include "values/KesColor.h"
#include "values/KesImageResource.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

enum class Outcome { Refused, Decoded };

struct Row {
    const char *name;
    QByteArray text;
    Outcome expected;
};

// An image resource holding the bytes as a movie.
QByteArray movieResource(const QByteArray &bytes)
{
    return "{\"#c\":\"KesImageResource\",\"#r\":\"id0\",\"UTI\":\"public.mpeg-4\",\"data\":{\"#c\":\"NSData\",\"data\":\"" + bytes.toBase64() +
           "\"},\"scale\":1.0,\"pixelSize_width\":64.0,\"pixelSize_height\":48.0}";
}

QByteArray dashManifest(const QByteArray &url)
{
    return "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" mediaPresentationDuration=\"PT2S\" "
           "minBufferTime=\"PT1S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\"><Period><AdaptationSet mimeType=\"video/mp4\">"
           "<Representation id=\"1\" bandwidth=\"1000\" codecs=\"avc1.42c00a\" width=\"64\" height=\"48\"><BaseURL>" +
           url + "</BaseURL></Representation></AdaptationSet></Period></MPD>\n";
}

QByteArray hlsPlaylist(const QByteArray &url)
{
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + url + "\n#EXT-X-ENDLIST\n";
}

QByteArray colour(const char *hue, const char *brightness)
{
    return QByteArray("{\"#c\":\"KesColor\",\"colorSpace\":\"sRGB\",\"hue\":") + hue + ",\"saturation\":1.0,\"brightness\":" + brightness +
           ",\"alpha\":1.0}";
}

// A stored expression tree of the given height (a chain of negations).
QByteArray expression(int height)
{
    QByteArray text = R"({"#c":"LLNode","nodeTag":10,"value":1,"subnodes":[]})";
    for (int i = 1; i < height; ++i) text = R"({"#c":"LLNode","nodeTag":35,"subnodes":[)" + text + "]}";
    return text;
}

struct Result {
    bool finished = false;
    KesObjectPtr object;
    KesError error;
};

// Decodes on a thread of its own, so that a decoder that hangs fails the
// test (after a guard far beyond any decoding time) instead of hanging it.
Result decodeBounded(const QByteArray &text)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        Result result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, text] {
        KesTestIdentifiers ids;
        KesError error;
        KesObjectPtr object;
        // Objects with an identifier are stored under one of their own; values inline.
        if (text.contains("\"#r\"")) {
            const auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs({text}, &ids, &error);
            object = objects && objects->count() ? objects->objectAtIndex(0) : nullptr;
        } else {
            object = KesJSONDecoder::objectFromJSONData(text, &error, &ids);
        }
        std::lock_guard lock(shared->mutex);
        shared->result.object = object;
        shared->result.error = error;
        shared->result.finished = true;
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, std::chrono::seconds(30), [&] { return shared->result.finished; });
    return shared->result;
}

// Whether a process holds the FIFO open for reading (a writer's
// non-blocking open fails with ENXIO when none does).
bool fifoHasReader(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace

TEST(KesHostileStoredForms, AreRefusedOrDecodedWithoutReachingOut)
{
    KesRegisterValuesClasses();
    KesRegisterLanguageClasses();
    // A server that accepts connections and never answers; any connection counts as a request.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QByteArray server = "http://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/movie.mp4";
    // A pipe named like the movie the lists refer to: opening it would block.
    QTemporaryDir dir;
    const QString movieFile = dir.filePath(QStringLiteral("movie.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(movieFile).constData(), 0600), 0);
    const QByteArray fileURL = QUrl::fromLocalFile(movieFile).toEncoded();
    // Concatenation lists name their files relative to the working folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QString message;
    const QByteArray movie = KesMakeTestMovie({}, &message);
    ASSERT_FALSE(movie.isEmpty()) << message.toStdString();

    const Row rows[] = {
        {"DASH manifest naming a silent loopback server", movieResource(dashManifest(server)), Outcome::Refused},
        {"DASH manifest naming a local file", movieResource(dashManifest(fileURL)), Outcome::Refused},
        {"HLS playlist naming a silent loopback server", movieResource(hlsPlaylist(server)), Outcome::Refused},
        {"HLS playlist naming a local file", movieResource(hlsPlaylist(fileURL)), Outcome::Refused},
        {"ffconcat list naming a file beside", movieResource("ffconcat version 1.0\nfile movie.mp4\nfile '" + QFile::encodeName(movieFile) + "'\n"), Outcome::Refused},
        {"a real movie", movieResource(movie), Outcome::Decoded},
        {"colour at the number range", colour("3.4028234663852886e38", "-3.4028234663852886e38"), Outcome::Decoded},
        {"colour beyond the number range", colour("1.7976931348623157e308", "-1.7976931348623157e308"), Outcome::Refused},
        {"expression of 300 levels", expression(300), Outcome::Refused},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto start = std::chrono::steady_clock::now();
        const Result result = decodeBounded(row.text);
        ASSERT_TRUE(result.finished) << "decoding hangs";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        if (row.expected == Outcome::Refused) {
            EXPECT_FALSE(result.object);
            EXPECT_FALSE(result.error.message.isEmpty());
        } else {
            EXPECT_TRUE(result.object) << result.error.message.toStdString();
        }
        bool timedOut = false;
        EXPECT_FALSE(silent.waitForNewConnection(0, &timedOut)) << "a request reached the server";
        EXPECT_FALSE(fifoHasReader(movieFile)) << "a file was opened";
    }
    QDir::setCurrent(previous);
}
