#pragma once
// The platform's 4×4 transform m11 … m44 applied to row vectors (x, y, z, 1):
// x' = x·m11 + y·m21 + z·m31 + m41, … w = x·m14 + y·m24 + z·m34 + m44, and the
// point is (x'/w, y'/w, z'/w). The rows (m11, m12, m13) … are the images of
// the axes, (m41, m42, m43) the translation. concatenating(b) applies the
// receiver first, then b; translatedBy, scaledBy and rotatedBy put the new
// step before the receiver. A positive rotation about z turns x towards y,
// the same sign as the affine rotation.

#include "platform/geometry/CGAffineTransform.h"

namespace ca {

struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static constexpr Transform3D identity() { return Transform3D(); }
    static Transform3D makeTranslation(double tx, double ty, double tz);
    static Transform3D makeScale(double sx, double sy, double sz);
    // Angle in radians about the axis (x, y, z); a zero axis gives the identity.
    static Transform3D makeRotation(double angle, double x, double y, double z);
    static Transform3D makeAffineTransform(const cg::AffineTransform &t);

    bool isIdentity() const { return *this == identity(); }
    // Exactly representable as an affine transform of the plane.
    bool isAffine() const;
    cg::AffineTransform affineTransform() const { return cg::AffineTransform(m11, m12, m21, m22, m41, m42); }

    Transform3D concatenating(const Transform3D &b) const;
    Transform3D translatedBy(double tx, double ty, double tz) const { return makeTranslation(tx, ty, tz).concatenating(*this); }
    Transform3D scaledBy(double sx, double sy, double sz) const { return makeScale(sx, sy, sz).concatenating(*this); }
    Transform3D rotatedBy(double angle, double x, double y, double z) const
    {
        return makeRotation(angle, x, y, z).concatenating(*this);
    }
    // The inverse; a singular transform is returned unchanged, as the platform does.
    Transform3D inverted() const;
    double determinant() const;

    friend bool operator==(const Transform3D &l, const Transform3D &r);
};

} // namespace ca
