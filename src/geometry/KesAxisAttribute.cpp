/*
 * Translates between pairs of axis and attribute and the layer attribute names, in both
 * directions. One constant table is the source for everything: the forward lookup indexes it
 * directly, while the reverse lookups use a hash and two sets built from it on first use and then
 * kept.
 */
#include "geometry/KesAxisAttribute.h"

#include "platform/core/KesAssert.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace {

struct Names {
    const char *name, *x, *y;
};

// The row index is the numeric value of the attribute, so the rows must stay in the order of the
// enum. Row 0 has no layer names, which is why the loops below start at 1. For example,
// "topMargin" stands in row 6 as the Y name, so it maps back to LeadingMargin and axis Y.
const Names kNames[9] = {
    {"NoAttribute", nullptr, nullptr},       {"LeadingPosition", "left", "top"},
    {"TrailingPosition", "right", "bottom"}, {"RelativePosition", "leftRelative", "topRelative"},
    {"Dimension", "width", "height"},        {"RelativeDimension", "widthRelative", "heightRelative"},
    {"LeadingMargin", "leftMargin", "topMargin"}, {"TrailingMargin", "rightMargin", "bottomMargin"},
    {"Anchor", "anchorX", "anchorY"},
};

const QHash<QString, KesAxisAttribute> &attributeTable()
{
    static const QHash<QString, KesAxisAttribute> table = [] {
        QHash<QString, KesAxisAttribute> t;
        for (long i = 1; i <= 8; ++i) {
            t.insert(QString::fromLatin1(kNames[i].x), static_cast<KesAxisAttribute>(i));
            t.insert(QString::fromLatin1(kNames[i].y), static_cast<KesAxisAttribute>(i));
        }
        return t;
    }();
    return table;
}

const QSet<QString> &axisNames(KesAxis axis)
{
    static const QSet<QString> xNames = [] {
        QSet<QString> s;
        for (long i = 1; i <= 8; ++i) s.insert(QString::fromLatin1(kNames[i].x));
        return s;
    }();
    static const QSet<QString> yNames = [] {
        QSet<QString> s;
        for (long i = 1; i <= 8; ++i) s.insert(QString::fromLatin1(kNames[i].y));
        return s;
    }();
    // Any axis other than X gets the Y names; the callers here pass only X or Y.
    return axis == KesAxis_X ? xNames : yNames;
}

} // namespace

QString NSStringFromKesAxis(KesAxis axis)
{
    switch (axis) {
    case KesAxis_None: return QStringLiteral("no axis");
    case KesAxis_X: return QStringLiteral("axis X");
    case KesAxis_Y: return QStringLiteral("axis Y");
    }
    return QStringLiteral("<axis?>");
}

QString NSStringFromKesAxisAttribute(KesAxisAttribute attribute)
{
    // The range check must come before the indexing, since an enum variable can hold a value
    // outside the table's nine rows.
    if (attribute < 0 || attribute > 8) return QStringLiteral("<attribute?>");
    return QString::fromLatin1(kNames[attribute].name);
}

KesNameOfAttribute KesLayerAttributeFromAxisAttribute(KesAxisAttribute attribute, KesAxis axis)
{
    if (attribute <= KesAxisAttribute_NoAttribute || attribute > KesAxisAttribute_Anchor)
        KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
    if (axis == KesAxis_None || axis < 0) KES_FAIL_ENUM("axis", "KesAxis", axis);
    if (axis == KesAxis_X) return QString::fromLatin1(kNames[attribute].x);
    if (axis == KesAxis_Y) return QString::fromLatin1(kNames[attribute].y);
    // Reached for an axis beyond Y; the null string tells the caller that there is no name.
    return QString();
}

KesAxisAttribute KesAxisAttributeFromLayerAttribute(const KesNameOfAttribute &name)
{
    // Both names of an attribute lead to the same value: "width" and "height" both give Dimension.
    // KesAxisFromLayerAttribute recovers the axis that is lost here.
    return attributeTable().value(name, KesAxisAttribute_NoAttribute);
}

KesAxis KesAxisFromLayerAttribute(const KesNameOfAttribute &name)
{
    if (axisNames(KesAxis_X).contains(name)) return KesAxis_X;
    if (axisNames(KesAxis_Y).contains(name)) return KesAxis_Y;
    return KesAxis_None;
}
