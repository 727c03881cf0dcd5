/*
 * Samples a timing function across its duration and draws the values as a framed text plot. print
 * fills a grid of blank strings with one glyph per column and hands it to prettyPrintMatrix, which
 * adds the frame and the axis labels. Every output line begins with "//", so the plot can sit in
 * source code as a comment.
 */
#include "animation/KesTimingFunctionDebugger.h"

#include "platform/core/KesFormat.h"

#include <cmath>

namespace {

constexpr int KesDebuggerRows = 9;
constexpr int KesDebuggerLevels = 132;

QChar glyphForLevel(int levelInRow)
{
    if (levelInRow <= 3) return QLatin1Char('_');
    if (levelInRow <= 9) return QChar(0x2013); // –
    return QChar(0x203E);                       // ‾
}

} // namespace

QString KesTimingFunctionDebugger::print(const KesTimingFunction &function) { return print(function, 1, 0, 0, 1); }

QString KesTimingFunctionDebugger::print(const KesTimingFunction &function, double d, double v0, double v1, double maximum)
{
    const long width = std::max<long>(2, static_cast<long>(std::ceil(18 * d)));
    QStringList matrix = matrixWithWidth(width, KesDebuggerRows);
    for (long i = 0; i < width; ++i) {
        // Steps of 1/17 second make the 18 columns of a one-second plot run from 0 to exactly 1;
        // the clamp holds any later column at d.
        const double t = KesClampTo(i / 17.0, 0, d);
        const double v = function.valueAtTime(t, d, v0, v1);
        const int level = static_cast<int>(KesClampTo(std::round(v / maximum * KesDebuggerLevels), 0, KesDebuggerLevels));
        // Each row covers 15 levels and row 0 is the top. Half the maximum is level 66, which
        // gives row 8 − 4 = 4 and remainder 6: a dash in the middle row.
        matrix[KesDebuggerRows - 1 - level / 15][i] = glyphForLevel(level % 15);
    }
    return prettyPrintMatrix(matrix, d, maximum);
}

QString KesTimingFunctionDebugger::prettyPrintMatrix(const QStringList &matrix, double timeAxis, double valueAxis)
{
    const unsigned long length = matrix.isEmpty() ? 0 : matrix.first().size();
    const QString line = repeat(QString(QChar(0x2500)), length);
    QString text = QStringLiteral("// Value\n");
    text += KesFormat("//  ┌%@┐\n", line);
    for (int k = 0; k < matrix.size(); ++k) {
        QString label = QStringLiteral(" ");
        if (k == 0) label = KesFormat("%g", valueAxis);
        else if (k == matrix.size() - 1) label = QStringLiteral("0");
        text += KesFormat("// %@│%@│\n", label, matrix[k]);
    }
    text += KesFormat("//  └%@┘\n", line);
    // The subtraction is unsigned and would wrap for lengths below 2.
    text += KesFormat("//   0%@%g  Time\n", repeat(QStringLiteral(" "), length >= 2 ? length - 2 : 0), timeAxis);
    return text;
}

QStringList KesTimingFunctionDebugger::matrixWithWidth(unsigned long width, unsigned long height)
{
    QStringList matrix;
    for (unsigned long i = 0; i < height; ++i) matrix << QString(static_cast<qsizetype>(width), QLatin1Char(' '));
    return matrix;
}

QString KesTimingFunctionDebugger::repeat(const QString &string, unsigned long count)
{
    KES_ASSERT(count < 10000, "Too many repetitions: %lu", count);
    return string.repeated(static_cast<qsizetype>(count));
}
