/*
 * Builds, multiplies, inverts and compares 4×4 transforms held as sixteen named fields. The
 * factories start from a default Transform3D, the identity, and overwrite just the fields they
 * need. Product, determinant and inverse first copy the fields into a local array through toMatrix
 * so that they can work by row and column, and fromMatrix turns the array results back into
 * fields.
 */
#include "platform/geometry/CATransform3D.h"

#include <cmath>

namespace ca {

namespace {
using Matrix = double[4][4];

void toMatrix(const Transform3D &t, Matrix m)
{
    // Row-major order: entry i goes to row i / 4, column i % 4, so v[13], which is m42, lands in
    // m[3][1].
    const double v[16] = {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
                          t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = v[i];
}

Transform3D fromMatrix(const Matrix m)
{
    Transform3D t;
    t.m11 = m[0][0]; t.m12 = m[0][1]; t.m13 = m[0][2]; t.m14 = m[0][3];
    t.m21 = m[1][0]; t.m22 = m[1][1]; t.m23 = m[1][2]; t.m24 = m[1][3];
    t.m31 = m[2][0]; t.m32 = m[2][1]; t.m33 = m[2][2]; t.m34 = m[2][3];
    t.m41 = m[3][0]; t.m42 = m[3][1]; t.m43 = m[3][2]; t.m44 = m[3][3];
    return t;
}
} // namespace

Transform3D Transform3D::makeTranslation(double tx, double ty, double tz)
{
    Transform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

Transform3D Transform3D::makeScale(double sx, double sy, double sz)
{
    Transform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

Transform3D Transform3D::makeRotation(double angle, double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    // The negated test also catches a NaN length; dividing by a zero length would fill the matrix
    // with NaN.
    if (!(length > 0) || !std::isfinite(length)) return identity();
    x /= length;
    y /= length;
    z /= length;
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double k = 1 - c;
    // Row-vector form of the right-handed rotation about the axis.
    Transform3D t;
    // For a quarter turn about z, s = 1, c = 0 and k = 1, so the first row is (0, 1, 0): the x
    // axis lands on the y axis.
    t.m11 = c + k * x * x;     t.m12 = k * x * y + s * z; t.m13 = k * x * z - s * y;
    t.m21 = k * x * y - s * z; t.m22 = c + k * y * y;     t.m23 = k * y * z + s * x;
    t.m31 = k * x * z + s * y; t.m32 = k * y * z - s * x; t.m33 = c + k * z * z;
    return t;
}

Transform3D Transform3D::makeAffineTransform(const cg::AffineTransform &a)
{
    Transform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

bool Transform3D::isAffine() const
{
    // Tests the ten fields that affineTransform() drops, exactly, so a rounding residue in one of
    // them is enough to answer false.
    return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 && m34 == 0 &&
           m43 == 0 && m44 == 1;
}

Transform3D Transform3D::concatenating(const Transform3D &other) const
{
    // The receiver is the left factor: a translation by 10 followed by a scale by 2 gives m41 =
    // 20, while the other order leaves it at 10.
    Matrix a, b, r;
    toMatrix(*this, a);
    toMatrix(other, b);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    return fromMatrix(r);
}

double Transform3D::determinant() const
{
    Matrix m;
    toMatrix(*this, m);
    // Laplace expansion through 2×2 minors of the first two and last two rows.
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    // Each c covers the two columns its partner s leaves out: s0 takes columns 0 and 1, c5 takes 2
    // and 3. makeScale(2, 3, 4) gives s0 = 6 and c5 = 4, hence 24.
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

Transform3D Transform3D::inverted() const
{
    Matrix a;
    toMatrix(*this, a);
    // Gauss–Jordan with partial pivoting on [a | I].
    double inv[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // A largest candidate of zero means no row can supply this column, so the matrix is
        // singular. Nothing in the result marks this case.
        if (a[pivot][col] == 0 || !std::isfinite(a[pivot][col])) return *this;
        if (pivot != col) {
            for (int j = 0; j < 4; ++j) {
                std::swap(a[pivot][j], a[col][j]);
                std::swap(inv[pivot][j], inv[col][j]);
            }
        }
        // Saved first, because the loop overwrites a[col][col] with 1 while later entries still
        // need the old divisor.
        const double p = a[col][col];
        for (int j = 0; j < 4; ++j) {
            a[col][j] /= p;
            inv[col][j] /= p;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // Also saved before the loop clears it. For a translation by 10 the last row has f =
            // 10 in column 0, which leaves −10 in inv[3][0].
            const double f = a[r][col];
            if (f == 0) continue;
            for (int j = 0; j < 4; ++j) {
                a[r][j] -= f * a[col][j];
                inv[r][j] -= f * inv[col][j];
            }
        }
    }
    return fromMatrix(inv);
}

bool operator==(const Transform3D &l, const Transform3D &r)
{
    return l.m11 == r.m11 && l.m12 == r.m12 && l.m13 == r.m13 && l.m14 == r.m14 && l.m21 == r.m21 &&
           l.m22 == r.m22 && l.m23 == r.m23 && l.m24 == r.m24 && l.m31 == r.m31 && l.m32 == r.m32 &&
           l.m33 == r.m33 && l.m34 == r.m34 && l.m41 == r.m41 && l.m42 == r.m42 && l.m43 == r.m43 &&
           l.m44 == r.m44;
}

} // namespace ca
