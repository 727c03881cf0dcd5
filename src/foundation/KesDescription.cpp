/*
 * Builds readable text for objects, component lists and transforms. The methods for one object or
 * for components alone go through describe, which picks a form by the object's class and passes
 * nested lists to descriptionOfObjects. That method asks the elements for their own description,
 * so it just joins or indents text the elements have made. Line splitting is shared by the tree
 * drawing and indentString.
 */
#include "foundation/KesDescription.h"

#include "foundation/KesTransformHelpers.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CATransform3D.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <cmath>
#include <limits>

namespace {

// The platform's lines: any line separator ends one.
QStringList linesOf(const QString &text)
{
    // The pair \r\n stands first in the pattern so that it counts as one break; otherwise "a\r\nb"
    // would give an empty line in between.
    static const QRegularExpression separators(QStringLiteral("\r\n|[\n\r\u2028\u2029\u0085]"));
    return text.split(separators);
}

QString describeElement(const KesObjectPtr &object) { return object ? object->description() : QStringLiteral("nil"); }

// The platform's byte-count formatter in decimal style (1 kB = 1000 bytes).
QString byteCount(qint64 bytes)
{
    // The unit is chosen before rounding: 1536 bytes give "2 KB", 2345678 give "2.3 MB" and 999600
    // give "1000 KB".
    if (bytes == 0) return QStringLiteral("Zero KB");
    if (bytes == 1) return QStringLiteral("1 byte");
    if (bytes < 1000) return KesFormat("%ld bytes", static_cast<long>(bytes));
    if (bytes < 1000 * 1000) return KesFormat("%.0f KB", bytes / 1e3);
    if (bytes < 1000LL * 1000 * 1000) return KesFormat("%.1f MB", bytes / 1e6);
    return KesFormat("%.2f GB", bytes / 1e9);
}

} // namespace

QString KesDescription::describe(const KesObject *object, const std::vector<KesObjectPtr> *components, bool multiline)
{
    if (!object && !components) return QStringLiteral("nil");
    if (object) {
        // From here to the array case the value is the whole description, and any components
        // passed along are ignored.
        if (ns::isNull(object)) return QStringLiteral("NSNull");
        if (const auto *text = dynamic_cast<const ns::String *>(object)) return text->text();
        if (const auto *number = dynamic_cast<const ns::Number *>(object)) {
            if (number->isBoolean()) return number->boolValue() ? QStringLiteral("YES") : QStringLiteral("NO");
            return KesFormat("%g", number->doubleValue());
        }
        if (const auto *data = dynamic_cast<const ns::Data *>(object)) return byteCount(data->length());
        if (const auto *array = dynamic_cast<const ns::Array *>(object)) {
            if (multiline) return KesFormat("%lu objects %@", static_cast<unsigned long>(array->count()), descriptionOfObjects(array->objects(), true));
            return KesFormat("[%@]", descriptionOfObjects(array->objects(), false));
        }
        QString out = object->className() + KesFormat(":%p ", static_cast<const void *>(object));
        if (components) {
            const QString list = descriptionOfObjects(*components, multiline);
            out += multiline ? list : KesFormat("(%@)", list);
        }
        return out;
    }
    // Components cannot be null here, because the first line has already returned when both are
    // missing.
    const QString list = descriptionOfObjects(*components, multiline);
    return multiline ? list : KesFormat("{%@}", list);
}

QString KesDescription::descriptionOfObject(const KesObject *object, const std::vector<KesObjectPtr> &components, bool multiline)
{
    return describe(object, &components, multiline);
}

QString KesDescription::descriptionOfObject(const KesObject *object) { return describe(object, nullptr, false); }

QString KesDescription::descriptionOfComponents(const std::vector<KesObjectPtr> &components) { return describe(nullptr, &components, false); }

QString KesDescription::descriptionOfObjects(const std::vector<KesObjectPtr> &objects, bool multiline)
{
    if (objects.empty()) return QString();
    QString out;
    if (!multiline) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (i > 0) out += QLatin1Char(',');
            out += describeElement(objects[i]);
        }
        return out;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const bool last = i + 1 == objects.size();
        const QStringList lines = linesOf(describeElement(objects[i]));
        // Splitting keeps empty parts, so even an empty description gives one line and first() is
        // valid.
        QString text = lines.first();
        // The prefix is three columns wide, like the branch mark. A branch with others below it
        // carries the vertical bar on through its further lines; the last one has blanks there.
        for (qsizetype l = 1; l < lines.size(); ++l) text += QLatin1Char('\n') + (last ? QStringLiteral("   ") : QStringLiteral(" \u2502 ")) + lines[l];
        out += KesFormat("\n %@\u2574%@", last ? QStringLiteral("\u2514") : QStringLiteral("\u251c"), text);
    }
    return out;
}

QString KesDescription::indentString(const QString &text)
{
    QString out;
    // Empty lines are kept: "a\n" becomes two lines, the second holding just the indent.
    for (const QString &line : linesOf(text)) out += KesFormat("   %@\n", line);
    return out;
}

QString KesDescription::descriptionOfTransform3D(const ca::Transform3D &t)
{
    KesRotation3D rotation{0, 0, 0};
    KesDouble scale = 1;
    KesCATransform3DDecompose(t, &rotation, &scale);
    // A perspective transform holds -1 / distance in m34, so -0.002 gives 500. A zero means no
    // perspective and is shown as an infinite distance.
    const double camera = t.m34 == 0 ? std::numeric_limits<double>::infinity() : -1 / t.m34;
    const std::vector<KesObjectPtr> components = {
        ns::String::string(KesFormat("translation: {%g, %g, %g}", t.m41, t.m42, t.m43)),
        ns::String::string(KesFormat("rotation: {%g\u00b0, %g\u00b0, %g\u00b0}", rotation.x, rotation.y, rotation.z)),
        ns::String::string(KesFormat("scale: %g\u00d7", scale)),
        ns::String::string(KesFormat("camera: %g", camera)),
    };
    return QStringLiteral("CATransform3D") + descriptionOfObjects(components, true);
}
