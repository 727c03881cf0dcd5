#pragma once
// The formatter every numeric field shows and reads its value through. Over
// the locale's number reading and writing it adds fixed defaults, a unit
// suffix that stays at the end of the text while the designer types, a
// display multiplier (percent, degrees), clamping into the allowed range
// instead of refusing input, a fallback value instead of an error, and
// arithmetic typed in displayed units. Writing rounds once, to the fraction
// digits plus the multiplier's decimal places, so 0.125 in a percent field
// reads "13%". Without a locale, or unlocalized, it reads and writes as the
// C locale does. Main thread only.

#include "platform/core/KesObject.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <memory>
#include <optional>

class KesNumberFormatter;
using KesNumberFormatterPtr = std::shared_ptr<KesNumberFormatter>;

class KesNumberFormatter : public KesObject {
public:
    KesNumberFormatter();
    ~KesNumberFormatter() override;

    // Made with the receiving class's own defaults first, then the factory's settings.
    template <class F = KesNumberFormatter>
    static std::shared_ptr<F> numberFormatterWithFractions(unsigned fractions)
    {
        auto formatter = std::make_shared<F>();
        formatter->setMaximumFractionDigits(fractions);
        formatter->setMultiplier(1.0);
        return formatter;
    }
    template <class F = KesNumberFormatter>
    static std::shared_ptr<F> numberFormatterWithStaticFractions(unsigned fractions)
    {
        auto formatter = std::make_shared<F>();
        formatter->setMinimumFractionDigits(fractions);
        formatter->setMaximumFractionDigits(fractions);
        formatter->setMultiplier(1.0);
        return formatter;
    }
    // The multiplier is set only when it differs from 1 and can divide.
    template <class F = KesNumberFormatter>
    static std::shared_ptr<F> numberFormatterWithFractions(unsigned fractions, double multiplier, const QString &suffix)
    {
        auto formatter = std::make_shared<F>();
        formatter->setMaximumFractionDigits(fractions);
        formatter->setSuffix(suffix);
        if (usesMultiplier(multiplier)) formatter->setMultiplier(multiplier);
        return formatter;
    }
    static KesNumberFormatterPtr percentFormatter();
    static KesNumberFormatterPtr degreesFormatter();

    // The base defaults: a leading zero, lenient parsing and partial-string
    // validation, the infinity symbols, expressions on. The locale stays.
    virtual void setDefaults();

    // What the locale-aware base keeps. No locale reads and writes like "en_US_POSIX".
    std::optional<double> minimum() const { return m_minimum; }
    void setMinimum(std::optional<double> v) { m_minimum = v; }
    std::optional<double> maximum() const { return m_maximum; }
    void setMaximum(std::optional<double> v) { m_maximum = v; }
    std::optional<double> multiplier() const { return m_multiplier; }
    void setMultiplier(std::optional<double> v) { m_multiplier = v; }
    unsigned minimumIntegerDigits() const { return m_minimumIntegerDigits; }
    void setMinimumIntegerDigits(unsigned v) { m_minimumIntegerDigits = v; }
    unsigned minimumFractionDigits() const { return m_minimumFractionDigits; }
    void setMinimumFractionDigits(unsigned v);
    unsigned maximumFractionDigits() const { return m_maximumFractionDigits; }
    void setMaximumFractionDigits(unsigned v);
    QString positiveSuffix() const { return m_positiveSuffix; }
    void setPositiveSuffix(const QString &v) { m_positiveSuffix = v; }
    QString negativeSuffix() const { return m_negativeSuffix; }
    void setNegativeSuffix(const QString &v) { m_negativeSuffix = v; }
    QString positiveInfinitySymbol() const { return m_positiveInfinitySymbol; }
    void setPositiveInfinitySymbol(const QString &v) { m_positiveInfinitySymbol = v; }
    QString negativeInfinitySymbol() const { return m_negativeInfinitySymbol; }
    void setNegativeInfinitySymbol(const QString &v) { m_negativeInfinitySymbol = v; }
    QString nilSymbol() const { return m_nilSymbol; }
    void setNilSymbol(const QString &v) { m_nilSymbol = v; }
    QString notANumberSymbol() const { return m_notANumberSymbol; }
    void setNotANumberSymbol(const QString &v) { m_notANumberSymbol = v; }
    std::optional<QLocale> locale() const { return m_locale; }
    void setLocale(std::optional<QLocale> locale) { m_locale = std::move(locale); }
    bool isLenient() const { return m_lenient; }
    void setLenient(bool v) { m_lenient = v; }
    bool isPartialStringValidationEnabled() const { return m_partialStringValidation; }
    void setPartialStringValidationEnabled(bool v) { m_partialStringValidation = v; }

    // NO without a locale or with the C locale ("en_US_POSIX"); YES installs the system's.
    bool isLocalized() const;
    void setLocalized(bool localized);
    // The positive suffix, or the negative one when there is no positive one; setting sets both.
    QString suffix() const;
    void setSuffix(const QString &suffix);
    bool allowsExpressions() const { return m_allowsExpressions; }
    void setAllowsExpressions(bool v) { m_allowsExpressions = v; }
    // 0 clamped to the allowed range.
    ns::NumberPtr fallbackNumber() const;

    ns::NumberPtr numberClampedToAllowedRange(const ns::NumberPtr &number) const;
    ns::NumberPtr numberDividedByMultiplier(const ns::NumberPtr &number) const;
    // The number the text reads as (a number, else an expression), outside the range too.
    ns::NumberPtr parseString(const QString &text) const;
    // Never refuses: what does not read gives the fallback number. Always true.
    bool getObjectValue(KesObjectPtr &value, const QString &text, QString *errorDescription = nullptr) const;
    QString stringForObjectValue(const KesObjectPtr &value) const;
    QString formatNumber(const ns::NumberPtr &number) const;

    // The check of every keystroke: false with the text and selection to show instead.
    bool isPartialStringValid(QString &partialString, int &selectionLocation, int &selectionLength,
                              const QString &originalString, int originalLocation, int originalLength,
                              QString *errorDescription = nullptr) const;
    // The suffix moved to (or added at) the end.
    QString validateString(const QString &text) const;
    // The caret kept before the suffix.
    int validateCaretLocation(int location, const QString &text) const;

    QString className() const override { return QStringLiteral("KesNumberFormatter"); }

    static bool usesMultiplier(double multiplier);

protected:
    // The locale's own reading and writing, without range checks.
    ns::NumberPtr baseNumberFromString(const QString &text) const;
    QString baseStringFromNumber(double value) const;

private:
    QLocale effectiveLocale() const;

    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    std::optional<double> m_multiplier;
    unsigned m_minimumIntegerDigits = 0;
    unsigned m_minimumFractionDigits = 0;
    unsigned m_maximumFractionDigits = 0;
    QString m_positiveSuffix;
    QString m_negativeSuffix;
    QString m_positiveInfinitySymbol;
    QString m_negativeInfinitySymbol;
    QString m_nilSymbol;
    QString m_notANumberSymbol = QStringLiteral("NaN");
    std::optional<QLocale> m_locale;
    bool m_lenient = false;
    bool m_partialStringValidation = false;
    bool m_allowsExpressions = false;
};

// Whole percents, shown times 100 with "%".
class KesNumberPercentFormatter : public KesNumberFormatter {
public:
    KesNumberPercentFormatter();
    void setDefaults() override;
    QString className() const override { return QStringLiteral("KesNumberPercentFormatter"); }
};

// Radians shown as degrees with "°", two fraction digits.
class KesNumberDegreesFormatter : public KesNumberFormatter {
public:
    KesNumberDegreesFormatter();
    void setDefaults() override;
    QString className() const override { return QStringLiteral("KesNumberDegreesFormatter"); }
};

// Non-negative seconds with " s", two fraction digits.
class KesNumberSecondsFormatter : public KesNumberFormatter {
public:
    KesNumberSecondsFormatter();
    void setDefaults() override;
    QString className() const override { return QStringLiteral("KesNumberSecondsFormatter"); }
};
