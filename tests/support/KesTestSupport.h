#pragma once
// Helpers shared by the test suites.

#include "platform/core/KesAssert.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>

// QStrings in failure messages as their text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// Runs the statement and expects it to fail an internal assertion whose
// message (or summary) contains the given text.
#define EXPECT_KES_ASSERTION(statement, text)                                                  \
    do {                                                                                       \
        bool kesFailed = false;                                                                \
        try { statement; } catch (const KesAssertionError &e) {                                \
            kesFailed = true;                                                                  \
            EXPECT_TRUE(e.failure.summary.contains(QString::fromUtf8(text)))                   \
                << e.failure.summary.toStdString();                                            \
        }                                                                                      \
        EXPECT_TRUE(kesFailed) << "no assertion failed";                                       \
    } while (0)

// The message of the internal assertion the run fails; "no failure" when it passes.
inline std::string failureOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const KesAssertionError &error) {
        return error.what();
    }
    return "no failure";
}
