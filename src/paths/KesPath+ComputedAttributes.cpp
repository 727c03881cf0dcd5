/*
 * Reads and writes the corner radius and the x and y coordinates of many points as single values.
 * Reading folds the points' values into one multivalue; writing parses the dictionary once, then
 * sends the points through updatingPoints, where radius, x and y are applied in turn, each to the
 * result of the step before. Whether the path is being edited decides which points take part and
 * whether x and y are available at all.
 */
#include "paths/KesPath.h"

#include "platform/core/NSScalars.h"

namespace {

const QString RadiusProperty = QStringLiteral("radius");
const QString XProperty = QStringLiteral("x");
const QString YProperty = QStringLiteral("y");

// The inspector's values arrive as numbers and are taken in single precision.
std::optional<double> floatValueOf(const ns::Dictionary &attributes, const QString &name)
{
    // A missing key or a value that is no number counts as not given. Going through float rounds
    // the value, so 0.1 is stored as about 0.1000000015.
    const auto number = kes_cast<ns::Number>(attributes.objectForKey(name));
    if (!number) return std::nullopt;
    return double(float(number->doubleValue()));
}

// Each selected part of the point moved onto the absolute coordinate on one axis.
KesPathPointPtr placingSelectedParts(const KesPathPointPtr &point, double value, bool isX)
{
    const std::uint64_t s = point->selection();
    KesPoint2D position = point->position();
    KesVector2D entering = point->enteringHandle();
    KesVector2D exiting = point->exitingHandle();
    // This refers into position, so the centre must be moved before the handles are measured from
    // it. For a point at x 10 with an exiting handle of 5 and a value of 20, selecting the handle
    // alone makes it 10, selecting the centre alone leaves it 5 and so ends at 25, and selecting
    // both makes it 0.
    double &coordinate = isX ? position.x : position.y;
    if (s & KesPathPointSelection_Center) coordinate = value;
    if (s & KesPathPointSelection_Entering) (isX ? entering.x : entering.y) = value - coordinate;
    if (s & KesPathPointSelection_Exiting) (isX ? exiting.x : exiting.y) = value - coordinate;
    return point->replacingPosition(position, entering, exiting);
}

} // namespace

std::vector<QString> KesPath::computedAttributes() { return {KesPathComputedAttributeCorner, KesPathComputedAttributeX, KesPathComputedAttributeY}; }

KesMultivaluePtr KesPath::computedAttributeValueForName(const QString &name) const
{
    if (name == KesPathComputedAttributeCorner) return computedPointAttributeValueForName(name, RadiusProperty);
    if (name == KesPathComputedAttributeX) return computedPointAttributeValueForName(name, XProperty);
    if (name == KesPathComputedAttributeY) return computedPointAttributeValueForName(name, YProperty);
    return nullptr;
}

KesMultivaluePtr KesPath::computedPointAttributeValueForName(const QString &name, const QString &propertyName) const
{
    (void)propertyName;
    if (name == KesPathComputedAttributeCorner) {
        KesMultivaluePtr value = KesMultivalue::multivalueWithNSNumber();
        // Outside editing no point is looked at and the multivalue goes back as created, whereas x
        // and y answer null.
        if (!m_isEdited) return value;
        for (const KesPathContourPtr &c : m_contours)
            for (const KesPathPointPtr &p : c->points())
                if (p->selection() != 0) value = value->combinedWithValue(ns::Number::numberWithDouble(p->radius()));
        return value;
    }
    const bool isX = name == KesPathComputedAttributeX;
    if (!isX && name != KesPathComputedAttributeY) return nullptr;
    if (!m_isEdited) return nullptr;
    KesMultivaluePtr value = KesMultivalue::multivalueWithNSNumber();
    for (const KesPathContourPtr &c : m_contours)
        for (const KesPathPointPtr &p : c->points()) value = value->combinedWithMultivalue(isX ? p->valueOfAttributeX() : p->valueOfAttributeY());
    return value;
}

KesPathPtr KesPath::changingComputedAttributes(const ns::Dictionary &attributes) const
{
    const std::optional<double> corner = floatValueOf(attributes, KesPathComputedAttributeCorner);
    const std::optional<double> x = m_isEdited ? floatValueOf(attributes, KesPathComputedAttributeX) : std::nullopt;
    const std::optional<double> y = m_isEdited ? floatValueOf(attributes, KesPathComputedAttributeY) : std::nullopt;
    if (!corner && !x && !y) return selfPath();
    return updatingPoints([&](const KesPathPointPtr &original) {
        KesPathPointPtr point = original;
        // Without editing the selection is not consulted and the radius goes to every point; while
        // editing it goes to the points with some part selected.
        if (corner && (!m_isEdited || point->selection() != 0)) point = point->replacingRadius(*corner);
        if (x) point = placingSelectedParts(point, *x, true);
        if (y) point = placingSelectedParts(point, *y, false);
        return point;
    });
}
