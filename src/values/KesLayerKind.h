#pragma once
// What a layer is: the kind the document model gives each of its layers. It sits here,
// below the geometry and the styles, because both ask a layer for it.

enum KesLayerKind : long {
    KesLayerKind_Rectangle = 0,
    KesLayerKind_Oval = 1,
    KesLayerKind_Star = 2,
    KesLayerKind_Polygon = 3,
    KesLayerKind_Bezier = 4,
    KesLayerKind_Text = 5,
    KesLayerKind_Group = 6,
    KesLayerKind_Scroll = 7,
    KesLayerKind_Root = 8,
    KesLayerKind_Symbol = 9,
};
