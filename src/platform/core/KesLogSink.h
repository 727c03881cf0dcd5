#pragma once
// Where the system log's lines go. The built-in sink writes each line to
// standard error; tests install a KesLogCapture (tests/support) to read what
// was logged, and a fuzzing driver installs one that drops every line.
// Installed through KesInstalled<KesLogSink>.

#include "platform/core/KesInstalled.h"

#include <QtCore/QString>
#include <memory>

class KesLogSink {
public:
    virtual ~KesLogSink() = default;
    // One logged text, without a line end. Called from any thread.
    virtual void logText(const QString &text) = 0;

    // Standard error.
    static std::shared_ptr<KesLogSink> builtIn();
};
