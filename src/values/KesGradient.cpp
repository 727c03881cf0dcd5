/*
 * Holds colour stops as two parallel arrays, colours and locations, and builds, edits, combines,
 * draws and stores them. Edits copy both arrays, change the copies in step and pass them to the
 * checking constructor, which sorts them by location if needed; decoding alone goes round it and
 * keeps the stored order. Arithmetic and interpolation meet in pairwise, which brings both
 * operands to one stop count before working stop by stop. Drawing expands the stops into a denser
 * list with eased colours. Since the constructor refuses one colour object twice, code that
 * repeats a colour has to duplicate it.
 */
#include "values/KesGradient.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "platform/color/CGGradient.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The static_cast checks nothing itself, so the kind is asserted first. The reference stays valid
// only as long as the operand it came from.
const KesGradient &gradientArgument(const KesObject *other)
{
    KES_ASSERT_VALUE_KIND(other, KesGradient, "[other isKindOfClass: [KesGradient class]]");
    return *static_cast<const KesGradient *>(other);
}

// The binary-search insertion index among ascending locations: before the
// first location equal to the number (within the tolerance), or after the last.
std::size_t insertionIndex(const KesNumberArray &locations, const KesNumber &number, bool beforeFirstEqual)
{
    // Locations before lo are known to belong left of the number, those from hi on to its right.
    // For 0, 0.5, 0.5, 1 and the number 0.5, the result is 1 with beforeFirstEqual and 3 without
    // it.
    std::size_t lo = 0, hi = locations.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const KesComparisonResult r = locations[mid]->compare(&number);
        // The two cases differ only when the locations compare equal: the search then goes left to
        // reach the first equal one, or right to get past the last.
        const bool goRight = beforeFirstEqual ? r == KesOrderedAscending : r != KesOrderedDescending;
        if (goRight) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Equal neighbours count as sorted, and so does an array of fewer than two locations.
bool isSorted(const KesNumberArray &locations)
{
    for (std::size_t i = 1; i < locations.size(); ++i)
        if (locations[i - 1]->compare(locations[i].get()) == KesOrderedDescending) return false;
    return true;
}

// Compares addresses, not values: two separate colours that look alike are no repeat. Sorting the
// raw pointers brings identical ones together, so checking neighbours is enough.
template <class T>
bool hasRepeatedObjects(const std::vector<std::shared_ptr<const T>> &objects)
{
    std::vector<const T *> seen;
    seen.reserve(objects.size());
    for (const auto &o : objects) seen.push_back(o.get());
    std::sort(seen.begin(), seen.end());
    return std::adjacent_find(seen.begin(), seen.end()) != seen.end();
}

// The seed passes from object to object in array order, so the hash follows the same order that
// arraysEqualForAnimation compares.
template <class T>
KesHashValue arrayHashForAnimation(const std::vector<std::shared_ptr<const T>> &objects)
{
    KesHashValue seed = 0;
    for (const auto &o : objects) KesHashAggregate(&seed, o->hashForAnimation());
    return seed;
}

template <class T>
bool arraysEqualForAnimation(const std::vector<std::shared_ptr<const T>> &a, const std::vector<std::shared_ptr<const T>> &b)
{
    // The sizes must match first, because the loop indexes b by the length of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i]->isEqualForAnimationTo(b[i].get())) return false;
    return true;
}

KesColorPtr mix(const KesColor &a, const KesColor &b, double t)
{
    const WDMRGB x = a.rgb(), y = b.rgb();
    return KesColor::colorWithRed(x.red + (y.red - x.red) * t, x.green + (y.green - x.green) * t, x.blue + (y.blue - x.blue) * t,
                                  a.alpha() + (b.alpha() - a.alpha()) * t);
}

} // namespace

KesGradient::KesGradient(const KesColorArray &colors, const std::optional<KesNumberArray> &locations)
{
    KES_ASSERT(!colors.empty(), "At least one color.");
    for (const KesColorPtr &c : colors) KES_ASSERT(c != nullptr, "Only KesColors allowed.");
    // Works on copies, so the caller's arrays stay in their order even when the stops get sorted.
    KesColorArray sortedColors = colors;
    KesNumberArray sortedLocations;
    if (locations) {
        KES_ASSERT(locations->size() == colors.size(), "You passed inconsistent counts.");
        for (const KesNumberPtr &l : *locations) {
            // The null test has to precede the next check, which reads the number.
            KES_ASSERT(l != nullptr, "Only real locations: %g", std::numeric_limits<double>::quiet_NaN());
            KES_ASSERT(KesIsReal(l->doubleValue()), "Only real locations: %g", l->doubleValue());
        }
        sortedLocations = *locations;
        // Both arrays are sorted together, so that each colour keeps its location.
        if (!isSorted(sortedLocations)) sortColors(&sortedColors, &sortedLocations);
    } else {
        sortedLocations = defaultLocationsForColorCount(colors.size());
    }
    // Identity matters because indexOfColor finds a stop by its colour's address; one object at
    // two stops would always be reported at the first.
    KES_ASSERT(!hasRepeatedObjects(sortedColors), "Array must NOT contain equal objects.");
    // Two stops may have the same location value, but each needs its own number object.
    KES_ASSERT(!hasRepeatedObjects(sortedLocations), "Array must NOT contain the same object multiple times.");
    m_colors = std::move(sortedColors);
    m_locations = std::move(sortedLocations);
}

// Takes the arrays as they are, with no check and no sorting. The caller must have made sure that
// they are non-empty, of equal length and free of nulls.
KesGradient::KesGradient(Decoded, KesColorArray colors, KesNumberArray locations) : m_colors(std::move(colors)), m_locations(std::move(locations)) {}

KesGradientPtr KesGradient::gradientWithColors(const KesColorArray &colors, const std::optional<KesNumberArray> &locations)
{
    return std::make_shared<const KesGradient>(colors, locations);
}

// Makes a new number for each value, so repeated values such as 0.5, 0.5 pass the constructor's
// test for repeated objects. An empty vector is not the same as leaving locations out: its count
// must still match the colours.
KesGradientPtr KesGradient::gradientWithColors(const KesColorArray &colors, const std::vector<double> &locations)
{
    KesNumberArray numbers;
    for (double l : locations) numbers.push_back(KesNumber::numberWithValue(l));
    return gradientWithColors(colors, numbers);
}

KesGradientPtr KesGradient::gradientFromNSGradient(const cg::Gradient &gradient)
{
    KesColorArray colors;
    for (const cg::Color &c : gradient.colors) colors.push_back(KesColor::colorWithNSColor(c));
    return gradientWithColors(colors, gradient.locations);
}

KesGradientPtr KesGradient::zero() { return gradientWithColors({KesColor::zero()}, KesNumberArray{KesNumber::numberWithValue(0)}); }

// The count must be at least 1, as the constructor asserts. No locations are given, so the stops
// are spread evenly.
KesGradientPtr KesGradient::randomGradientWithCount(std::size_t count)
{
    KesColorArray colors;
    for (std::size_t i = 0; i < count; ++i) colors.push_back(KesColor::random());
    return gradientWithColors(colors);
}

KesNumberArray KesGradient::defaultLocationsForColorCount(std::size_t n)
{
    KesNumberArray result;
    // A single stop is handled apart because n - 1 would be zero and the division 0 / 0. Five
    // stops give 0, 0.25, 0.5, 0.75 and 1; zero stops give an empty array.
    if (n == 1) result.push_back(KesNumber::numberWithValue(0));
    else
        for (std::size_t i = 0; i < n; ++i) result.push_back(KesNumber::numberWithValue(double(i) / double(n - 1)));
    return result;
}

// An insertion sort over both arrays at once. Locations 0.5, 0, 0.5 with colours A, B, C become 0,
// 0.5, 0.5 with B, A, C. If the arrays differ in length, both end up as long as the shorter one.
void KesGradient::sortColors(KesColorArray *colors, KesNumberArray *locations)
{
    KES_ASSERT(colors != nullptr);
    KES_ASSERT(locations != nullptr);
    KesColorArray sortedColors;
    KesNumberArray sortedLocations;
    for (std::size_t i = 0; i < locations->size() && i < colors->size(); ++i) {
        // Inserting after equal locations is what keeps the sort stable.
        const std::size_t at = insertionIndex(sortedLocations, *(*locations)[i], false);
        sortedLocations.insert(sortedLocations.begin() + std::ptrdiff_t(at), (*locations)[i]);
        sortedColors.insert(sortedColors.begin() + std::ptrdiff_t(at), (*colors)[i]);
    }
    *colors = std::move(sortedColors);
    *locations = std::move(sortedLocations);
}

// Looks for this very object; a different colour object of equal value is not found.
std::size_t KesGradient::indexOfColor(const KesColor *color) const
{
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].get() == color) return i;
    return NotFound;
}

// Scans from the end, so among stops that share a location the last one wins. With 0, 0.5, 0.5, 1,
// an x of 0.5 gives 2, and an x of -0.1 gives NotFound.
std::size_t KesGradient::indexBeforeLocation(double x) const
{
    // The number's tolerant compare, without making a number for x.
    for (std::size_t i = m_locations.size(); i-- > 0;)
        if (KesCompareDoubles(m_locations[i]->doubleValue(), x) != KesOrderedDescending) return i;
    return NotFound;
}

std::vector<std::size_t> KesGradient::indexesOfLocation(double x) const
{
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < m_locations.size(); ++i)
        if (KesEqual(m_locations[i]->doubleValue(), x)) result.push_back(i);
    return result;
}

// Outside the stops the end colours continue unchanged. They are duplicated because
// addingLocations puts the result in a gradient that also holds the original object.
KesColorPtr KesGradient::interpolatedColorAtLocation(double x) const
{
    const std::size_t b = indexBeforeLocation(x);
    // NotFound has to be ruled out before b is used as an index below.
    if (b == NotFound) return std::static_pointer_cast<const KesColor>(m_colors.front()->duplicate());
    if (b == count() - 1) return std::static_pointer_cast<const KesColor>(m_colors.back()->duplicate());
    // The stop at b + 1 lies beyond x, or indexBeforeLocation would have chosen it, so l1 - l0 is
    // not zero even where other stops coincide.
    const double l0 = locationAtIndex(b), l1 = locationAtIndex(b + 1);
    // With stops at 0.2 and 0.6, an x of 0.3 is a fraction of 0.25, which is eased before the
    // colours are mixed.
    const double t = KesSmoothStep(0, 1, (x - l0) / (l1 - l0));
    return mix(*m_colors[b], *m_colors[b + 1], t);
}

void KesGradient::enumerateColorsAndLocations(const std::function<void(std::size_t, const KesColorPtr &, double)> &block) const
{
    for (std::size_t i = 0; i < count(); ++i) block(i, m_colors[i], locationAtIndex(i));
}

// Reads nothing from this gradient. The edits end here so that each result passes the
// constructor's checks and sorting.
KesGradientPtr KesGradient::replacingColors(const KesColorArray &colors, const KesNumberArray &locations) const
{
    return gradientWithColors(colors, locations);
}

KesGradientPtr KesGradient::addingColor(const KesColorPtr &color, double location) const
{
    KES_ASSERT(KesIsReal(location));
    KES_ASSERT(indexOfColor(color.get()) == NotFound);
    const KesNumberPtr number = KesNumber::numberWithValue(location);
    // The new stop goes after existing ones at its location: adding 0.5 to 0, 0.5, 1 puts it at
    // index 2.
    const std::size_t at = insertionIndex(m_locations, *number, false);
    KesColorArray colors = m_colors;
    KesNumberArray locations = m_locations;
    colors.insert(colors.begin() + std::ptrdiff_t(at), color);
    locations.insert(locations.begin() + std::ptrdiff_t(at), number);
    return replacingColors(colors, locations);
}

// Merges the added locations into the stops, giving each new stop the colour the gradient already
// has there. Stops at 0 and 1 with 0.5 and 1 added become 0, 0.5, 1, 1. Added locations out of
// order still get the right colours, since these depend on the location alone, and the constructor
// then sorts the stops.
KesGradientPtr KesGradient::addingLocations(const KesNumberArray &added) const
{
    KesColorArray colors;
    KesNumberArray locations;
    const std::size_t n = count() + added.size();
    std::size_t i = 0, j = 0;
    for (std::size_t step = 0; step < n; ++step) {
        // Once the own stops are used up, infinity lets the remaining added locations through.
        const double c = j < count() ? locationAtIndex(j) : std::numeric_limits<double>::infinity();
        // The strict comparison puts an own stop ahead of an added one at the same location.
        if (i < added.size() && c > added[i]->doubleValue()) {
            const double l = added[i]->doubleValue();
            colors.push_back(interpolatedColorAtLocation(l));
            // A new number is made even for a location passed in, so an object that appears twice
            // in added does not become a repeated object in the result.
            locations.push_back(KesNumber::numberWithValue(l));
            ++i;
        } else {
            colors.push_back(m_colors[j]);
            locations.push_back(KesNumber::numberWithValue(c));
            ++j;
        }
    }
    return replacingColors(colors, locations);
}

// Takes the stop out and inserts it again, so the index it ends at counts the other stops only up
// to its new place.
KesGradientPtr KesGradient::movingColorAtIndex(std::size_t from, double x, std::size_t *finalIndex) const
{
    KES_ASSERT(from != NotFound);
    KES_ASSERT(from < count());
    KES_ASSERT(KesIsReal(x));
    const double old = locationAtIndex(from);
    if (x == old) return selfGradient();
    KesColorArray colors = m_colors;
    KesNumberArray locations = m_locations;
    const KesColorPtr color = colors[from];
    colors.erase(colors.begin() + std::ptrdiff_t(from));
    locations.erase(locations.begin() + std::ptrdiff_t(from));
    const KesNumberPtr number = KesNumber::numberWithValue(x);
    // The stop halts on the near side of stops already at x. In 0, 0.5, 1, moving the first to 0.5
    // leaves it at index 0, and moving the last to 0.5 leaves it at index 2; it changes places
    // only once it goes past them.
    const std::size_t at = insertionIndex(locations, *number, x > old);
    colors.insert(colors.begin() + std::ptrdiff_t(at), color);
    locations.insert(locations.begin() + std::ptrdiff_t(at), number);
    if (finalIndex) *finalIndex = at;
    return replacingColors(colors, locations);
}

KesGradientPtr KesGradient::replacingColorAtIndex(std::size_t index, const KesColorPtr &color) const
{
    KES_ASSERT(index != NotFound);
    KES_ASSERT(index < count());
    const std::size_t existing = indexOfColor(color.get());
    // Putting a stop's own colour back at its index is allowed; using a colour that belongs to
    // another stop is not.
    KES_ASSERT(existing == NotFound || existing == index, "Inserting one color with multiple times to different indexes is not okay");
    KesColorArray colors = m_colors;
    colors[index] = color;
    return replacingColors(colors, m_locations);
}

// At least two stops are needed, because the constructor asserts that one colour remains.
KesGradientPtr KesGradient::removingColorAtIndex(std::size_t index) const
{
    KES_ASSERT(index != NotFound);
    KES_ASSERT(index < count());
    KesColorArray colors = m_colors;
    KesNumberArray locations = m_locations;
    colors.erase(colors.begin() + std::ptrdiff_t(index));
    locations.erase(locations.begin() + std::ptrdiff_t(index));
    return replacingColors(colors, locations);
}

// Mirrors the stops about 0.5. Reading both arrays backwards while taking 1 - location keeps
// ascending order: 0, 0.2, 1 becomes 0, 0.8, 1. Stops that share a location swap their order too.
KesGradientPtr KesGradient::reversing() const
{
    KesColorArray colors(m_colors.rbegin(), m_colors.rend());
    KesNumberArray locations;
    for (auto it = m_locations.rbegin(); it != m_locations.rend(); ++it) locations.push_back(KesNumber::numberWithValue(1 - (*it)->doubleValue()));
    return replacingColors(colors, locations);
}

// Returns those of the given locations that this gradient lacks, counting repeats. Each own
// location cancels at most one match: own 0, 0.5, 1 against 0, 0.5, 0.5, 0.7, 1 leaves 0.5 and
// 0.7.
KesNumberArray KesGradient::locationsMissingToLocations(const KesNumberArray &locations) const
{
    KesNumberArray remaining = locations;
    for (const KesNumberPtr &own : m_locations) {
        const auto it = std::find_if(remaining.begin(), remaining.end(), [&](const KesNumberPtr &l) { return l->isEqualForAnimationTo(own.get()); });
        if (it != remaining.end()) remaining.erase(it);
    }
    return remaining;
}

KesGradientPtr KesGradient::addingLocationsMissingTo(const KesGradient &other) const
{
    return addingLocations(locationsMissingToLocations(other.m_locations));
}

// The operation is applied to locations as well as colours, so it must return a number when given
// numbers. Results may lose their order and get sorted again: 0, 0.5, 1 minus 0, 0.6, 1 gives 0,
// -0.1, 0, which becomes -0.1, 0, 0 with the colours following.
KesGradientPtr KesGradient::applyingArithmeticWithGradient(const KesGradient &other, const PairOperation &op) const
{
    KES_ASSERT(count() == other.count(), "Must have equal count.");
    KesColorArray colors;
    KesNumberArray locations;
    for (std::size_t i = 0; i < count(); ++i) colors.push_back(KesColorOf(op(m_colors[i], other.m_colors[i])));
    for (std::size_t i = 0; i < count(); ++i) locations.push_back(std::static_pointer_cast<const KesNumber>(op(m_locations[i], other.m_locations[i])));
    return replacingColors(colors, locations);
}

KesValuePtr KesGradient::pairwise(const KesValuePtr &other, const PairOperation &op, bool isMultiply) const
{
    const KesGradient &b = gradientArgument(other.get());
    // Equal counts are paired by index even if the locations differ, so no stops are added.
    if (count() == b.count()) {
        // zero() has one stop, so this shortcut applies only when both gradients have one.
        if (isMultiply && isEqualForAnimationTo(zero().get())) return selfValue();
        return applyingArithmeticWithGradient(b, op);
    }
    // Each side gains what the other has and it lacks: stops at 0, 1 against 0, 0.3, 1 become
    // three on both sides. Both calls use the original operands, not each other's result.
    KesGradientPtr a2 = addingLocationsMissingTo(b);
    KesGradientPtr b2 = b.addingLocationsMissingTo(*this);
    if (a2->count() != b2->count()) {
        // The tolerant matching can pair locations differently from the two
        // sides when several lie within the tolerance of each other; every
        // location of both then gives equal counts.
        a2 = addingLocations(b.m_locations);
        b2 = b.addingLocations(m_locations);
    }
    return a2->applyingArithmeticWithGradient(*b2, op);
}

// Stops slide towards their partner's location while their colours change, as both go through the
// same operation.
KesValuePtr KesGradient::interpolateToValue(const KesValuePtr &other, double phase) const
{
    return pairwise(other, [phase](const KesValuePtr &a, const KesValuePtr &b) { return a->interpolateToValue(b, phase); }, false);
}

KesValuePtr KesGradient::add(const KesValuePtr &other) const
{
    return pairwise(other, [](const KesValuePtr &a, const KesValuePtr &b) { return a->add(b); }, false);
}

KesValuePtr KesGradient::subtract(const KesValuePtr &other) const
{
    // This gradient's part has to stay on the left, as subtraction depends on the order.
    return pairwise(other, [](const KesValuePtr &a, const KesValuePtr &b) { return a->subtract(b); }, false);
}

KesValuePtr KesGradient::multiply(const KesValuePtr &other) const
{
    return pairwise(other, [](const KesValuePtr &a, const KesValuePtr &b) { return a->multiply(b); }, true);
}

// Scales the locations along with the colours, so 0 and 1 times 0.5 end up at 0 and 0.5. A
// negative constant turns the order round, and the constructor sorts the stops again.
KesValuePtr KesGradient::multiplyByConstant(double k) const
{
    KesColorArray colors;
    KesNumberArray locations;
    for (const KesColorPtr &c : m_colors) colors.push_back(KesColorOf(c->multiplyByConstant(k)));
    for (const KesNumberPtr &l : m_locations) locations.push_back(std::static_pointer_cast<const KesNumber>(l->multiplyByConstant(k)));
    return replacingColors(colors, locations);
}

bool KesGradient::isEqualForAnimationTo(const KesObject *other) const
{
    const KesGradient &b = gradientArgument(other);
    return count() == b.count() && arraysEqualForAnimation(m_colors, b.m_colors) && arraysEqualForAnimation(m_locations, b.m_locations);
}

// Built from the same two arrays that isEqualForAnimationTo compares; a change to one method needs
// the matching change in the other.
KesHashValue KesGradient::hashForAnimation() const
{
    const KesHashValue h[2] = {arrayHashForAnimation(m_colors), arrayHashForAnimation(m_locations)};
    return _KesHashCombine(h, 2);
}

// Copies every colour and number instead of sharing them. The copy goes through the checking
// constructor, so stops decoded out of order are sorted in it.
KesObjectPtr KesGradient::duplicate() const
{
    KesColorArray colors;
    KesNumberArray locations;
    for (const KesColorPtr &c : m_colors) colors.push_back(std::static_pointer_cast<const KesColor>(c->duplicate()));
    for (const KesNumberPtr &l : m_locations) locations.push_back(std::static_pointer_cast<const KesNumber>(l->duplicate()));
    return gradientWithColors(colors, locations);
}

// For n stops the output has 20 * (n - 1) + 1 entries, so 3 stops give 41. Both output arrays are
// emptied first and stay equally long.
void KesGradient::getSmoothGradientColors(KesColorArray *colors, std::vector<double> *locations) const
{
    colors->clear();
    locations->clear();
    if (m_colors.empty()) return;
    colors->push_back(m_colors[0]);
    locations->push_back(locationAtIndex(0));
    for (std::size_t k = 1; k < count(); ++k) {
        const KesColorPtr &p = m_colors[k - 1];
        const double pl = locationAtIndex(k - 1), kl = locationAtIndex(k);
        for (int i = 1; i <= 19; ++i) {
            const double t = i / 20.0;
            // Only the colour is eased; the location below uses plain t, so the extra stops are
            // evenly spaced and the easing shows as uneven colour steps.
            colors->push_back(KesColorOf(p->interpolateToValue(m_colors[k], KesSmoothStep(0, 1, t))));
            locations->push_back(KesInterpolate(pl, kl, t));
        }
        colors->push_back(m_colors[k]);
        locations->push_back(kl);
    }
}

cg::Gradient KesGradient::smoothCGGradient() const
{
    KesColorArray colors;
    std::vector<double> locations;
    getSmoothGradientColors(&colors, &locations);
    cg::Gradient g{CGColorSpace(), {}, locations};
    for (const KesColorPtr &c : colors) g.colors.push_back(c->CGColor());
    return g;
}

cg::Gradient KesGradient::unsmoothCGGradient() const { return cg::Gradient{CGColorSpace(), CGColors(), NSNumbers()}; }

std::vector<cg::Color> KesGradient::CGColors() const
{
    std::vector<cg::Color> result;
    for (const KesColorPtr &c : m_colors) result.push_back(c->CGColor());
    return result;
}

std::vector<double> KesGradient::NSNumbers() const
{
    std::vector<double> result;
    for (const KesNumberPtr &l : m_locations) result.push_back(l->doubleValue());
    return result;
}

// The colours go through KesDefaultCoding and the locations straight to the coder. initWithCoder
// reads each key in the matching way, so the two methods must change together.
void KesGradient::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeObject(ns::Array::arrayWithObjects(ns::Array::Storage(m_colors.begin(), m_colors.end())), QStringLiteral("colors"), coder, {});
    coder.encodeObject(ns::Array::arrayWithObjects(ns::Array::Storage(m_locations.begin(), m_locations.end())), QStringLiteral("locations"));
}

KesGradientPtr KesGradient::initWithCoder(KesDecoder &decoder)
{
    const KesObjectPtr colorsObject = KesDefaultCoding::decodeObject(QStringLiteral("colors"), decoder, {});
    const auto locationsArray = decoder.decodeArrayOfValueProvidersForKey(QStringLiteral("locations"));
    // A failure already recorded by the decoder is kept, not replaced by the more general message
    // below.
    if (decoder.failed()) return nullptr;
    const auto colorsArray = kes_cast<ns::Array>(colorsObject);
    if (!colorsArray || !locationsArray) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A gradient needs arrays under \"colors\" and \"locations\"."));
        return nullptr;
    }
    KesColorArray colors;
    KesNumberArray locations;
    for (const KesObjectPtr &o : *colorsArray) {
        auto c = kes_cast<KesColor>(o);
        // The comma expression records the failure and then returns null.
        if (!c) return decoder.fail(KesCodingError_Malformed, QStringLiteral("A gradient's colours must be colours.")), nullptr;
        colors.push_back(std::move(c));
    }
    for (const KesObjectPtr &o : *locationsArray) {
        auto l = kes_cast<KesNumber>(o);
        if (!l) return decoder.fail(KesCodingError_Malformed, QStringLiteral("A gradient's locations must be numbers.")), nullptr;
        locations.push_back(std::move(l));
    }
    // The stops are kept as stored (even out of order), but a gradient needs
    // at least one stop and a location for each colour to be drawn at all.
    if (colors.empty() || colors.size() != locations.size()) {
        decoder.fail(KesCodingError_Malformed, KesFormat("A gradient needs as many locations as colours, at least one (has %lu and %lu).",
                                                         static_cast<unsigned long>(colors.size()), static_cast<unsigned long>(locations.size())));
        return nullptr;
    }
    // Uses new because std::make_shared cannot reach the private constructor.
    return KesGradientPtr(new KesGradient(Decoded{}, std::move(colors), std::move(locations)));
}

QString KesGradient::description() const
{
    std::vector<KesObjectPtr> components;
    // Locations are shown as whole percentages padded to three places, so 0.25 appears as "@ 25%".
    for (std::size_t i = 0; i < count(); ++i) components.push_back(ns::str(KesFormat("%@ @%3.f%%", m_colors[i]->description(), locationAtIndex(i) * 100)));
    return KesDescription::descriptionOfObject(this, components, true);
}

cg::Gradient KesGradient::CGGradient() const { return smoothCGGradient(); }
cg::Gradient KesGradient::NSGradient() const { return smoothCGGradient(); }
