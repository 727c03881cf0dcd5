#pragma once
// The formatter of the colour picker's hexadecimal field: a 24-bit RGB value
// (0xRRGGBB, an unsigned number) shown as "#" and six digits, upper or lower
// case. Reading never fails: one leading "#" is dropped, short texts are
// expanded (one digit six times, a pair three times, three digits each
// doubled, four or five padded with "0"), and the hexadecimal number at the
// start is scanned (0 when there is none). While the designer types, the
// text is kept to "#" and at most six hexadecimal digits in the formatter's
// case, with the caret never before the "#". Main thread only.

#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <optional>

class KesColorHexFormatter;
using KesColorHexFormatterPtr = std::shared_ptr<KesColorHexFormatter>;

class KesColorHexFormatter : public KesObject {
public:
    KesColorHexFormatter() : KesColorHexFormatter(false) {}
    explicit KesColorHexFormatter(bool uppercase) : m_isUppercase(uppercase) {}

    bool isUppercase() const { return m_isUppercase; }
    void setIsUppercase(bool uppercase) { m_isUppercase = uppercase; }

    // Nothing for anything but a number; a number is clamped to 0 … 0xFFFFFF.
    std::optional<QString> stringForObjectValue(const KesObjectPtr &value) const;
    // Always true, with an unsigned number; the error description is left as it was.
    bool getObjectValue(KesObjectPtr &value, const QString &text, QString *errorDescription = nullptr) const;
    // False with the corrected text and selection in the in-out arguments.
    bool isPartialStringValid(QString &partialString, int &selectionLocation, int &selectionLength,
                              const QString &originalString, int originalLocation, int originalLength,
                              QString *errorDescription = nullptr) const;
    // The digits without a leading "#", expanded to six where the text is shorter.
    static QString stringByExpandingToFullLength(const QString &text);

    // Made with a new lower-case formatter.
    static QString stringFromHex(std::uint32_t hex);
    // Parsed with a new formatter; 0 when nothing reads.
    static std::uint32_t hexFromString(const QString &text);

    QString className() const override { return QStringLiteral("KesColorHexFormatter"); }

private:
    bool m_isUppercase;
};
