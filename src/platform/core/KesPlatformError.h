#pragma once
// The error a document shows to the user: a domain, a code and the three
// texts an alert is built from (description, failure reason, recovery
// suggestion), and for a failed read or write of a file, its cause.

#include "platform/core/KesFileFailure.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

struct KesPlatformError {
    QString domain;
    std::int64_t code = 0;
    QString localizedDescription;
    QString localizedFailureReason;
    QString localizedRecoverySuggestion;
    KesFileFailureCause cause = KesFileFailureCause::Other;
};
using KesPlatformErrorPtr = std::shared_ptr<const KesPlatformError>;
