#pragma once
// The error a document shows to the user: a domain, a code and the three
// texts an alert is built from (description, failure reason, recovery
// suggestion).

#include <QtCore/QString>
#include <cstdint>
#include <memory>

struct KesPlatformError {
    QString domain;
    std::int64_t code = 0;
    QString localizedDescription;
    QString localizedFailureReason;
    QString localizedRecoverySuggestion;
};
using KesPlatformErrorPtr = std::shared_ptr<const KesPlatformError>;
