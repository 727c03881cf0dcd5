#pragma once
// Explicit layer animations: a key path ("opacity" or "path") animated from
// one value to another over a duration, after an optional delay, shaped by a
// cubic timing curve. Times are seconds on the main run loop's clock
// (CurrentMediaTime), so tests move a manual clock instead of waiting. Fill
// modes say what shows outside the active time: backwards shows the start
// value during the delay, forwards the end value afterwards, until the
// animation is removed (on completion, by default).

#include "platform/geometry/CGPath.h"

#include <QtCore/QString>

#include <optional>

namespace ca {

// The present moment of every layer animation.
double CurrentMediaTime();

// A cubic curve from (0, 0) to (1, 1) through two control points.
struct MediaTimingFunction {
    double c1x = 0, c1y = 0, c2x = 1, c2y = 1;
    static MediaTimingFunction linear() { return {0, 0, 1, 1}; }
    static MediaTimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static MediaTimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static MediaTimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The curve's y at the time fraction x (0 … 1).
    double valueAt(double x) const;
    friend bool operator==(const MediaTimingFunction &, const MediaTimingFunction &) = default;
};

enum class FillMode { Removed, Forwards, Backwards, Both };

struct Animation {
    QString keyPath;
    // Opacity animations.
    double fromValue = 0, toValue = 0;
    // Path animations.
    cg::PathRef fromPath, toPath;
    // Absolute start on the clock; 0 means "when added" (plus the delay).
    double beginTime = 0;
    double delay = 0;
    double duration = 0.25;
    FillMode fillMode = FillMode::Removed;
    MediaTimingFunction timingFunction = MediaTimingFunction::linear();
    bool removedOnCompletion = true;

    // The shaped progress (0 … 1) shown at the time, none when the animation
    // shows nothing then (before its start without backwards fill, after its
    // end without forwards fill).
    std::optional<double> progressAt(double now) const;
    bool isFinishedAt(double now) const { return now >= beginTime + duration; }
};

class Layer;
class ShapeLayer;

// Sets the key path's value to the target ("opacity" is the one number key
// path layers have), then adds an animation from the start value to it under
// the key path as key, beginning the delay after now, filling both ways,
// removed on completion.
void AddAnimationForKeyPath(Layer &layer, const QString &keyPath, double from, double to, double delay, double duration,
                            const MediaTimingFunction &timing);
// Sets the shape layer's path, animated from the path shown now (ease-out
// or the given curve) under the key "path".
void AddPathAnimationToValue(ShapeLayer &layer, const cg::PathRef &path, double duration, const MediaTimingFunction &timing);

} // namespace ca
