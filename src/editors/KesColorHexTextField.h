#pragma once
// The colour picker's hexadecimal field: a KesTextField whose value is a
// 24-bit RGB number, shown and read through its KesColorHexFormatter
// ("#1A2B3C" upper case, "#fff" read as 0xFFFFFF), which also corrects
// each keystroke ("ff" shows "#FF", "#12G4" shows "#124"). Without such a
// formatter it is a plain field.

#include "controls/text/KesTextField.h"

class KesColorHexFormatter;

class KesColorHexTextField : public KesTextField {
public:
    explicit KesColorHexTextField(QWidget *parent = nullptr);
    ~KesColorHexTextField() override;

    QString stringValue() const override;
    double valueForTypedString(const QString &text) const override;
    bool validatesPartialStrings() const override;
    bool isPartialStringValid(QString &text, int &location, int &length, const QString &original) const override;

private:
    const KesColorHexFormatter *hexFormatter() const;
};
