/*
 * Translates between timing functions and the tags of the editor's items, and writes the titles
 * and the spring's tooltip. One method reads a function's tag by its dynamic type, another makes a
 * function from a tag, and a third finds the title. All three spell out the same numbering, so a
 * new or moved preset has to be changed in each of them and in lastPresetTag.
 */
#include "editors/core/KesTimingFunctionPresets.h"

#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"

namespace {

// A dynamic cast also accepts subclasses of T, so the order in which the caller tests kinds can
// decide the tag.
template <typename T> bool kesIs(const KesTimingFunctionPtr &function) { return dynamic_cast<const T *>(function.get()) != nullptr; }

} // namespace

long KesTimingFunctionPresets::tagForTimingFunction(const KesTimingFunctionPtr &function)
{
    // Has to come first: a null function matches none of the kinds below and would end in the
    // assertion, which asks the function for its description.
    if (!function) return 0;
    if (kesIs<KesTimingFunction_Jump>(function)) return 1;
    if (kesIs<KesTimingFunction_Linear>(function)) return 2;
    if (kesIs<KesTimingFunction_EaseIn>(function)) return 3;
    if (kesIs<KesTimingFunction_EaseOut>(function)) return 4;
    if (kesIs<KesTimingFunction_EaseInEaseOut>(function)) return 5;
    if (kesIs<KesTimingFunction_Natural>(function)) return 6;
    // A custom curve with a non-empty label gives 0, while a missing or an empty label gives 8.
    if (const auto *custom = dynamic_cast<const KesTimingFunction_Custom *>(function.get()))
        return custom->label() && !custom->label()->isEmpty() ? 0 : 8;
    if (kesIs<KesTimingFunction_Spring>(function)) return 7;
    KES_ASSERT(false, "This timing function doesn’t have a button: %@", function->description());
    return 0;
}

KesTimingFunctionPtr KesTimingFunctionPresets::timingFunctionForTag(long tag, const KesTimingFunctionPtr &current, double duration)
{
    switch (tag) {
    case 0: return nullptr;
    case 1: return KesTimingFunction_Jump::timingFunction();
    case 2: return KesTimingFunction_Linear::timingFunction();
    case 3: return KesTimingFunction_EaseIn::timingFunction();
    case 4: return KesTimingFunction_EaseOut::timingFunction();
    case 5: return KesTimingFunction_EaseInEaseOut::timingFunction();
    case 6: return KesTimingFunction_Natural::timingFunction();
    // A segment of 2 seconds gets a spring with a period of 0.5.
    case 7: return KesTimingFunction_Spring::timingFunctionWithPeriod(duration * springPeriodFraction);
    case 8:
        // The cast of a null current function gives null too, so having no function leads to the
        // fixed starting points below. When the cast succeeds, the new custom curve begins with
        // the shape of the current one.
        if (const auto *curve = dynamic_cast<const KesTimingFunction_SimpleCurve *>(current.get())) {
            const KesTimingCurvePoints &p = curve->curvePoints();
            return KesTimingFunction_Custom::timingFunctionWithControlPoint1({p.p1x, p.p1y}, {p.p2x, p.p2y});
        }
        return KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.375, 0.125}, {0.5, 0.75});
    default: break;
    }
    KES_ASSERT(false, "This button doesn’t represent a timing function: %ld", tag);
    return nullptr;
}

QString KesTimingFunctionPresets::titleForTag(long tag)
{
    // The tag is the index, so the empty first entry holds the place of tag 0 and keeps "Jump" at
    // 1.
    static const char *const titles[] = {"", "Jump", "Linear", "Ease In", "Ease Out", "Ease In-Out", "Natural", "Spring", "Custom"};
    KES_ASSERT(tag >= 0 && tag <= lastPresetTag, "This button doesn’t represent a timing function: %ld", tag);
    return QString::fromUtf8(titles[tag]);
}

QString KesTimingFunctionPresets::springToolTip(const KesTimingFunction_Spring *spring, double duration, const std::function<QString(double)> &format)
{
    if (!spring) return QString();
    // The figures come from the record resolved for this duration, so the same spring can show
    // other values on a segment of another length.
    const KesSpring record = spring->springForDuration(duration);
    // Keeps each number and the word "seconds" together when the tooltip wraps.
    const QChar noBreak(0x00A0);
    QStringList lines;
    lines << QStringLiteral("Properties for duration of %1%2seconds and oscillation period of %3%2seconds:")
                 .arg(format(record.duration), noBreak, format(record.damped.period));
    // The blank second line sets the sentence apart from the four properties.
    lines << QString();
    lines << QStringLiteral("Damping: %1").arg(format(record.physical.damping));
    lines << QStringLiteral("Stiffness: %1").arg(format(record.physical.stiffness));
    lines << QStringLiteral("Mass: %1").arg(format(record.physical.mass));
    lines << QStringLiteral("Damping ratio: %1").arg(format(record.physical.dampingRatio));
    return lines.join(QLatin1Char('\n'));
}
