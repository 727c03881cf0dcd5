#pragma once
// A development tool: measures named intervals on the main run loop's clock
// and writes their statistics to the log. Used from one thread at a time.

#include <QtCore/QString>

class WDMStopWatch {
public:
    static void beginMeasuring(const QString &name);
    static bool isMeasuring(const QString &name);
    static void endMeasuring(const QString &name);
    // Spelled as the platform's callers know it.
    static void logLastMesaurements();
    static void logMeasurements();
    // Forgets the durations; measurements in progress stay.
    static void clearMeasurements();
};
