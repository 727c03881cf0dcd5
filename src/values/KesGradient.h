/*
 * Declares a gradient as an immutable value: factories return pointers to const objects, and each
 * edit gives back a gradient instead of changing the one it is called on. Public construction goes
 * through one checking constructor, while decoding has a private one that takes the arrays as
 * stored. The arithmetic overrides let gradients be animated like other values, and the drawing
 * methods turn the stops into platform gradients.
 */
#pragma once
// The gradient value: colour stops, each a colour at a location (normally
// 0…1, not clamped; several stops may share a location), in ascending order
// of location. Interpolation and arithmetic pair the stops; gradients of
// different stop counts first gain each other's missing locations.

#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace cg { struct Gradient; }

class KesGradient;
using KesGradientPtr = std::shared_ptr<const KesGradient>;
using KesColorArray = std::vector<KesColorPtr>;
using KesNumberArray = std::vector<KesNumberPtr>;

// The two arrays always belong together: entry i of one goes with entry i of the other, and
// neither is empty. Methods read the first and last stop without testing for this.
class KesGradient : public KesValue {
public:
    // The largest size_t shifted right by one, far above any index a stop can have. Test for it
    // before using a returned index.
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1) >> 1;

    // Without locations the stops are spread evenly; unsorted locations are
    // sorted stably (stops at equal locations keep their order).
    static KesGradientPtr gradientWithColors(const KesColorArray &colors, const std::optional<KesNumberArray> &locations = std::nullopt);
    static KesGradientPtr gradientWithColors(const KesColorArray &colors, const std::vector<double> &locations);
    static KesGradientPtr gradientFromNSGradient(const cg::Gradient &gradient);
    static KesGradientPtr zero();
    static KesGradientPtr random() { return randomGradientWithCount(3); }
    static KesGradientPtr randomGradientWithCount(std::size_t count);
    // Runs from 0 to 1 inclusive; a single stop is placed at 0.
    static KesNumberArray defaultLocationsForColorCount(std::size_t count);
    // Changes both arrays in place, and neither pointer may be null.
    static void sortColors(KesColorArray *colors, KesNumberArray *locations);
    static const cg::ColorSpace *CGColorSpace() { return KesColor::CGColorSpace(); }

    // Public so that std::make_shared can call it from the factories.
    KesGradient(const KesColorArray &colors, const std::optional<KesNumberArray> &locations);

    const KesColorArray &colors() const { return m_colors; }
    const KesNumberArray &locations() const { return m_locations; }
    std::size_t count() const { return m_colors.size(); }
    // The index is not checked, so it must be below count().
    double locationAtIndex(std::size_t i) const { return m_locations[i]->doubleValue(); }

    std::size_t indexOfColor(const KesColor *color) const;
    std::size_t indexBeforeLocation(double x) const;
    std::vector<std::size_t> indexesOfLocation(double x) const;
    KesColorPtr interpolatedColorAtLocation(double x) const;
    void enumerateColorsAndLocations(const std::function<void(std::size_t, const KesColorPtr &, double)> &block) const;
    // Looking at the first stop is enough because the locations ascend; a stop before 0 counts as
    // well.
    bool isColorAtStart() const { return locationAtIndex(0) <= 0; }
    bool isColorAtEnd() const { return locationAtIndex(count() - 1) >= 1; }

    KesGradientPtr replacingColors(const KesColorArray &colors, const KesNumberArray &locations) const;
    // The colour object must not be in the gradient yet.
    KesGradientPtr addingColor(const KesColorPtr &color, double location) const;
    KesGradientPtr addingLocation(double location) const { return addingLocations(KesNumberArray{KesNumber::numberWithValue(location)}); }
    KesGradientPtr addingLocations(const KesNumberArray &locations) const;
    // finalIndex may be null when the caller does not need the stop's new position.
    KesGradientPtr movingColorAtIndex(std::size_t from, double location, std::size_t *finalIndex) const;
    KesGradientPtr replacingColorAtIndex(std::size_t index, const KesColorPtr &color) const;
    KesGradientPtr removingColorAtIndex(std::size_t index) const;
    KesGradientPtr reversing() const;

    KesNumberArray locationsMissingToLocations(const KesNumberArray &locations) const;
    KesGradientPtr addingLocationsMissingTo(const KesGradient &other) const;
    using PairOperation = std::function<KesValuePtr(const KesValuePtr &, const KesValuePtr &)>;
    // Both gradients must have the same number of stops; pairwise sees to that before it calls
    // this.
    KesGradientPtr applyingArithmeticWithGradient(const KesGradient &other, const PairOperation &op) const;

    // The stops with 19 smooth-step stops between each pair, for drawing.
    void getSmoothGradientColors(KesColorArray *colors, std::vector<double> *locations) const;
    // Gives the version with the added smooth-step stops; unsmoothCGGradient is the one with just
    // the gradient's own stops.
    cg::Gradient CGGradient() const;
    cg::Gradient smoothCGGradient() const;
    cg::Gradient unsmoothCGGradient() const;
    cg::Gradient NSGradient() const;
    std::vector<cg::Color> CGColors() const;
    std::vector<double> NSNumbers() const;

    KesType type() const override { return KesTypeGradient; }
    KesValuePtr interpolateToValue(const KesValuePtr &other, double phase) const override;
    KesValuePtr add(const KesValuePtr &other) const override;
    KesValuePtr subtract(const KesValuePtr &other) const override;
    KesValuePtr multiply(const KesValuePtr &other) const override;
    KesValuePtr multiplyByConstant(double constant) const override;
    bool supportsArithmetics() const override { return true; }
    KesValuePtr zeroOfClass() const override { return zero(); }
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    KesObjectPtr duplicate() const override;

    void encodeWithCoder(KesCoder &coder) const override;
    // Returns null on failure, with the reason recorded in the decoder.
    static KesGradientPtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesGradient"); }
    QString description() const override;

    KesGradientPtr selfGradient() const { return std::static_pointer_cast<const KesGradient>(self()); }

private:
    // An empty tag that sets the unchecked constructor apart from the public one.
    struct Decoded {};
    KesGradient(Decoded, KesColorArray colors, KesNumberArray locations);
    // isMultiply only enables the shortcut for a zero gradient; the calculation itself comes from
    // op.
    KesValuePtr pairwise(const KesValuePtr &other, const PairOperation &op, bool isMultiply) const;

    KesColorArray m_colors;
    KesNumberArray m_locations;
};
