/*
 * Sums up the axis layouts of a selection into fixed answers: one attribute name per number field
 * and one tri-state per pin or dimension. The constructor does all the work by running small
 * accessors over the X and Y lists through two shared static helpers, and it keeps no reference to
 * the layouts. A later change to the selection therefore needs a new configuration. The titles and
 * the percentage and sign tests are then looked up from the attribute names alone.
 */
#include "geometry/KesResizingConfiguration.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

KesAxis KesResizingToggleGetAxis(KesResizingToggle toggle)
{
    switch (toggle) {
    case KesResizingToggle_Left:
    case KesResizingToggle_Right:
    case KesResizingToggle_Width: return KesAxis_X;
    case KesResizingToggle_Top:
    case KesResizingToggle_Bottom:
    case KesResizingToggle_Height: return KesAxis_Y;
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return KesAxis_None;
}

bool KesResizingToggleIsLeading(KesResizingToggle t) { return t == KesResizingToggle_Left || t == KesResizingToggle_Top; }
bool KesResizingToggleIsDimension(KesResizingToggle t) { return t == KesResizingToggle_Width || t == KesResizingToggle_Height; }
bool KesResizingToggleIsTrailing(KesResizingToggle t) { return t == KesResizingToggle_Right || t == KesResizingToggle_Bottom; }

namespace {

// A point layout has no second attribute; its second field edits the dimension.
KesAxisAttribute secondFieldAttribute(const KesAxisLayout &layout)
{
    const KesAxisAttribute a = layout.fundamentalAttribute2();
    return a == KesAxisAttribute_NoAttribute ? KesAxisAttribute_Dimension : a;
}

const QHash<QString, QString> &titles()
{
    // Plain, relative and margin attributes share a title, so "left", "leftRelative" and
    // "leftMargin" all read "Left". The title alone cannot tell them apart; isAttributePercentual
    // picks out the relative ones.
    static const QHash<QString, QString> table = {
        {"left", "Left"},         {"top", "Top"},           {"right", "Right"},         {"bottom", "Bottom"},
        {"leftRelative", "Left"}, {"topRelative", "Top"},   {"width", "Width"},         {"height", "Height"},
        {"widthRelative", "Width"}, {"heightRelative", "Height"}, {"leftMargin", "Left"}, {"topMargin", "Top"},
        {"rightMargin", "Right"}, {"bottomMargin", "Bottom"},
    };
    return table;
}

} // namespace

KesResizingConfigurationPtr KesResizingConfiguration::configurationForLayoutsX(const Layouts &layoutsX, const Layouts &layoutsY)
{
    return std::make_shared<KesResizingConfiguration>(layoutsX, layoutsY);
}

KesResizingConfiguration::KesResizingConfiguration(const Layouts &x, const Layouts &y)
{
    const auto first = [](const KesAxisLayout &l) { return l.fundamentalAttribute1(); };
    m_attributeX1 = attributeFromAxisLayouts(x, first);
    // Both second fields go through secondFieldAttribute, so a selection mixing point layouts with
    // layouts whose second attribute is the dimension still agrees on one name.
    m_attributeX2 = attributeFromAxisLayouts(x, secondFieldAttribute);
    m_attributeY1 = attributeFromAxisLayouts(y, first);
    m_attributeY2 = attributeFromAxisLayouts(y, secondFieldAttribute);
    const auto leading = [](const KesAxisLayout &l) { return l.isLeadingFlexible(); };
    const auto trailing = [](const KesAxisLayout &l) { return l.isTrailingFlexible(); };
    const auto dimension = [](const KesAxisLayout &l) { return l.isDimensionFlexible(); };
    m_isLeftFlexible = flexibilityFromAxisLayouts(x, leading);
    m_isRightFlexible = flexibilityFromAxisLayouts(x, trailing);
    m_isWidthFlexible = flexibilityFromAxisLayouts(x, dimension);
    m_isTopFlexible = flexibilityFromAxisLayouts(y, leading);
    m_isBottomFlexible = flexibilityFromAxisLayouts(y, trailing);
    m_isHeightFlexible = flexibilityFromAxisLayouts(y, dimension);
}

KesNameOfAttribute KesResizingConfiguration::attributeFromAxisLayouts(const Layouts &layouts,
                                                                      const std::function<KesAxisAttribute(const KesAxisLayout &)> &accessor)
{
    // The default name is null, which is what hasConsistentX1 and its siblings test for. An empty
    // list and a disagreement look the same to them.
    if (layouts.empty()) return KesNameOfAttribute();
    // The first layout sets the answer and one different answer voids it: three layouts answering
    // A, A, B give no name, while A, A, A give the name for A.
    const KesAxisAttribute answer = accessor(*layouts.front());
    for (const KesAxisLayoutPtr &layout : layouts)
        if (accessor(*layout) != answer) return KesNameOfAttribute();
    // The name depends on the axis as well, and it is taken from the first layout only, so all
    // layouts in one list must share an axis.
    return KesLayerAttributeFromAxisAttribute(answer, layouts.front()->axis());
}

KesTriState KesResizingConfiguration::flexibilityFromAxisLayouts(const Layouts &layouts,
                                                                 const std::function<bool(const KesAxisLayout &)> &accessor)
{
    // None is the starting value for the merge and also the result for an empty list.
    KesTriState state = KesTriState_None;
    for (const KesAxisLayoutPtr &layout : layouts) state = KesTriStateMerge(state, accessor(*layout) ? 1 : 0);
    return state;
}

KesTriState KesResizingConfiguration::isFlexible(KesResizingToggle toggle) const
{
    switch (toggle) {
    case KesResizingToggle_Left: return m_isLeftFlexible;
    case KesResizingToggle_Right: return m_isRightFlexible;
    case KesResizingToggle_Top: return m_isTopFlexible;
    case KesResizingToggle_Bottom: return m_isBottomFlexible;
    case KesResizingToggle_Width: return m_isWidthFlexible;
    case KesResizingToggle_Height: return m_isHeightFlexible;
    }
    return KesTriState_None;
}

QString KesResizingConfiguration::titleForAttribute(const KesNameOfAttribute &name)
{
    if (name.isNull()) return QString();
    // A name missing from the table gives a null string, because value() falls back to a default
    // QString.
    return titles().value(name);
}

bool KesResizingConfiguration::isAttributePercentual(const KesNameOfAttribute &name)
{
    static const QSet<QString> names = {"leftRelative", "topRelative", "widthRelative", "heightRelative"};
    return !name.isNull() && names.contains(name);
}

bool KesResizingConfiguration::isAttributeAlwaysPositive(const KesNameOfAttribute &name)
{
    // Only sizes are listed. A position such as "leftRelative" is a percentage too but may be
    // negative, so this set and the percentual one overlap without matching.
    static const QSet<QString> names = {"width", "height", "widthRelative", "heightRelative"};
    return !name.isNull() && names.contains(name);
}
