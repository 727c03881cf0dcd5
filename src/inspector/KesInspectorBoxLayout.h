#pragma once
// The pieces the boxes' layouts are built of: the box view of a height,
// bound numeric fields in the inspector's rows, attribute pop-ups with
// tagged items and check boxes, all made as a nib would make them (settings
// first, then awakeFromNib). Frames are in the box view's coordinates
// (y up). A bound field binds its value to "binder.<attribute>" of the box
// and its text colour and font to the attribute's "__MULTI" twin, so a
// mixed value shows in the multiple-value colour and font.

#include "controls/core/KesNumberFormatter.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/QString>
#include <memory>
#include <utility>
#include <vector>

class KesAttributeCheckBox;
class KesAttributePopUpButton;
class KesAttributeTextField;
class KesCheckBox;
class KesInspectorBox;
class KesInspectorBoxView;
class KesMenuActionTarget;

namespace KesInspectorBoxLayout {

inline constexpr double boxWidth = 180;

KesInspectorBoxView *boxView(double height);

// A field of a row, labelled, with the formatter (points with two fraction
// digits when none is given); bound when the attribute is not empty.
KesAttributeTextField *field(KesInspectorBoxView *view, const cg::Rect &frame, const QString &label, KesInspectorBox &box,
                             const QString &attribute, KesNumberFormatterPtr formatter = nullptr);
// Removes the field's value, text colour and font bindings, then binds them
// to the attribute (nothing when the attribute is empty).
void bindField(KesAttributeTextField *field, KesInspectorBox &box, const QString &attribute);
// Whether the field's value is bound to the attribute now.
bool isFieldBoundTo(const KesAttributeTextField *field, const QString &attribute);

// What the numeric fields let a designer type, scrub or step into (a value
// beyond is clamped to the bound): the renderers, the outlines and the hit
// tests stay exact and quick within it. Point fields (positions, sizes,
// depth, radii, stroke widths, blur radii, scroll sizes and offsets, path
// points) take at most 100,000 points either way; percent fields (scale,
// relative positions and sizes, the anchor, the vanishing point) at most
// ±10,000 %. A paged scroll layer has at most 1,000 pages a direction
// (each page is the layer's size again). A document may hold larger numbers; the fields show them as
// they are and clamp only what is edited.
inline constexpr double largestPoints = 100000;
inline constexpr double largestFraction = 100;
inline constexpr double largestPageCount = 1000;

KesNumberFormatterPtr pointFormatter(bool alwaysPositive);
KesNumberFormatterPtr percentFormatter(bool alwaysPositive);
KesNumberFormatterPtr degreesFormatter();
// Whole numbers from the minimum to the maximum.
KesNumberFormatterPtr integerFormatter(double minimum, double maximum);

// A pop-up whose items carry the tags and send the action to the target.
KesAttributePopUpButton *popUp(KesInspectorBoxView *view, const cg::Rect &frame, const QString &label,
                               const std::vector<std::pair<QString, long>> &items, const QString &action,
                               const std::shared_ptr<KesMenuActionTarget> &target);

} // namespace KesInspectorBoxLayout
