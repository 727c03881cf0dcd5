/*
 * Stores matrices column by column and finds the null vector of one with a column more than rows.
 * The kernel leaves out each column in turn, copies the others into a reused square scratch matrix
 * and signs its determinant by the column's parity. The determinant eliminates in a copy of its
 * own, so its input stays intact.
 */
#include "ShapeDetection/Utilities/QXMatrix.h"

#include "platform/core/KesAssert.h"

#include <limits>

#define QX_PARAMETER_ASSERT(cond, text) KES_ASSERT_TEXT((cond), text, "Invalid parameter not satisfying: %@", QStringLiteral(text))

QXMatrix QXMatrixCreate(std::size_t cols, std::size_t rows)
{
    QXMatrix matrix;
    matrix.cols = cols;
    matrix.rows = rows;
    // With either dimension 0 no columns are made, yet cols and rows keep the requested numbers.
    if (cols * rows != 0) matrix.elements.assign(cols, std::vector<double>(rows, 0.0));
    return matrix;
}

QXMatrix QXMatrixCopy(const QXMatrix &matrix)
{
    QXMatrix copy = QXMatrixCreate(matrix.cols, matrix.rows);
    if (!QXMatrixIsEmpty(matrix)) copy.elements = matrix.elements;
    return copy;
}

// cols and rows are left as they were, so test for emptiness with QXMatrixIsEmpty, not by the
// shape.
void QXMatrixFree(QXMatrix &matrix) { matrix.elements.clear(); }

bool QXMatrixIsEmpty(const QXMatrix &matrix) { return matrix.elements.empty(); }

double QXMatrixDeterminant(const QXMatrix &matrix)
{
    if (matrix.cols != matrix.rows) return std::numeric_limits<double>::quiet_NaN();
    const std::size_t n = matrix.cols;
    if (n == 0 || QXMatrixIsEmpty(matrix)) return 1;
    QXMatrix m = QXMatrixCopy(matrix);
    auto &M = m.elements;
    double pivot = 1;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // The pivot is the previous step's diagonal element and the divisor below, so a zero has
        // to end the elimination here.
        if (pivot == 0) return 0;
        for (std::size_t j = k + 1; j < n; ++j)
            for (std::size_t i = k + 1; i < n; ++i) M[j][i] = (M[j][i] * M[k][k] - M[j][k] * M[k][i]) / pivot;
        // Stored only after the step, because the step divides by the pivot before it. Columns (2,
        // 1) and (3, 4) give (4 × 2 - 3 × 1) / 1 = 5.
        pivot = M[k][k];
    }
    return M[n - 1][n - 1];
}

bool QXMatrixCollumnCopy(const QXMatrix &source, std::size_t sourceColumn, QXMatrix &destination, std::size_t destinationColumn)
{
    QX_PARAMETER_ASSERT(!QXMatrixIsEmpty(source), "!QXMatrixIsEmpty(src)");
    QX_PARAMETER_ASSERT(!QXMatrixIsEmpty(destination), "!QXMatrixIsEmpty(dst)");
    QX_PARAMETER_ASSERT(destination.rows == destination.cols, "dst.rows == dst.cols");
    QX_PARAMETER_ASSERT(destinationColumn < destination.elements.size(), "dst.elements[dstCol] != NULL");
    QX_PARAMETER_ASSERT(sourceColumn < source.elements.size(), "src.elements[srcCol] != NULL");
    const std::vector<double> &from = source.elements[sourceColumn];
    std::vector<double> &to = destination.elements[destinationColumn];
    // The shorter column sets the count; further rows of a taller destination keep their values.
    for (std::size_t row = 0; row < source.rows && row < to.size(); ++row) to[row] = from[row];
    return true;
}

bool QXMatrixCalculateKernel(const QXMatrix &matrix, double *outKernel)
{
    QX_PARAMETER_ASSERT(outKernel != nullptr, "outKernel");
    if (matrix.cols != matrix.rows + 1 || QXMatrixIsEmpty(matrix)) return false;
    QXMatrix minor = QXMatrixCreate(matrix.rows, matrix.rows);
    for (std::size_t left = 0; left < matrix.cols; ++left) {
        std::size_t column = 0;
        for (std::size_t source = 0; source < matrix.cols; ++source)
            if (source != left) QXMatrixCollumnCopy(matrix, source, minor, column++);
        const double determinant = QXMatrixDeterminant(minor);
        // outKernel needs room for matrix.cols values. For the single row [2 3] it receives 3 and
        // -2, and 2 × 3 + 3 × (-2) = 0.
        outKernel[left] = (left % 2 == 0) ? determinant : -determinant;
    }
    return true;
}
