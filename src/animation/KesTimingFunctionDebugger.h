#pragma once
// Prints a timing function's curve as a small text plot, for a developer
// tuning curves.

#include "animation/KesTimingFunction.h"

#include <QtCore/QStringList>

class KesTimingFunctionDebugger {
public:
    static QString print(const KesTimingFunction &function);
    static QString print(const KesTimingFunction &function, double duration, double v0, double v1, double maximum);
    // timeAxis is the width of the plot's time axis, valueAxis the height of its value axis.
    static QString prettyPrintMatrix(const QStringList &matrix, double timeAxis, double valueAxis);
    static QStringList matrixWithWidth(unsigned long width, unsigned long height);
    static QString repeat(const QString &string, unsigned long count);
};
