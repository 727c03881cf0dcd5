#pragma once
// Turns the arrow keys of one key gesture (press, hold, release) into one
// growing offset, so the whole gesture is one edit and one undo step. The
// keyboard nudging commands make one per gesture and feed it every Key-down,
// Key-up and Periodic event of it: a press moves one step at once, holding
// moves nothing more for half a second and then one step per event; Shift
// makes the first step 10 and the later ones 5. Times come from the main run
// loop's clock, so tests play a gesture on a manual clock.

#include "editor/KesEditorForward.h"
#include "foundation/KesGeometry3D.h"
#include "platform/core/KesObject.h"

#include <memory>

class KesAction_Keyboard_Accumulator;
using KesAction_Keyboard_AccumulatorPtr = std::shared_ptr<KesAction_Keyboard_Accumulator>;

class KesAction_Keyboard_Accumulator final : public KesObject {
public:
    // How long a held key waits after the first step before it repeats.
    static constexpr double repeatDelay = 0.5;
    // The reference-date time of the distant past: no step was made yet.
    static constexpr double distantPast = -63114076800.0;

    static KesAction_Keyboard_AccumulatorPtr accumulator() { return std::make_shared<KesAction_Keyboard_Accumulator>(); }

    // Records the arrows going down and up and adds the steps due.
    void updateWithEvent(const KesSystemEvent &event);
    bool isArrowPressed() const { return isLeftArrowPressed || isRightArrowPressed || isUpArrowPressed || isDownArrowPressed; }

    QString className() const override { return QStringLiteral("KesAction_Keyboard_Accumulator"); }

    // Scene units, x to the right, y downward.
    KesVector3D offset{0, 0, 0};
    bool isLeftArrowPressed = false;
    bool isRightArrowPressed = false;
    bool isUpArrowPressed = false;
    bool isDownArrowPressed = false;
    bool hasMoved = false;
    double zeroTime = distantPast;
};
