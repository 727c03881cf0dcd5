/*
 * Converts PDF functions of one input into gradients in a given colour space. gradientFromFunction
 * checks the dictionary and then picks the route by type: two end colours for type 2, joined parts
 * for type 3, and a search for bends in the sample data for type 0. Stitched functions call back
 * into gradientFromFunction for their parts. The sampled route reads values from 0 to 1, finds
 * breaks per component, merges them and places a colour stop at each. Functions that do not fit
 * give no gradient.
 */
#include "PDF/Content/VVPDFContent.h"

#include "PDF/Helpers/VVPDFLog.h"
#include "PDF/Helpers/VVPDFMath.h"
#include "foundation/KesArrayAdditions.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/color/NSGradient+Manipulation.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QStringList>
#include <cmath>
#include <limits>

namespace {

// An array's elements joined by single spaces, as the refusals print them.
QString joinedElements(const ns::ArrayPtr &array)
{
    QStringList parts;
    if (array)
        for (const KesObjectPtr &element : *array) parts << KesDescribe(element);
    return parts.join(QLatin1Char(' '));
}

// A missing or non-numeric entry reads as 0, so a type 2 function without N fails the order check
// and a sampled one without BitsPerSample is refused.
std::int64_t integerOf(const ns::DictionaryPtr &dictionary, const char *key)
{
    const auto number = kes_cast<ns::Number>(dictionary->objectForKey(QString::fromLatin1(key)));
    return number ? number->integerValue() : 0;
}

ns::ArrayPtr arrayOf(const ns::DictionaryPtr &dictionary, const char *key)
{
    return kes_cast<ns::Array>(dictionary->objectForKey(QString::fromLatin1(key)));
}

// Elements that are not numbers are dropped, so the result can be shorter than the array. In
// Bounds this shows up as a wrong count, and the stitched function is refused.
std::vector<double> numbersOf(const ns::ArrayPtr &array)
{
    std::vector<double> numbers;
    if (array)
        for (const KesObjectPtr &element : *array)
            if (const auto number = kes_cast<ns::Number>(element)) numbers.push_back(number->doubleValue());
    return numbers;
}

} // namespace

// A count of 2 gives [0 1 0 1]; 0 gives an empty array.
ns::ArrayPtr VVPDFContent::arrayOfZeroToOneRanges(std::size_t count)
{
    ns::Array::Storage storage;
    storage.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        storage.push_back(ns::Number::numberWithInteger(0));
        storage.push_back(ns::Number::numberWithInteger(1));
    }
    return ns::Array::arrayWithObjects(std::move(storage));
}

// A function may be a plain dictionary or a stream, whose dictionary then stands for it. Type 0
// needs the stream itself, since its samples are the stream's data.
std::optional<cg::Gradient> VVPDFContent::gradientFromFunction(const KesObjectPtr &function, const cg::ColorSpaceRef &space) const
{
    if (kes_cast<ns::Array>(function)) {
        VVLogImportError("Per-component functions for gradients are not supported.");
        return std::nullopt;
    }
    const auto stream = kes_cast<VVPDFStream>(function);
    ns::DictionaryPtr dictionary = kes_cast<ns::Dictionary>(function);
    if (!dictionary && stream) dictionary = stream->dictionary();
    if (!space || !isFunctionValidForGradient(dictionary, space->numberOfComponents())) return std::nullopt;
    switch (integerOf(dictionary, "FunctionType")) {
    case 0: return stream ? gradientFromSampledFunction(stream, space) : std::nullopt;
    case 2: return gradientFromLinearFunction(dictionary, space);
    case 3: return gradientFromStitchedFunction(dictionary, space);
    default: return std::nullopt;
    }
}

// Accepts functions whose input runs from 0 to 1 and whose Encode and Decode change nothing,
// because the conversions below do not apply those entries. Both may be missing, while Domain must
// be present.
bool VVPDFContent::isFunctionValidForGradient(const ns::DictionaryPtr &function, std::size_t components) const
{
    if (!function) return false;
    ns::ArrayPtr expectedEncode, expectedDecode;
    const std::int64_t type = integerOf(function, "FunctionType");
    switch (type) {
    case 3: {
        const ns::ArrayPtr functions = arrayOf(function, "Functions");
        expectedEncode = arrayOfZeroToOneRanges(functions ? functions->count() : 0);
        break;
    }
    case 2: {
        const std::int64_t order = integerOf(function, "N");
        // A higher order is a curve, which two end colours cannot describe.
        if (order != 1) {
            VVLogImportError("Gradient function of Type 2 (Exponential) must be of order 1 (linear), this has order %li", long(order));
            return false;
        }
        break;
    }
    case 0: {
        const ns::ArrayPtr size = arrayOf(function, "Size");
        const auto first = size ? kes_cast<ns::Number>(kes::at(*size, 0)) : nullptr;
        const std::int64_t samples = first ? first->integerValue() : 0;
        // The identity encoding of a sampled function maps 0 to 1 onto its sample indices: a Size
        // of 256 expects [0 255].
        expectedEncode = ns::Array::arrayWithObjects({ns::Number::numberWithInteger(0), ns::Number::numberWithInteger(samples - 1)});
        expectedDecode = arrayOfZeroToOneRanges(components);
        break;
    }
    default: VVLogImportError("Gradient function of Type %li is not supported.", long(type)); return false;
    }
    const ns::ArrayPtr domain = arrayOf(function, "Domain");
    if (!domain || !domain->isEqual(arrayOfZeroToOneRanges(1).get())) {
        VVLogImportError("Gradient function must have one input in range [0 1], this has [%@]", joinedElements(domain));
        return false;
    }
    const ns::ArrayPtr encode = arrayOf(function, "Encode");
    if (expectedEncode && encode && !encode->isEqual(expectedEncode.get())) {
        VVLogImportError("Gradient function must NOT have a non-identity Encode attribute, this has [%@]", joinedElements(encode));
        return false;
    }
    const ns::ArrayPtr decode = arrayOf(function, "Decode");
    if (expectedDecode && decode && !decode->isEqual(expectedDecode.get())) {
        VVLogImportError("Gradient function must NOT have a non-identity Decode attribute, this has [%@]", joinedElements(decode));
        return false;
    }
    return true;
}

std::optional<cg::Gradient> VVPDFContent::gradientFromLinearFunction(const ns::DictionaryPtr &function, const cg::ColorSpaceRef &space) const
{
    // Missing ends take the standard's defaults, 0 and 1.
    const ns::ArrayPtr c0 = arrayOf(function, "C0");
    const ns::ArrayPtr c1 = arrayOf(function, "C1");
    // The defaults hold a single component, so they suit spaces such as DeviceGray.
    const std::vector<double> from = c0 ? numbersOf(c0) : std::vector<double>{0.0};
    const std::vector<double> to = c1 ? numbersOf(c1) : std::vector<double>{1.0};
    const std::optional<cg::Color> start = cg::ColorSpaceColorWithComponents(space, from);
    const std::optional<cg::Color> end = cg::ColorSpaceColorWithComponents(space, to);
    if (!start || !end) {
        VVLogImportError("Gradient function of Type 2 has colours of %lu and %lu components for a space of %lu.", (unsigned long)from.size(),
                         (unsigned long)to.size(), (unsigned long)space->numberOfComponents());
        return std::nullopt;
    }
    return cg::GradientFromColorToColor(*start, *end);
}

// Squeezes the stops of each part into its stretch between two bounds. k functions need k - 1
// bounds. With Bounds [0.25], a stop at 0.5 in the second part lands at 0.25 + 0.5 * 0.75 = 0.625.
std::optional<cg::Gradient> VVPDFContent::gradientFromStitchedFunction(const ns::DictionaryPtr &function,
                                                                       const cg::ColorSpaceRef &space) const
{
    const ns::ArrayPtr functions = arrayOf(function, "Functions");
    std::vector<double> bounds = numbersOf(arrayOf(function, "Bounds"));
    if (!functions || functions->count() != bounds.size() + 1) return std::nullopt;
    // The end of the domain closes the last part, so bounds[i] is valid for each function.
    bounds.push_back(1);
    std::vector<cg::Color> colors;
    std::vector<double> locations;
    for (std::size_t i = 0; i < functions->count(); ++i) {
        const double lower = i == 0 ? 0.0 : bounds[i - 1];
        const double upper = bounds[i];
        std::optional<cg::Gradient> part = gradientFromFunction(functions->objectAtIndex(i), space);
        if (!part) {
            // A part that cannot be converted becomes plain black, so the others keep their
            // places.
            std::optional<cg::Color> black = cg::ColorSpaceDefaultColor(space);
            if (!black) black = cg::Color{.space = cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceGray), .components = {0.0}};
            part = cg::GradientFromColorToColor(*black, *black);
        }
        for (const cg::Color &color : cg::GradientColors(*part)) colors.push_back(color);
        for (double x : cg::GradientLocations(*part)) locations.push_back(lower + x * (upper - lower));
        // The part's last stop lies on the bound where the next part starts. Dropping it leaves
        // one stop there, with the next part's first colour; the final part keeps its end.
        if (i + 1 < functions->count() && !colors.empty()) {
            colors.pop_back();
            locations.pop_back();
        }
    }
    if (colors.empty() || colors.size() != locations.size()) return std::nullopt;
    return cg::GradientWithColorsAndLocations(colors, locations);
}

// Reads the samples, finds the positions where a component changes slope, and makes stops of the
// colours there. Between two stops the gradient interpolates, so straight runs of samples need
// none.
std::optional<cg::Gradient> VVPDFContent::gradientFromSampledFunction(const VVPDFStreamPtr &function, const cg::ColorSpaceRef &space) const
{
    if (!function || !space) return std::nullopt;
    const std::size_t n = space->numberOfComponents();
    if (n == 0) return std::nullopt;
    const std::optional<std::vector<float>> samples = samplesFromFunction(function, n);
    if (!samples) return std::nullopt;
    const ns::ArrayPtr size = arrayOf(function->dictionary(), "Size");
    const auto first = size ? kes_cast<ns::Number>(kes::at(*size, 0)) : nullptr;
    const std::int64_t declared = first ? first->integerValue() : 0;
    const std::size_t window = gradientWindowForSize(declared);
    const std::size_t perComponent = samples->size() / n;
    // Fewer samples than the window leave no differences to look at, and one
    // sample no span to place stops on: such functions are refused.
    if (declared < 2 || perComponent <= window) {
        VVLogImportError("Gradient function of Type 0 has too few samples (%lu for a window of %lu).", (unsigned long)perComponent,
                         (unsigned long)window);
        return std::nullopt;
    }
    const BreakSet breaks = gradientBreaksFromComponentBreaks(findGradientBreaksInSamples(*samples, n, window), window);
    std::vector<cg::Color> colors;
    std::vector<double> locations;
    for (std::size_t position : breaks) {
        // A position beyond the last complete sample gives no colour and is skipped together with
        // its location, which keeps the two lists equally long.
        const std::optional<cg::Color> color = colorAtIndex(position, space, *samples);
        if (!color) continue;
        colors.push_back(*color);
        // Position 0 maps to 0 and the last declared sample to 1; position 20 of 64 samples lies
        // at 20 / 63, about 0.317, before rounding.
        locations.push_back(VVRoundToMultiple(double(position) / double(declared - 1), 0.01));
    }
    if (colors.empty()) return std::nullopt;
    return cg::GradientWithColorsAndLocations(colors, locations);
}

// Returns samples scaled to 0 to 1, interleaved as in the data: all components of the first
// sample, then those of the second. Only whole-byte sizes of 8, 16 and 32 bits are read, and the
// division drops an incomplete sample at the end.
std::optional<std::vector<float>> VVPDFContent::samplesFromFunction(const VVPDFStreamPtr &function, std::size_t components)
{
    if (!function) return std::nullopt;
    const std::int64_t bits = integerOf(function->dictionary(), "BitsPerSample");
    if (bits != 8 && bits != 16 && bits != 32) return std::nullopt;
    const std::optional<QByteArray> data = function->data();
    if (!data) return std::nullopt;
    const std::size_t bytesPerSample = std::size_t(bits / 8);
    const std::size_t count = std::size_t(data->size()) / bytesPerSample;
    const double divisor = bits == 8 ? 255.0 : bits == 16 ? 65535.0 : 4294967295.0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data->constData());
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t value = 0;
        // The high byte comes first: 0x12 0x34 gives 4660, and 4660 / 65535 is about 0.071.
        for (std::size_t b = 0; b < bytesPerSample; ++b) value = (value << 8) | bytes[i * bytesPerSample + b];
        samples[i] = float(double(value) / divisor);
    }
    const ns::ArrayPtr range = arrayOf(function->dictionary(), "Range");
    if (range && !range->isEqual(arrayOfZeroToOneRanges(components).get())) clampSamples(samples, components, *range);
    return samples;
}

// Range holds a low and a high limit per component. With three components, the second pair limits
// samples 1, 4, 7 and so on. Components without a full pair are left as they are.
void VVPDFContent::clampSamples(std::vector<float> &samples, std::size_t components, const ns::Array &range)
{
    if (components == 0) return;
    std::vector<double> limits;
    for (const KesObjectPtr &element : range)
        if (const auto number = kes_cast<ns::Number>(element)) limits.push_back(number->doubleValue());
    for (std::size_t k = 0; k < components && 2 * k + 1 < limits.size(); ++k)
        for (std::size_t i = k; i < samples.size(); i += components)
            samples[i] = float(VVClamp(limits[2 * k], samples[i], limits[2 * k + 1]));
}

std::vector<VVPDFContent::BreakSet> VVPDFContent::findGradientBreaksInSamples(const std::vector<float> &samples, std::size_t components,
                                                                              std::size_t window)
{
    std::vector<BreakSet> result;
    if (components == 0 || window == 0) return result;
    const std::size_t perComponent = samples.size() / components;
    for (std::size_t k = 0; k < components; ++k) {
        // Too short for any difference, so just the two ends count. This also keeps the unsigned
        // subtraction below from wrapping.
        if (perComponent <= window) {
            BreakSet ends{0};
            if (perComponent > 0) ends.insert(perComponent - 1);
            result.push_back(ends);
            continue;
        }
        std::vector<float> deltas(perComponent - window);
        for (std::size_t j = 0; j < deltas.size(); ++j)
            deltas[j] = samples[j * components + k] - samples[(j + window) * components + k];
        result.push_back(findGradientBreaksInDeltas(deltas, window));
    }
    return result;
}

// Walks along one component and starts a new segment where the slope leaves the current one.
// Slopes are compared as angles, with no change giving a quarter turn. Both ends are always
// breaks.
VVPDFContent::BreakSet VVPDFContent::findGradientBreaksInDeltas(const std::vector<float> &deltas, std::size_t window)
{
    BreakSet breaks{0};
    if (deltas.empty() || window == 0) return breaks;
    const std::size_t m = deltas.size();
    const std::size_t count = m + window;
    const double none = std::numeric_limits<double>::quiet_NaN();
    double reference = none, second = none;
    std::size_t i = 0;
    while (i + 1 < count) {
        // i runs over samples, of which there are window more than deltas, so the last delta
        // serves for the tail.
        const float difference = deltas[std::min(i, m - 1)];
        const double angle = double(std::atan2(float(window), difference));
        if (std::isnan(reference)) reference = angle;
        if (std::fabs(reference - angle) < kGradientAngleTolerance) {
            ++i;
            continue;
        }
        // A segment may hold a second angle close to the first, so slopes that flicker between two
        // near values, as rounded samples do, cause no break. An angle matching neither ends the
        // segment.
        if (std::isnan(second) && std::fabs(reference - angle) < kGradientSecondAngleTolerance) second = angle;
        if (!std::isnan(second) && std::fabs(second - angle) < kGradientAngleTolerance) {
            ++i;
            continue;
        }
        // The first delta that differs has just reached past the bend with its far sample. With
        // window 4 and a bend at sample 10, delta 7 is the first to see sample 11, and 7 + 4 - 1
        // gives 10.
        breaks.insert(i + window - 1);
        // The next segment starts at the break with no memory of the old slopes.
        reference = second = none;
        i = i + window - 1;
    }
    breaks.insert(count - 1);
    return breaks;
}

// Components rarely bend at exactly the same sample, so breaks within one window around a position
// are replaced by their average. With window 4, {0, 20, 21, 63} becomes {0, 20, 63}: the windows
// around 20 and 21 both hold 20 and 21, and 41 / 2 is 20 in whole numbers.
VVPDFContent::BreakSet VVPDFContent::gradientBreaksFromComponentBreaks(const std::vector<BreakSet> &breaks, std::size_t window)
{
    BreakSet all;
    for (const BreakSet &set : breaks) all.insert(set.begin(), set.end());
    if (all.empty()) return all;
    BreakSet result{*all.begin(), *all.rbegin()};
    const std::int64_t w = std::int64_t(window);
    for (std::size_t p : all) {
        const std::int64_t c = std::int64_t(p) - w / 2;
        const std::int64_t start = c >= 0 ? c : 0;
        // A window reaching below 0 is cut there and shortened by the same amount.
        const std::int64_t length = c < 0 ? w + c : w;
        // Windows that begin at the first break or reach the last one add nothing, so the ends
        // stay exact and get no close neighbours.
        if (start == std::int64_t(*result.begin()) || start + length >= std::int64_t(*result.rbegin())) continue;
        std::uint64_t sum = 0, found = 0;
        for (auto it = all.lower_bound(std::size_t(start)); it != all.end() && std::int64_t(*it) < start + length; ++it) {
            sum += *it;
            ++found;
        }
        if (found) result.insert(std::size_t(sum / found));
    }
    return result;
}

std::optional<cg::Color> VVPDFContent::colorAtIndex(std::size_t index, const cg::ColorSpaceRef &space, const std::vector<float> &samples)
{
    if (!space) return std::nullopt;
    const std::size_t n = space->numberOfComponents();
    // The whole sample must be present, since all n components are read.
    if ((index + 1) * n > samples.size()) return std::nullopt;
    std::vector<double> components;
    // Coarse steps of 0.04 even out small differences between neighbouring samples.
    for (std::size_t k = 0; k < n; ++k) components.push_back(VVRoundToMultiple(samples[index * n + k], 0.04));
    return cg::ColorSpaceColorWithComponents(space, components);
}
