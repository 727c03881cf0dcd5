#pragma once
// The failure of a Sketch import: a kind and the message. Every parser and
// conversion of the import reports through one; the first ends the import.
// Making one writes "Info: %@" with the message to the system log.

#include "platform/core/KesObject.h"
#include "sketch/SketchForward.h"

enum SketchErrorKind : long {
    SketchErrorKind_InvalidJSON = 0,     // a file or the pasteboard data is not JSON
    SketchErrorKind_MissingFile = 1,     // a file of the archive cannot be read (or the archive itself)
    SketchErrorKind_Format = 2,          // a record does not have the form its parser expects
    SketchErrorKind_TooOld = 3,          // compatibilityVersion below 96
    SketchErrorKind_TooNew = 4,          // compatibilityVersion above 99
    SketchErrorKind_NoSketchTool = 5,    // the command-line renderer is not found (always, on this system)
    SketchErrorKind_SketchToolFailed = 6,
};

class SketchError final : public KesObject {
public:
    static SketchErrorPtr errorWithKind(long kind, const QString &info);
    SketchError(long kind, QString info) : m_kind(kind), m_info(std::move(info)) {}

    long kind() const { return m_kind; }
    const QString &info() const { return m_info; }

    QString className() const override { return QStringLiteral("SketchError"); }
    QString description() const override { return m_info; }

private:
    long m_kind;
    QString m_info;
};
