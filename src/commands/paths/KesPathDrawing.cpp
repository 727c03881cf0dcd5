/*
 * Turns the modifier keys of an event into magnet flags for path drawing.
 */
#include "commands/paths/KesPathDrawing.h"

#include "editor/KesSystemEvent.h"

// With Shift and Command both held the result is Grid and Limiting, without Guides.
KesMagnetSettings KesPathDrawingPressFlags(const KesSystemEvent &event)
{
    KesMagnetSettings flags = KesMagnetSettings_Grid;
    if (!event.isCommandPressed()) flags |= KesMagnetSettings_Guides;
    if (event.isShiftPressed()) flags |= KesMagnetSettings_Limiting;
    return flags;
}

KesMagnetSettings KesPathDrawingHandleFlags(const KesSystemEvent &event)
{
    return event.isShiftPressed() ? KesMagnetSettings_Limiting : KesMagnetSettings{0};
}
