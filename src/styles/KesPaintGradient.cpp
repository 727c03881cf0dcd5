/*
 * Implements the gradient paints around one field table per kind, whose rows tie an attribute name
 * and a stored key to a member of Parts. The base class walks that table to list, read, change,
 * map, duplicate, flip and encode the fields, so most behaviour follows from the rows alone. Each
 * edit copies Parts, alters the copy and passes it to the virtual make(), which rebuilds a paint
 * of the same class. Decoding has no object yet, so each initWithCoder hands its table to
 * decodeParts directly.
 */
#include "styles/KesPaintGradient.h"

#include "animation/KesFieldTable.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGGeometry.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

namespace {
using P = KesPaintGradient::Parts;

// In relative coordinates 0.5 is the middle of the bounds. It serves the default paints as well as
// centre fields that are missing when read.
KesNumberPtr half() { return KesNumber::numberWithValue(0.5); }

// Centre fields read 0.5 when missing and are left out when they are 0.5.
KesObjectPtr centerDefault(const QString &key)
{
    // Built once on first use and then shared by all callers.
    static const KesObjectPtr value = half();
    // These are stored keys, not attribute names: "centerPointX" matches but
    // "gradientCenterPointX" does not. Any other key, such as "radius", gets nullptr, meaning that
    // no default exists.
    if (key == QLatin1String("centerPointX") || key == QLatin1String("centerPointY")) return value;
    return nullptr;
}

const KesFieldRules &centerRules()
{
    // Starts from a copy of the common style rules and replaces only the default lookup, so other
    // rules stay as they are for the remaining paints. The radial and angular tables both take
    // this one object.
    static const KesFieldRules rules = [] {
        KesFieldRules r = kes_styles::fieldRules();
        // The second argument is ignored, so the default is the same whatever number is passed
        // there.
        r.defaultValueForKey = [](const QString &key, long) { return centerDefault(key); };
        return r;
    }();
    return rules;
}

// The gradient row every kind's table begins with.
KesField<P> gradientField() { return {.name = "gradient", .member = &P::gradient, .type = KesTypeGradient, .animated = true, .effect = 0}; }

// A geometric row: a relative number, animated, with no effect on the path.
KesField<P> geometryField(const char *name, KesValueProviderPtr P::*member, const char *key, KesAttributeKind kind)
{
    // The name and the key differ on purpose, as in "gradientStartPointX" stored under
    // "startPointX". The last letter of the name also matters: flipping uses a final X or Y to
    // find the coordinates to mirror.
    return {.name = name, .member = member, .kind = kind, .animated = true, .effect = 0, .key = key};
}

KesPoint2D pointInBounds(double x, double y, cg::Rect bounds)
{
    return KesCGRectPointAtRelativePoint(KesRelativePoint{x, y}, bounds);
}
} // namespace

// The check for missing fields is left to the derived constructors. The table comes from a pure
// virtual method, which cannot be called while this base part is still being built.
KesPaintGradient::KesPaintGradient(Parts parts, QString attributePrefix) : KesPaint(std::move(attributePrefix)), m_parts(std::move(parts)) {}

std::vector<KesValueProviderPtr> KesPaintGradient::geometry() const
{
    std::vector<KesValueProviderPtr> providers;
    for (const KesField<P> &f : fieldTable().fields()) {
        // Every row must point to a value provider member, because std::get throws when the row
        // holds another member type.
        const auto member = std::get<KesValueProviderPtr P::*>(f.member);
        // Skipping the gradient by its member rather than by position leaves the geometry in table
        // order: start X, start Y, end X, end Y for an axial paint, or centre X, centre Y, radius
        // for a radial one.
        if (member != &P::gradient) providers.push_back(m_parts.*member);
    }
    return providers;
}

double KesPaintGradient::evaluate(const KesValueProviderPtr &provider, const KesEvaluationContext *context)
{
    return kes_styles::numberOf(provider, context);
}

KesPaintPtr KesPaintGradient::replacingContent(const KesValueProviderPtr &content) const
{
    Parts parts = m_parts;
    parts.gradient = content;
    // Going through make() keeps the concrete class and runs its constructor, so a null content is
    // caught by the assertion there.
    return make(parts, attributePrefix());
}

KesPaintPtr KesPaintGradient::clone() const
{
    // The new paint shares its providers with this one, since only the pointers in Parts are
    // copied. Use duplicate() when the fields themselves must go through the table's duplication.
    return make(m_parts, attributePrefix());
}

KesObjectPtr KesPaintGradient::duplicate() const
{
    return duplicateWithAttributePrefix(attributePrefix());
}

KesPaintPtr KesPaintGradient::duplicateWithAttributePrefix(const QString &prefix) const
{
    Parts parts = m_parts;
    // Works on the local copy, so this paint keeps its own providers whatever the table puts in
    // their place.
    fieldTable().duplicate(parts);
    return make(parts, prefix);
}

std::vector<KesAttributePtr> KesPaintGradient::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaint::attributes();
    for (KesAttributePtr &attribute : fieldTable().attributes(m_parts, attributePrefix(), attributeGroup())) result.push_back(std::move(attribute));
    return result;
}

KesObjectPtr KesPaintGradient::attributeValueForName(const QString &name) const
{
    // The table is asked first, so its answer wins over the base class for the same name. A null
    // answer means the search goes on in the base class.
    if (KesObjectPtr value = fieldTable().valueForName(m_parts, name, attributePrefix())) return value;
    return KesPaint::attributeValueForName(name);
}

KesPaintPtr KesPaintGradient::changingAttributes(const ns::Dictionary &changes) const
{
    const KesPaintPtr base = KesPaint::changingAttributes(changes);
    Parts parts = m_parts;
    // The table's change must stay on the left of the "or". With the operands swapped, a change
    // reported by the base class would end the test early and the new field values would never
    // reach parts.
    const bool changed = fieldTable().change(parts, changes, attributePrefix()) || base.get() != this;
    // When nothing changed, base is this very paint, so the caller gets the same object back and
    // can detect the lack of change by comparing pointers.
    return changed ? make(parts, attributePrefix()) : base;
}

KesPaintPtr KesPaintGradient::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaint::replacingObjectsByTransitiveMapping(mapping, prune);
    Parts parts = m_parts;
    // As in changingAttributes, the table's mapping comes first so that it runs even when the base
    // class has already answered another paint.
    const bool changed = fieldTable().map(parts, mapping, prune) || base.get() != this;
    return changed ? make(parts, attributePrefix()) : base;
}

// Leaves the paint untouched and answers only the attributes that differ after the flip, under
// their prefixed names. The caller has to apply them.
ns::DictionaryPtr KesPaintGradient::attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const
{
    const KesGradientFlip flip = KesGradientFlipAboutAxis(gradientKind(), axis);
    auto result = ns::MutableDictionary::dictionary();
    for (const KesField<P> &f : fieldTable().fields()) {
        const QString suffix = QString::fromLatin1(f.name);
        // The axis is read from the end of the row's name. "gradientRadius" and "gradient" end in
        // neither letter, so a radius is never mirrored and the gradient is handled separately
        // below.
        const bool isX = suffix.endsWith(QLatin1Char('X'));
        const bool isY = suffix.endsWith(QLatin1Char('Y'));
        // For the default axial paint, mirroring Y turns the start from 0 into 1 and the end from
        // 1 into 0, which swaps the two ends. The result is a fixed number taken in this context,
        // even where the provider was animated.
        if ((isX && flip.mirrorsX) || (isY && flip.mirrorsY))
            result->setObject(KesNumber::numberWithValue(1 - evaluate(m_parts.*std::get<KesValueProviderPtr P::*>(f.member), context)), prefix(suffix));
    }
    if (flip.reversesGradient) {
        // If the provider yields no gradient in this context, the entry is left out and the
        // gradient stays as it was.
        if (const auto gradient = kes_styles::valueOf<KesGradient>(m_parts.gradient, context))
            result->setObject(gradient->reversing(), prefix(QStringLiteral("gradient")));
    }
    return result->copy();
}

void KesPaintGradient::encodeWithCoder(KesCoder &coder) const
{
    KesPaint::encodeWithCoder(coder);
    // Uses the same table that decoding reads with, so a row added to a table is both written and
    // read without further code here.
    fieldTable().encode(m_parts, coder);
}

// Static, and given its table, because no paint exists yet to ask for one. On false the outputs
// may be partly filled: the prefix is set before the fields are read. Callers must then drop both.
bool KesPaintGradient::decodeParts(KesDecoder &decoder, const KesFieldTable<Parts> &table, QString *prefix, Parts *parts)
{
    const std::optional<QString> storedPrefix = decodeAttributePrefix(decoder);
    if (!storedPrefix) return false;
    *prefix = *storedPrefix;
    return table.decode(*parts, decoder);
}

QString KesPaintGradient::componentsText(std::size_t first, std::size_t count) const
{
    const std::vector<KesValueProviderPtr> providers = geometry();
    // The range must lie within geometry(), as nothing checks it here. For an axial paint, first 2
    // and count 2 pick the end point's X and Y.
    std::vector<KesObjectPtr> components(providers.begin() + static_cast<long>(first), providers.begin() + static_cast<long>(first + count));
    return KesDescription::descriptionOfComponents(components);
}

QString KesPaintGradient::description() const
{
    std::vector<KesObjectPtr> components{m_parts.gradient};
    // Each kind groups its own coordinates, and the result is placed between the gradient and the
    // quoted prefix.
    for (const KesObjectPtr &c : geometryDescriptionComponents()) components.push_back(c);
    components.push_back(ns::String::string(kes::quotedDescription(attributePrefix())));
    return KesDescription::descriptionOfObject(this, components, true);
}

// Axial

namespace {
const KesFieldTable<P> &axialTable()
{
    // Row order is part of the contract: geometry() follows it and the description picks
    // coordinates by index, so moving a row would put values in the wrong group. These are the
    // common rules, without the centre defaults.
    static const KesFieldTable<P> table{KesAttributeGroup_Fill,
                                        kes_styles::fieldRules(),
                                        {
                                            gradientField(),
                                            geometryField("gradientStartPointX", &P::startPointX, "startPointX", KesAttributeKind_NormalizedPosition),
                                            geometryField("gradientStartPointY", &P::startPointY, "startPointY", KesAttributeKind_NormalizedPosition),
                                            geometryField("gradientEndPointX", &P::endPointX, "endPointX", KesAttributeKind_NormalizedPosition),
                                            geometryField("gradientEndPointY", &P::endPointY, "endPointY", KesAttributeKind_NormalizedPosition),
                                        }};
    return table;
}

// Every field the table names must be set.
void assertParts(const KesFieldTable<P> &table, const P &parts)
{
    // Checks just the rows of the given table, the gradient included. Fields of other kinds may be
    // null, as the radius is in an axial paint.
    for (const KesField<P> &f : table.fields()) KES_ASSERT((parts.*std::get<KesValueProviderPtr P::*>(f.member)) != nullptr, "");
}
} // namespace

KesPaintGradientAxial::KesPaintGradientAxial(Parts parts, QString attributePrefix) : KesPaintGradient(std::move(parts), std::move(attributePrefix))
{
    // Reads the stored fields through this->parts() because the parameter of the same name has
    // already been moved from.
    assertParts(axialTable(), this->parts());
}

KesPaintGradientAxialPtr KesPaintGradientAxial::paintGradientAxialWithGradient(const KesValueProviderPtr &gradient, const KesValueProviderPtr &startPointX,
                                                                               const KesValueProviderPtr &startPointY, const KesValueProviderPtr &endPointX,
                                                                               const KesValueProviderPtr &endPointY, const QString &attributePrefix)
{
    // Fields not named here keep their null initialisers, which the assertion accepts since the
    // axial table has no rows for them.
    return std::make_shared<const KesPaintGradientAxial>(
        Parts{.gradient = gradient, .startPointX = startPointX, .startPointY = startPointY, .endPointX = endPointX, .endPointY = endPointY}, attributePrefix);
}

KesPaintPtr KesPaintGradientAxial::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintGradientAxialWithGradient(KesPaint::defaultGradient(), half(), KesNumber::numberWithValue(0), half(), KesNumber::numberWithValue(1),
                                          prefix);
}

const KesFieldTable<P> &KesPaintGradientAxial::fieldTable() const { return axialTable(); }

KesPaintGradientPtr KesPaintGradientAxial::make(const Parts &parts, const QString &prefix) const
{
    // The base class reaches this through make() for its copies and edits, so the constructor's
    // assertion also covers every paint derived from an existing one.
    return std::make_shared<const KesPaintGradientAxial>(parts, prefix);
}

KesPoint2D KesPaintGradientAxial::startPointInBounds(cg::Rect bounds, const KesEvaluationContext *context) const
{
    return pointInBounds(evaluate(startPointX(), context), evaluate(startPointY(), context), bounds);
}

KesPoint2D KesPaintGradientAxial::endPointInBounds(cg::Rect bounds, const KesEvaluationContext *context) const
{
    return pointInBounds(evaluate(endPointX(), context), evaluate(endPointY(), context), bounds);
}

std::vector<KesObjectPtr> KesPaintGradientAxial::geometryDescriptionComponents() const
{
    // Indexes 0 and 1 are the start point, 2 and 3 the end point, each pair printed as one group.
    return {ns::String::string(componentsText(0, 2)), ns::String::string(componentsText(2, 2))};
}

KesObjectPtr KesPaintGradientAxial::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    Parts parts;
    // A failed read gives nullptr before the constructor runs, so incomplete fields from a file
    // never reach its assertion.
    if (!decodeParts(decoder, axialTable(), &prefix, &parts)) return nullptr;
    return std::make_shared<const KesPaintGradientAxial>(parts, prefix);
}

// Radial

namespace {
const KesFieldTable<P> &radialTable()
{
    // The centre rules apply to the whole table but supply a value for the two centre keys alone.
    // A stored radius gets no default from them, even though a new default paint starts at 0.5.
    static const KesFieldTable<P> table{KesAttributeGroup_Fill,
                                        centerRules(),
                                        {
                                            gradientField(),
                                            geometryField("gradientCenterPointX", &P::centerPointX, "centerPointX", KesAttributeKind_NormalizedPosition),
                                            geometryField("gradientCenterPointY", &P::centerPointY, "centerPointY", KesAttributeKind_NormalizedPosition),
                                            geometryField("gradientRadius", &P::radius, "radius", KesAttributeKind_NormalizedDimension),
                                        }};
    return table;
}

const KesFieldTable<P> &angularTable()
{
    // The same centre rows as the radial table, with no radius. Names and keys match, so the
    // centre is stored alike in both kinds.
    static const KesFieldTable<P> table{KesAttributeGroup_Fill,
                                        centerRules(),
                                        {
                                            gradientField(),
                                            geometryField("gradientCenterPointX", &P::centerPointX, "centerPointX", KesAttributeKind_NormalizedPosition),
                                            geometryField("gradientCenterPointY", &P::centerPointY, "centerPointY", KesAttributeKind_NormalizedPosition),
                                        }};
    return table;
}
} // namespace

KesPaintGradientRadial::KesPaintGradientRadial(Parts parts, QString attributePrefix) : KesPaintGradient(std::move(parts), std::move(attributePrefix))
{
    assertParts(radialTable(), this->parts());
}

KesPaintGradientRadialPtr KesPaintGradientRadial::paintGradientRadialWithGradient(const KesValueProviderPtr &gradient, const KesValueProviderPtr &centerPointX,
                                                                                  const KesValueProviderPtr &centerPointY, const KesValueProviderPtr &radius,
                                                                                  const QString &attributePrefix)
{
    return std::make_shared<const KesPaintGradientRadial>(Parts{.gradient = gradient, .centerPointX = centerPointX, .centerPointY = centerPointY, .radius = radius},
                                                          attributePrefix);
}

KesPaintPtr KesPaintGradientRadial::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintGradientRadialWithGradient(KesPaint::defaultGradient(), half(), half(), half(), prefix);
}

KesObjectPtr KesPaintGradientRadial::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    // Answers from the same function as the table's rules, so a caller asking here and the decoder
    // agree on the default. It expects the stored key.
    return centerDefault(key);
}

double KesPaintGradientRadial::radiusMultiplierForBoundingBox(cg::Rect bounds)
{
    return KesPaintGradientRadiusMultiplierForBoundingBox(bounds);
}

const KesFieldTable<P> &KesPaintGradientRadial::fieldTable() const { return radialTable(); }

KesPaintGradientPtr KesPaintGradientRadial::make(const Parts &parts, const QString &prefix) const
{
    return std::make_shared<const KesPaintGradientRadial>(parts, prefix);
}

KesCircle2D KesPaintGradientRadial::normalizedCircleInContext(const KesEvaluationContext *context) const
{
    // Still in relative units: the inner braces are the centre and the last value is the radius.
    return KesCircle2D{{evaluate(centerPointX(), context), evaluate(centerPointY(), context)}, evaluate(radius(), context)};
}

KesCircle2D KesPaintGradientRadial::absoluteCircleFromNormalizedCircle(KesCircle2D circle, cg::Rect bounds, const KesEvaluationContext *context)
{
    (void)context;
    return KesPaintGradientAbsoluteCircle(circle, bounds);
}

KesCircle2D KesPaintGradientRadial::circleInBounds(cg::Rect bounds, const KesEvaluationContext *context) const
{
    // Evaluates first and converts to the bounds second. The halves are separate methods, so a
    // caller can adjust the relative circle before converting it.
    return absoluteCircleFromNormalizedCircle(normalizedCircleInContext(context), bounds, context);
}

std::vector<KesObjectPtr> KesPaintGradientRadial::geometryDescriptionComponents() const
{
    // Only the first two geometry entries go through componentsText. The radius, third in the
    // table, is printed on its own behind a circle sign.
    return {ns::String::string(componentsText(0, 2)), ns::String::string(KesFormat("○%@", radius()))};
}

KesObjectPtr KesPaintGradientRadial::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    Parts parts;
    if (!decodeParts(decoder, radialTable(), &prefix, &parts)) return nullptr;
    return std::make_shared<const KesPaintGradientRadial>(parts, prefix);
}

// Angular

KesPaintGradientAngular::KesPaintGradientAngular(Parts parts, QString attributePrefix) : KesPaintGradient(std::move(parts), std::move(attributePrefix))
{
    // The angular table has no radius row, so a radius passed in Parts is neither required nor
    // checked, and is not encoded.
    assertParts(angularTable(), this->parts());
}

KesPaintGradientAngularPtr KesPaintGradientAngular::paintGradientAngularWithGradient(const KesValueProviderPtr &gradient,
                                                                                     const KesValueProviderPtr &centerPointX,
                                                                                     const KesValueProviderPtr &centerPointY, const QString &attributePrefix)
{
    return std::make_shared<const KesPaintGradientAngular>(Parts{.gradient = gradient, .centerPointX = centerPointX, .centerPointY = centerPointY},
                                                           attributePrefix);
}

KesPaintPtr KesPaintGradientAngular::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintGradientAngularWithGradient(KesPaint::defaultGradient(), half(), half(), prefix);
}

KesObjectPtr KesPaintGradientAngular::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    return centerDefault(key);
}

const KesFieldTable<P> &KesPaintGradientAngular::fieldTable() const { return angularTable(); }

KesPaintGradientPtr KesPaintGradientAngular::make(const Parts &parts, const QString &prefix) const
{
    return std::make_shared<const KesPaintGradientAngular>(parts, prefix);
}

KesPoint2D KesPaintGradientAngular::centerPointInBounds(cg::Rect bounds, const KesEvaluationContext *context) const
{
    // Both coordinates are evaluated in the same context, so an animated centre gives a point that
    // belongs to a single moment.
    return pointInBounds(evaluate(centerPointX(), context), evaluate(centerPointY(), context), bounds);
}

std::vector<KesObjectPtr> KesPaintGradientAngular::geometryDescriptionComponents() const
{
    // The centre is all the geometry this kind has, so the two entries form the only group.
    return {ns::String::string(componentsText(0, 2))};
}

KesObjectPtr KesPaintGradientAngular::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    Parts parts;
    // Missing centre keys read as 0.5 through the table's rules, so their absence alone does not
    // make the paint fail to load.
    if (!decodeParts(decoder, angularTable(), &prefix, &parts)) return nullptr;
    return std::make_shared<const KesPaintGradientAngular>(parts, prefix);
}
