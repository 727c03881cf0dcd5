/*
 * Runs the ffprobe and ffmpeg command line tools as child processes and turns their output into
 * values a test can check. Each call blocks until its tool ends or two minutes pass. Probing
 * parses JSON from standard output, while fetching a frame goes through a temporary PNG file.
 */
#include "KesTestFFprobe.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

bool kesTestFFprobeAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty(); }

KesTestFFprobe kesTestFFprobe(const QString &path)
{
    KesTestFFprobe result;
    QProcess process;
    process.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"), QStringLiteral("-select_streams"),
                                              QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                              QStringLiteral("stream=codec_name,profile,width,height,nb_read_frames:format=duration"),
                                              QStringLiteral("-of"), QStringLiteral("json"), path});
    // A tool that could not be started also makes the wait return false, so a missing ffprobe ends
    // here with the same message.
    if (!process.waitForFinished(120000)) {
        process.kill();
        result.message = QStringLiteral("ffprobe did not finish");
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.message = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    // Output that is not valid JSON parses to an empty object and so ends as a missing video
    // stream.
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    if (streams.isEmpty()) {
        result.message = QStringLiteral("no video stream");
        return result;
    }
    const QJsonObject stream = streams.first().toObject();
    result.codec = stream.value(QStringLiteral("codec_name")).toString();
    result.profile = stream.value(QStringLiteral("profile")).toString();
    result.width = stream.value(QStringLiteral("width")).toInt();
    result.height = stream.value(QStringLiteral("height")).toInt();
    result.frames = stream.value(QStringLiteral("nb_read_frames")).toString().toInt();
    result.duration = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    result.ok = true;
    return result;
}

QImage kesTestFFmpegFrame(const QString &path, int index)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("frame.png"));
    QProcess process;
    // Frames count from 0, so index 3 selects the fourth. The backslash keeps the comma inside
    // eq(), since a bare comma would start another filter.
    process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vf"),
                                             QStringLiteral("select=eq(n\\,%1)").arg(index), QStringLiteral("-frames:v"), QStringLiteral("1"),
                                             QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), picture});
    if (!process.waitForFinished(120000)) {
        process.kill();
        return {};
    }
    // The picture has to be loaded before returning, because the temporary folder is removed along
    // with dir. If no frame matched, there is no file and the image stays null.
    QImage image(picture);
    return image;
}
