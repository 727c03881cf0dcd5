#pragma once
// The plain enumerations of snapping.

#include <cstdint>

// What a line magnet is and what an iron point may snap to; a line attracts
// a point when the two share a bit.
using KesMagnetLineKind = std::uint64_t;
enum : KesMagnetLineKind {
    KesMagnetLineKind_HorizontalEdge = 1,
    KesMagnetLineKind_VerticalEdge = 2,
    KesMagnetLineKind_HorizontalCenterLine = 4,
    KesMagnetLineKind_VerticalCenterLine = 8,
    KesMagnetLineKind_Center = 16,
    KesMagnetLineKind_Direction = 32,
    KesMagnetLineKind_All = 63,
};

// Availability and reach class of a magnet.
enum KesMagnetStatus : long {
    KesMagnetStatus_Guide = 0,
    KesMagnetStatus_Limiting = 1,
    KesMagnetStatus_Hidden = 2,
    KesMagnetStatus_Grid = 3,
};

// The bits a caller passes with each snapping request.
using KesMagnetSettings = unsigned long;
enum : KesMagnetSettings {
    KesMagnetSettings_Guides = 1,
    KesMagnetSettings_Limiting = 2,
    KesMagnetSettings_Grid = 4,
    KesMagnetSettings_GuidesOnly = 8,
    KesMagnetSettings_NoMeasurementLines = 16,
};

// The model's snap settings: bit 1 snap to guides, bit 2 snap to the pixel grid.
using KesSnapSettings = unsigned long;
enum : KesSnapSettings {
    KesSnapSettings_Guides = 1,
    KesSnapSettings_PixelGrid = 2,
    KesSnapSettings_Default = 3,
};

// Which magnets a caller wants of a scene.
using KesSceneMagnetKind = unsigned long;
enum : KesSceneMagnetKind {
    KesSceneMagnetKind_Edges = 1,
    KesSceneMagnetKind_CenterLines = 2,
};

// Which magnets a caller wants of a layer.
using KesLayerMagnetKind = unsigned long;
enum : KesLayerMagnetKind {
    KesLayerMagnetKind_LeftEdge = 1,
    KesLayerMagnetKind_RightEdge = 2,
    KesLayerMagnetKind_TopEdge = 4,
    KesLayerMagnetKind_BottomEdge = 8,
    KesLayerMagnetKind_CenterLines = 16,
    KesLayerMagnetKind_AnchorPoint = 32,
    KesLayerMagnetKind_RectPoints = 64,
    // Either bit asks for the points of a bezier layer's path.
    KesLayerMagnetKind_PathPoints = 128 | 256,
};
