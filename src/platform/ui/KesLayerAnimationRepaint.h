#pragma once
// Keeps a widget painting while its layer tree shows an animation. After
// each paint it asks for the next one a frame later on the run loop's
// clock, the clock the layers' animations run on: a wall-clock timer would
// repaint at times the animations do not know of, and under a manual clock
// at any time at all.

#include <memory>

class KesRunLoopTimer;
class QWidget;

namespace ca {
class Layer;
}

class KesLayerAnimationRepaint {
public:
    KesLayerAnimationRepaint() = default;
    ~KesLayerAnimationRepaint();
    KesLayerAnimationRepaint(const KesLayerAnimationRepaint &) = delete;
    KesLayerAnimationRepaint &operator=(const KesLayerAnimationRepaint &) = delete;

    // Called at the end of `widget`'s paint of `root`: schedules the next
    // frame if none is pending and the tree shows an animation now.
    void afterPaint(QWidget &widget, ca::Layer &root);
    bool isPending() const;

    static constexpr double kFrameInterval = 1.0 / 60;

private:
    std::shared_ptr<KesRunLoopTimer> m_frame;
};
