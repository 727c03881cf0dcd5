#pragma once
// What edits and lays out a text field's text: the base of the cells the
// fields check their own against.

#include <QtCore/QString>

class KesTextFieldCell {
public:
    virtual ~KesTextFieldCell();
    virtual QString className() const { return QStringLiteral("NSTextFieldCell"); }
};
