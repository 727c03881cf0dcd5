#pragma once
// Reads a movie or animated picture back through ffprobe, the tool other
// programs read them with: the first video stream's codec and profile, its
// picture size, the frames it decodes (counted by decoding every one) and
// the container's duration in seconds. Run with an argument list, never a
// shell; ffmpeg decodes single frames. The desktop tests and the exporters' tests share it.

#include <QtCore/QString>
#include <QtGui/QImage>

struct KesTestFFprobe {
    bool ok = false;
    QString message; // what went wrong
    QString codec;   // "h264", "prores", "gif"
    QString profile; // "High", "4444"
    int width = 0, height = 0;
    int frames = 0;
    double duration = 0;
};

KesTestFFprobe kesTestFFprobe(const QString &path);
// Frame `index` of the movie or GIF decoded by ffmpeg into RGBA pixels; a
// null image when it could not be.
QImage kesTestFFmpegFrame(const QString &path, int index);
bool kesTestFFprobeAvailable();
