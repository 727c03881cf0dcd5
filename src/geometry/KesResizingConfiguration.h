#pragma once
// The six resizing toggles of the inspector (left, right, top, bottom,
// width, height) and the summary of a selection's axis layouts that the
// resizing and position inspectors show: per pin whether it is flexible on
// all, none or some layouts (a tri-state), and per number field the layer
// attribute it edits, with its title and whether it is a percentage or
// must stay positive.

#include "foundation/KesTriState.h"
#include "geometry/KesAxisLayout.h"

#include <functional>
#include <vector>

enum KesResizingToggle : long {
    KesResizingToggle_Left = 1,
    KesResizingToggle_Right = 2,
    KesResizingToggle_Top = 3,
    KesResizingToggle_Bottom = 4,
    KesResizingToggle_Width = 5,
    KesResizingToggle_Height = 6,
};

KesAxis KesResizingToggleGetAxis(KesResizingToggle toggle);
bool KesResizingToggleIsLeading(KesResizingToggle toggle);
bool KesResizingToggleIsDimension(KesResizingToggle toggle);
bool KesResizingToggleIsTrailing(KesResizingToggle toggle);

class KesResizingConfiguration;
using KesResizingConfigurationPtr = std::shared_ptr<const KesResizingConfiguration>;

class KesResizingConfiguration final : public KesObject {
public:
    using Layouts = std::vector<KesAxisLayoutPtr>;

    static KesResizingConfigurationPtr configurationForLayoutsX(const Layouts &layoutsX, const Layouts &layoutsY);
    KesResizingConfiguration(const Layouts &layoutsX, const Layouts &layoutsY);

    // The layer attribute name when every layout gives the same answer, else an empty string (none).
    static KesNameOfAttribute attributeFromAxisLayouts(const Layouts &layouts,
                                                       const std::function<KesAxisAttribute(const KesAxisLayout &)> &accessor);
    static KesTriState flexibilityFromAxisLayouts(const Layouts &layouts, const std::function<bool(const KesAxisLayout &)> &accessor);

    KesTriState isTopFlexible() const { return m_isTopFlexible; }
    KesTriState isBottomFlexible() const { return m_isBottomFlexible; }
    KesTriState isLeftFlexible() const { return m_isLeftFlexible; }
    KesTriState isRightFlexible() const { return m_isRightFlexible; }
    KesTriState isWidthFlexible() const { return m_isWidthFlexible; }
    KesTriState isHeightFlexible() const { return m_isHeightFlexible; }
    // −1 for a value outside 1 to 6.
    KesTriState isFlexible(KesResizingToggle toggle) const;

    const KesNameOfAttribute &attributeX1() const { return m_attributeX1; }
    const KesNameOfAttribute &attributeX2() const { return m_attributeX2; }
    const KesNameOfAttribute &attributeY1() const { return m_attributeY1; }
    const KesNameOfAttribute &attributeY2() const { return m_attributeY2; }
    bool hasConsistentX1() const { return !m_attributeX1.isNull(); }
    bool hasConsistentX2() const { return !m_attributeX2.isNull(); }
    bool hasConsistentY1() const { return !m_attributeY1.isNull(); }
    bool hasConsistentY2() const { return !m_attributeY2.isNull(); }

    QString titleX1() const { return titleForAttribute(m_attributeX1); }
    QString titleX2() const { return titleForAttribute(m_attributeX2); }
    QString titleY1() const { return titleForAttribute(m_attributeY1); }
    QString titleY2() const { return titleForAttribute(m_attributeY2); }
    bool isPercentualX1() const { return isAttributePercentual(m_attributeX1); }
    bool isPercentualX2() const { return isAttributePercentual(m_attributeX2); }
    bool isPercentualY1() const { return isAttributePercentual(m_attributeY1); }
    bool isPercentualY2() const { return isAttributePercentual(m_attributeY2); }
    bool isAlwaysPositiveX1() const { return isAttributeAlwaysPositive(m_attributeX1); }
    bool isAlwaysPositiveX2() const { return isAttributeAlwaysPositive(m_attributeX2); }
    bool isAlwaysPositiveY1() const { return isAttributeAlwaysPositive(m_attributeY1); }
    bool isAlwaysPositiveY2() const { return isAttributeAlwaysPositive(m_attributeY2); }

    // A null string for none, the anchors and any name outside the table.
    static QString titleForAttribute(const KesNameOfAttribute &name);
    static bool isAttributePercentual(const KesNameOfAttribute &name);
    static bool isAttributeAlwaysPositive(const KesNameOfAttribute &name);

    QString className() const override { return QStringLiteral("KesResizingConfiguration"); }

private:
    KesTriState m_isTopFlexible, m_isBottomFlexible, m_isLeftFlexible, m_isRightFlexible, m_isWidthFlexible, m_isHeightFlexible;
    KesNameOfAttribute m_attributeX1, m_attributeX2, m_attributeY1, m_attributeY2;
};
