/*
 * Routes each logged text through the current sink; the built-in one prints it as UTF-8 with a
 * line feed.
 */
#include "platform/core/KesLog.h"

#include "platform/core/KesInstalled.h"
#include "platform/core/KesLogSink.h"

#include <cstdio>

namespace {
class StandardErrorSink final : public KesLogSink {
public:
    void logText(const QString &text) override
    {
        const QByteArray utf8 = text.toUtf8();
        // Passed as an argument, so percent signs in the text stay literal.
        std::fprintf(stderr, "%s\n", utf8.constData());
    }
};
} // namespace

std::shared_ptr<KesLogSink> KesLogSink::builtIn() { return std::make_shared<StandardErrorSink>(); }

void KesLogText(const QString &text) { KesInstalled<KesLogSink>::current()->logText(text); }
