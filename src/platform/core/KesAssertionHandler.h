#pragma once
// What a failed assertion does after its report is logged. With no handler
// installed the process aborts; the shared test entry installs a
// KesThrowingAssertionHandler, so that a test checks a failed invariant with
// EXPECT_THROW instead of a death test. A handler that returns does not
// resume the failed operation: the process aborts then too.
// Installed through KesInstalled<KesAssertionHandler>.

#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"

class KesAssertionHandler {
public:
    virtual ~KesAssertionHandler() = default;
    virtual void assertionFailed(const KesAssertionFailure &failure) = 0;
};

// Throws KesAssertionError (for tests).
class KesThrowingAssertionHandler final : public KesAssertionHandler {
public:
    [[noreturn]] void assertionFailed(const KesAssertionFailure &failure) override { throw KesAssertionError(failure); }
};
