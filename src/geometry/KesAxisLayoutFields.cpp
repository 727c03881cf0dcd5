/*
 * Builds the field tables through which the axis layouts decode, encode, edit and list their
 * stored providers, and looks them up. The tables are made in one pass on first use, keyed by the
 * stored attributes and the axis, and live as long as the program; the two lookups at the end only
 * search them. Each row joins an attribute name that depends on the axis with a coding key that
 * does not. Decoding runs through one shared set of rules, whose provider reader turns missing or
 * unsuitable values into decoding errors. Asking for a combination that was not registered is an
 * assertion failure, not an empty table.
 */
#include "geometry/KesAxisLayoutFields.h"

#include "geometry/KesAxisLayout.h"

#include "animation/KesAttribute.h"
#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesAssert.h"

#include <deque>
#include <map>
#include <tuple>

namespace {

// Reads a stored number provider: a decoding error (and nil) when it is
// missing, of another kind, or one that an edit could not adjust.
KesValueProviderPtr decodeNumberProvider(const KesFieldRules &rules, KesDecoder &decoder, const QString &key, KesType)
{
    // An earlier failure stands: without this test, a field read after the broken one would report
    // a second error of its own.
    if (decoder.failed()) return nullptr;
    // Absence is tested before the decode call, which is also handed a default lookup, so that a
    // missing key ends in an error naming that key.
    if (!decoder.containsValueForKey(key)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An axis layout has no \"%1\".").arg(key));
        return nullptr;
    }
    const KesObjectPtr object = KesDefaultCoding::decodeValueProvider(key, decoder, rules.defaultValueForKey);
    // A failure inside the decode call keeps its own message instead of being replaced by the type
    // error below.
    if (decoder.failed()) return nullptr;
    const KesValueProviderPtr provider = KesAsValueProvider(object);
    // The object can be null here as well as of the wrong class, which is why the message falls
    // back to "nil" for the class name.
    if (!provider || provider->type() != KesTypeNumber) {
        decoder.fail(KesCodingError_Malformed,
                     QStringLiteral("The \"%1\" of an axis layout is not a number provider (%2).").arg(key, object ? object->className() : QStringLiteral("nil")));
        return nullptr;
    }
    if (!KesAcceptsAdjustableProvider(decoder, provider, key)) return nullptr;
    return provider;
}

// The geometry's rules; every provider must be stored, and layouts declare no defaults.
const KesFieldRules &layoutRules()
{
    // The geometry's rules are copied before two members are replaced, so other users of those
    // rules keep theirs. The static makes this happen once.
    static const KesFieldRules rules = [] {
        KesFieldRules r = kes_geometry::fieldRules();
        r.decodeProvider = &decodeNumberProvider;
        r.defaultValueForKey = &KesAxisLayout::defaultValueForKey;
        return r;
    }();
    return rules;
}

// The default case serves the leading and trailing positions and margins, all plain distances. The
// anchor would land there too, so its row in the tables names its normalized kind itself instead
// of asking here.
KesAttributeKind kindForAttribute(KesAxisAttribute attribute)
{
    switch (attribute) {
    case KesAxisAttribute_RelativePosition: return KesAttributeKind_NormalizedPosition;
    case KesAxisAttribute_Dimension: return KesAttributeKind_Dimension;
    case KesAxisAttribute_RelativeDimension: return KesAttributeKind_NormalizedDimension;
    default: return KesAttributeKind_Position;
    }
}

using PointParts = KesAxisPointLayoutParts;
using SizableParts = KesAxisSizableLayoutParts;

// Every table of every kind on both axes, made together on first use. The
// rows point at names and keys kept here for the life of the program.
struct Tables {
    // Appending to a deque leaves the existing elements in place, so pointers given out by text()
    // stay good while more are added. Being declared before the maps, it is also destroyed after
    // them.
    std::deque<QByteArray> texts;
    std::map<std::pair<long, long>, KesFieldTable<PointParts>> points;
    std::map<std::tuple<long, long, long>, KesFieldTable<SizableParts>> sizables;

    // Keeps the Latin-1 copy and returns a pointer into it; the array made by toLatin1 is a
    // temporary, and a pointer into that alone would dangle.
    const char *text(const QString &s)
    {
        texts.push_back(s.toLatin1());
        return texts.back().constData();
    }
    const char *name(KesAxisAttribute attribute, KesAxis axis) { return text(KesLayerAttributeFromAxisAttribute(attribute, axis)); }
    const char *key(KesAxisAttribute attribute) { return text(kes_axis_layout::keyForAttribute(attribute)); }

    // Registers three point kinds and five sized kinds for each axis, so 6 and 10 tables in all. A
    // new kind of layout needs an entry in these lists, or its lookup asserts.
    Tables()
    {
        const KesAxisAttribute pointKinds[] = {KesAxisAttribute_LeadingPosition, KesAxisAttribute_TrailingPosition, KesAxisAttribute_RelativePosition};
        const std::pair<KesAxisAttribute, KesAxisAttribute> sizableKinds[] = {
            {KesAxisAttribute_LeadingPosition, KesAxisAttribute_Dimension},  {KesAxisAttribute_TrailingPosition, KesAxisAttribute_Dimension},
            {KesAxisAttribute_LeadingMargin, KesAxisAttribute_TrailingMargin}, {KesAxisAttribute_RelativePosition, KesAxisAttribute_Dimension},
            {KesAxisAttribute_RelativePosition, KesAxisAttribute_RelativeDimension}};
        // Both stored attributes of a sized layout carry the path effect besides geometry; the
        // point rows and the anchor row carry geometry alone.
        const unsigned long sizedEffect = KesAttributeEffect_Path | KesAttributeEffect_Geometry;
        for (const KesAxis axis : {KesAxis_X, KesAxis_Y}) {
            for (const KesAxisAttribute a : pointKinds)
                points.emplace(std::pair<long, long>(a, axis),
                               KesFieldTable<PointParts>{KesAttributeGroup_Position,
                                                         layoutRules(),
                                                         {{.name = name(a, axis), .member = &PointParts::provider, .kind = kindForAttribute(a),
                                                           .animated = true, .effect = KesAttributeEffect_Geometry, .key = key(a)}}});
            // The second attribute is put in the dimensions group whatever it is, so for the
            // margin kind the trailing margin counts there and the leading margin does not.
            for (const auto &[first, second] : sizableKinds)
                sizables.emplace(
                    std::tuple<long, long, long>(first, second, axis),
                    KesFieldTable<SizableParts>{
                        KesAttributeGroup_Position,
                        layoutRules(),
                        {
                            {.name = name(KesAxisAttribute_Anchor, axis), .member = &SizableParts::anchor, .kind = KesAttributeKind_NormalizedPosition,
                             .animated = true, .effect = KesAttributeEffect_Geometry, .group = KesAttributeGroup_Anchor, .key = key(KesAxisAttribute_Anchor)},
                            {.name = name(first, axis), .member = &SizableParts::first, .kind = kindForAttribute(first), .animated = true,
                             .effect = sizedEffect, .key = key(first)},
                            {.name = name(second, axis), .member = &SizableParts::second, .kind = kindForAttribute(second), .animated = true,
                             .effect = sizedEffect, .group = KesAttributeGroup_Dimensions, .key = key(second)},
                        }});
        }
    }
};

// Built on the first call rather than at program start, so static initialization order does not
// matter. Nothing the constructor calls may come back here, since the static would still be under
// construction; keyForAttribute and layoutRules do not.
Tables &tables()
{
    static Tables all;
    return all;
}

} // namespace

namespace kes_axis_layout {

// These strings are what gets stored. Changing one makes layouts saved under the old key fail to
// decode with a missing key. NoAttribute has no key and reaches the failure at the end, as does a
// value outside the enum.
QString keyForAttribute(KesAxisAttribute attribute)
{
    switch (attribute) {
    case KesAxisAttribute_LeadingPosition: return QStringLiteral("leadingPosition");
    case KesAxisAttribute_TrailingPosition: return QStringLiteral("trailingPosition");
    case KesAxisAttribute_RelativePosition: return QStringLiteral("relativePosition");
    case KesAxisAttribute_Dimension: return QStringLiteral("dimension");
    case KesAxisAttribute_RelativeDimension: return QStringLiteral("relativeDimension");
    case KesAxisAttribute_LeadingMargin: return QStringLiteral("leadingMargin");
    case KesAxisAttribute_TrailingMargin: return QStringLiteral("trailingMargin");
    case KesAxisAttribute_Anchor: return QStringLiteral("anchor");
    case KesAxisAttribute_NoAttribute: break;
    }
    KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
}

// The reference points into the program-long map, so callers may hold on to it.
const KesFieldTable<KesAxisPointLayoutParts> &pointTable(KesAxisAttribute attribute, KesAxis axis)
{
    const auto &points = tables().points;
    const auto it = points.find({attribute, axis});
    KES_ASSERT(it != points.end(), "No point layout stores %@ on %@.", NSStringFromKesAxisAttribute(attribute), NSStringFromKesAxis(axis));
    return it->second;
}

// The order of the pair counts: leading position with dimension is found, dimension with leading
// position trips the assertion.
const KesFieldTable<KesAxisSizableLayoutParts> &sizableTable(KesAxisAttribute first, KesAxisAttribute second, KesAxis axis)
{
    const auto &sizables = tables().sizables;
    const auto it = sizables.find({first, second, axis});
    KES_ASSERT(it != sizables.end(), "No sized layout stores %@ and %@ on %@.", NSStringFromKesAxisAttribute(first), NSStringFromKesAxisAttribute(second),
               NSStringFromKesAxis(axis));
    return it->second;
}

} // namespace kes_axis_layout
