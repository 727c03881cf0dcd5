#pragma once
// The editor's tools. Their order differs from the layer kinds' order (the
// Bezier tool is 3, the Bezier kind 4), so a tool becomes a kind only through
// KesLayerKindFromTool, which callers ask after KesToolIsCreatingLayers.

#include "model/KesLayerKindTraits.h"

enum KesTool : long {
    KesTool_Select = 0,
    KesTool_Rectangle = 1,
    KesTool_Oval = 2,
    KesTool_Bezier = 3,
    KesTool_Text = 4,
    KesTool_Polygon = 5,
    KesTool_Star = 6,
    KesTool_Scroll = 7,
    KesTool_Scene = 8,
    KesTool_Zoom = 9,
    KesTool_Symbol = 10,
    KesTool_EventTarget = 11,
};

// "Select" … "EventTarget"; "<tool?>" out of range.
QString NSStringFromKesTool(KesTool tool);
bool KesToolIsCreatingLayers(KesTool tool);
bool KesToolIsViewing(KesTool tool);
// The kind the tool creates (tools 1 to 7 and 10); any other tool fails the
// enumeration check.
KesLayerKind KesLayerKindFromTool(KesTool tool);
