#pragma once
// Where a transition cable attaches to a scene: a point on one side of the
// scene's frame. The routing asks for as many ports per side as connections
// attach there and gets them spread evenly along the edge, never on a
// corner; the cable handle copies its two ports to view space (same scene,
// side and frame, position converted) before it builds the cable's arc
// path, which reads the port's position, outward unit vector and whether a
// cable leaves it horizontally. The y axis grows downwards, so Top is the
// edge of smallest y and its outward vector is (0, −1).

#include "foundation/KesGeometry2D.h"

#include <QtCore/QString>

#include <cstddef>
#include <vector>

enum KesCablePortSide : long {
    KesCablePortSide_Left = 0,
    KesCablePortSide_Right = 1,
    KesCablePortSide_Top = 2,
    KesCablePortSide_Bottom = 3,
    // A routing connection's side before one is chosen; a port never has it.
    KesCablePortSide_Undecided = 4,
};

class KesCablePort {
public:
    KesCablePort(std::size_t sceneIndex, KesPoint2D position, KesCablePortSide side, cg::Rect rect);
    static KesCablePort portWithScene(std::size_t sceneIndex, KesPoint2D position, KesCablePortSide side, cg::Rect rect)
    {
        return KesCablePort(sceneIndex, position, side, rect);
    }
    // count ports along the side of the frame at the fractions i / (count + 1),
    // i = 1 … count: Left and Right from the top down, Top and Bottom from
    // left to right. The Undecided side is an internal error.
    static std::vector<KesCablePort> arrayWithPortsAtSide(KesCablePortSide side, std::size_t sceneIndex, cg::Rect rect, std::size_t count);

    // The scene's position in the model's scenes (the imaginary target of an
    // event being added has the index after the last scene).
    std::size_t sceneIndex() const { return m_sceneIndex; }
    // Model space, or view space for the cable handle's copies.
    KesPoint2D position() const { return m_position; }
    KesCablePortSide side() const { return m_side; }
    // The scene's model-space frame, carried unchanged into view-space copies.
    cg::Rect rect() const { return m_rect; }
    // A cable leaves the port horizontally (Left and Right).
    bool isHorizontal() const { return m_side == KesCablePortSide_Left || m_side == KesCablePortSide_Right; }
    // The side's outward unit vector.
    KesVector2D unitVector() const;
    // The same port at another position (the cable handle's view-space copy).
    KesCablePort portWithPosition(KesPoint2D position) const { return KesCablePort(m_sceneIndex, position, m_side, m_rect); }
    // "Port %d %@": the scene index and the position.
    QString description() const;

private:
    std::size_t m_sceneIndex;
    KesPoint2D m_position;
    KesCablePortSide m_side;
    cg::Rect m_rect;
};

// The side seen from the other scene: Left and Right swap, Top and Bottom
// swap, Undecided stays.
KesCablePortSide KesCablePortSideMirrored(KesCablePortSide side);
