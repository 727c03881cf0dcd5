/*
 * Keeps which arrows are down and adds a step to the running offset for each event that is due
 * one. Key state is updated before the time check, so a release during the wait is still noticed.
 */
#include "commands/transform/KesAction_Keyboard_Accumulator.h"

#include "editor/KesSystemEvent.h"
#include "platform/runloop/KesRunLoop.h"

void KesAction_Keyboard_Accumulator::updateWithEvent(const KesSystemEvent &event)
{
    const std::uint64_t type = event.type();
    if (type == KesSystemEventType_KeyDown || type == KesSystemEventType_KeyUp) {
        const bool down = type == KesSystemEventType_KeyDown;
        switch (event.keyPressed()) {
        case 0xF700: isUpArrowPressed = down; break;
        case 0xF701: isDownArrowPressed = down; break;
        case 0xF702: isLeftArrowPressed = down; break;
        case 0xF703: isRightArrowPressed = down; break;
        default: break;
        }
    }
    // The first event uses up the first step whatever it holds. Another arrow pressed during the
    // wait is recorded but moves nothing until the delay is over.
    const bool firstStep = !hasMoved;
    const double now = KesRunLoop::main().now();
    // The delay follows the first step only: zeroTime is set once.
    if (!firstStep && now - zeroTime < repeatDelay) return;
    if (firstStep) {
        hasMoved = true;
        zeroTime = now;
    }
    // Opposite arrows cancel out, and two neighbouring ones give a diagonal step.
    KesVector3D step{0, 0, 0};
    if (isRightArrowPressed) step.x += 1;
    if (isLeftArrowPressed) step.x -= 1;
    if (isUpArrowPressed) step.y -= 1;
    if (isDownArrowPressed) step.y += 1;
    if (event.isShiftPressed()) {
        // With Shift and the right arrow held from time 0, the first event gives x = 10, one at
        // 0.3 s adds nothing, and one at 0.5 s adds 5 for a total of 15.
        const double factor = firstStep ? 10 : 5;
        step = {step.x * factor, step.y * factor, step.z * factor};
    }
    offset = {offset.x + step.x, offset.y + step.y, offset.z + step.z};
}
