#pragma once
// The plain text cell the name field and the centred cell build on: what a
// field checks its cell's class against when it wakes up.

#include <QtCore/QString>

class KesPlainTextFieldCell {
public:
    virtual ~KesPlainTextFieldCell() = default;
    virtual QString className() const { return QStringLiteral("NSTextFieldCell"); }
};
