#pragma once
// Writes small movies for tests: a first frame of one colour, then frames of
// another, at 25 frames per second, with a tone when asked.

#include <QtCore/QByteArray>
#include <QtCore/QString>

struct KesTestMovieOptions {
    int width = 64;        // even: H.264 needs even sizes
    int height = 48;
    double seconds = 2.0;
    const char *container = "mp4"; // "mp4" or "mov"
    unsigned firstRGB = 0xFF0000;
    unsigned restRGB = 0x0000FF;
    int soundSampleRate = 0; // a 440 Hz tone in one channel (AAC) at this rate; 0: no sound
};

// The movie's bytes, or empty bytes (with a message) when it cannot be written.
QByteArray KesMakeTestMovie(const KesTestMovieOptions &options, QString *message = nullptr);
