#pragma once
// Reads back what a movie file holds, as a checking tool would report it:
// container, codec and profile, pixel format, colour tags, picture size and
// the number of frames decoded, and whether the index ('moov') comes before
// the media ('mdat'), and whether the first picture's last column and row
// repeat the ones before them.

#include <QtCore/QString>

struct KesTestMovieProbe {
    bool ok = false;
    QString message;   // why it could not be read
    QString container; // the demuxer's name, "mov,mp4,m4a,3gp,3g2,mj2"
    QString codec;     // "h264", "prores"
    QString profile;   // "High", "4444"
    QString pixelFormat;
    QString primaries, transfer, matrix; // "bt709"
    int width = 0, height = 0;
    int frames = 0;
    bool indexFirst = false;
    // In the first picture as decoded (before any conversion to RGB): the
    // last column's and last row's samples (luma and chroma) equal those
    // of the column and row before them.
    bool lastColumnRepeated = false, lastRowRepeated = false;
};

KesTestMovieProbe KesProbeTestMovie(const QString &path);
