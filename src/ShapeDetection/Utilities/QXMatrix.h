#pragma once
// The small dense matrix of the ellipse fit: `cols` columns of `rows` values
// each, zero-filled when made. The columns live in a vector, so a matrix
// frees itself; QXMatrixFree only empties one, and QXMatrixIsEmpty tests for
// a matrix without columns (one made with no elements). Misuse (empty or
// mis-shaped matrices, a missing kernel buffer) fails parameter assertions
// with the condition's text.

#include <cstddef>
#include <vector>

struct QXMatrix {
    std::size_t cols = 0;
    std::size_t rows = 0;
    // elements[column][row]; empty when the matrix is.
    std::vector<std::vector<double>> elements;
};

QXMatrix QXMatrixCreate(std::size_t cols, std::size_t rows);
QXMatrix QXMatrixCopy(const QXMatrix &matrix);
void QXMatrixFree(QXMatrix &matrix);
bool QXMatrixIsEmpty(const QXMatrix &matrix);
// NaN unless square. Fraction-free elimination without pivoting: a zero
// leading element gives 0 even where exchanging rows would not.
double QXMatrixDeterminant(const QXMatrix &matrix);
// Copies the source column's `rows` values into the destination column (of a square destination).
bool QXMatrixCollumnCopy(const QXMatrix &source, std::size_t sourceColumn, QXMatrix &destination, std::size_t destinationColumn);
// For cols = rows + 1: outKernel[i] = (-1)^i × the determinant of the matrix
// without column i, one value per column; with independent rows these span
// the null space. NO for any other shape. Asserts "outKernel".
bool QXMatrixCalculateKernel(const QXMatrix &matrix, double *outKernel);
