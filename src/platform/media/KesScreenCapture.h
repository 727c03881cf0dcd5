#pragma once
// Films an area of the X screen: the crop rectangle (X screen pixels) is
// read at most 60 times a second on a thread of the capture's own through
// XShm GetImage, the pointer's picture (XFixes) composited at its place, and
// when asked a ring drawn around the pointer while a button is down (X11
// films no clicks). Frames are 32-bit BGRA, premultiplied, little-endian,
// timed on the capture's monotonic clock (now()).
//
// Where no X image can be read (a Wayland session, no X server, the server
// refusing the request) the start is refused with KesScreenCaptureError_Refused;
// a failure while filming reaches the error handler once, and filming stops.

#include "platform/core/KesError.h"

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QString>

#include <functional>
#include <memory>

inline const QString KesScreenCaptureErrorDomain = QStringLiteral("KesScreenCaptureErrorDomain");
enum KesScreenCaptureError : long {
    // The screen cannot be read here (the permission's counterpart).
    KesScreenCaptureError_Refused = -11800,
    KesScreenCaptureError_Failed = -11801,
};

struct KesScreenCaptureFrame {
    QByteArray pixels; // BGRA rows
    int width = 0, height = 0, bytesPerRow = 0;
    double time = 0; // seconds on the capture's clock
};

class KesScreenCapture {
public:
    using FrameHandler = std::function<void(KesScreenCaptureFrame &frame)>;
    using ErrorHandler = std::function<void(const KesError &error)>;

    virtual ~KesScreenCapture();
    // Starts filming; false with the error when it cannot. The handlers run
    // on the capture's thread.
    virtual bool start(const QRect &crop, bool capturesClicks, FrameHandler frames, ErrorHandler errors, KesError *error) = 0;
    // Stops and waits for the thread: no handler runs afterwards.
    virtual void stop() = 0;

    // The X server's (from $DISPLAY).
    static std::unique_ptr<KesScreenCapture> x11();
    // Seconds on the clock frames are timed on.
    static double now();
};
