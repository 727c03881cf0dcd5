/*
 * Models a scene's place and size on the canvas together with an optional perspective for its
 * layers. Both classes keep their value providers in a Parts struct and leave coding, duplicating,
 * listing, changing and mapping to a static field table. An edit copies Parts, lets the table work
 * on the copy and builds a new object if something changed; otherwise the existing object is
 * returned, so comparing pointers tells whether an edit had an effect. Layout queries evaluate the
 * providers in a context, and the perspective's fractions are resolved against the scene size
 * evaluated in that same context.
 */
#include "geometry/KesGeometryScene.h"

#include "animation/KesAttribute.h"
#include "animation/KesFieldTable.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {

// Answers null for every key, which is how the coding calls below are told that a value has no
// default to fall back on.
KesObjectPtr noDefault(const QString &, long) { return nullptr; }

// Reads a stored number provider that must be present.
KesValueProviderPtr decodeRequiredNumber(KesDecoder &decoder, const QString &key, const QString &owner)
{
    // An earlier failure ends the read here, so the first error is the one that stays recorded and
    // nothing more is read from a broken archive.
    if (decoder.failed()) return nullptr;
    if (!decoder.containsValueForKey(key)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A %1 has no \"%2\".").arg(owner, key));
        return nullptr;
    }
    // Decoding may itself fail, so failed() is asked again before the result is judged; a null
    // object without a failure falls through to the type check and is reported as "nil".
    const KesObjectPtr object = KesDefaultCoding::decodeValueProvider(key, decoder, &noDefault);
    if (decoder.failed()) return nullptr;
    const KesValueProviderPtr provider = KesAsValueProvider(object);
    if (!provider || provider->type() != KesTypeNumber) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"%1\" of a %2 is not a number provider (%3).")
                                                   .arg(key, owner, object ? object->className() : QStringLiteral("nil")));
        return nullptr;
    }
    // The provider has the right type at this point, but it must also pass the shared check on
    // adjustable providers before a field may hold it.
    if (!KesAcceptsAdjustableProvider(decoder, provider, key)) return nullptr;
    return provider;
}

// The geometry's rules with the scene's own reading: every provider must be
// stored (nothing has a default), and the refusal names its owner.
template <const char *Owner>
KesValueProviderPtr decodeOwnedNumber(const KesFieldRules &, KesDecoder &decoder, const QString &key, KesType)
{
    return decodeRequiredNumber(decoder, key, QString::fromLatin1(Owner));
}

// The decode rule is a plain function pointer and cannot capture an owner name, so the name is a
// template argument instead. Each owner thereby gets its own static copy of the rules, built on
// first use.
template <const char *Owner>
const KesFieldRules &ownedRules()
{
    static const KesFieldRules rules = [] {
        // Starts from the rules shared by geometries and replaces just the two entries that
        // differ, so changes to the shared rules reach the scene as well.
        KesFieldRules r = kes_geometry::fieldRules();
        r.decodeProvider = &decodeOwnedNumber<Owner>;
        r.defaultValueForKey = &noDefault;
        return r;
    }();
    return rules;
}

// These are named arrays because a string literal cannot be a template argument. The text ends up
// in the decoding errors, as in: A perspective has no "fieldOfView".
constexpr char kPerspectiveOwner[] = "perspective";
constexpr char kSceneOwner[] = "scene geometry";

using PerspectiveParts = KesPerspective::Parts;
using SceneParts = KesGeometryScene::Parts;

// The rows drive everything generic about a perspective. A provider added to Parts without a row
// here would be left out of coding, duplicating, listing, changing and mapping.
const KesFieldTable<PerspectiveParts> &perspectiveTable()
{
    using P = PerspectiveParts;
    static const KesFieldTable<P> table{
        KesAttributeGroup_Perspective,
        ownedRules<kPerspectiveOwner>(),
        {
            {.name = "vanishingPointX", .member = &P::vanishingPointX, .kind = KesAttributeKind_NormalizedPosition, .animated = true,
             .effect = KesAttributeEffect_Geometry},
            {.name = "vanishingPointY", .member = &P::vanishingPointY, .kind = KesAttributeKind_NormalizedPosition, .animated = true,
             .effect = KesAttributeEffect_Geometry},
            {.name = "fieldOfView", .member = &P::fieldOfView, .kind = KesAttributeKind_Angle, .animated = true, .effect = KesAttributeEffect_Geometry},
        }};
    return table;
}

// The place is named "left" and "top" but stored as "x" and "y".
const KesFieldTable<SceneParts> &sceneTable()
{
    using P = SceneParts;
    // The place rows carry effect 0, while the size rows affect both path and geometry: the
    // transform given to sublayers depends on width and height but not on x and y. The size rows
    // also override the table's group, so they are listed under dimensions rather than position.
    static const KesFieldTable<P> table{
        KesAttributeGroup_Position,
        ownedRules<kSceneOwner>(),
        {
            {.name = "left", .member = &P::x, .kind = KesAttributeKind_Position, .effect = 0, .key = "x"},
            {.name = "top", .member = &P::y, .kind = KesAttributeKind_Position, .effect = 0, .key = "y"},
            {.name = "width", .member = &P::width, .kind = KesAttributeKind_Dimension, .effect = KesAttributeEffect_Path | KesAttributeEffect_Geometry,
             .group = KesAttributeGroup_Dimensions},
            {.name = "height", .member = &P::height, .kind = KesAttributeKind_Dimension, .effect = KesAttributeEffect_Path | KesAttributeEffect_Geometry,
             .group = KesAttributeGroup_Dimensions},
        }};
    return table;
}

// These must stay equal to the row names in sceneTable(), because the adjusting methods below use
// them as dictionary keys. They are the attribute names, not the stored keys "x" and "y".
const QString kLeft = QStringLiteral("left");
const QString kTop = QStringLiteral("top");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");

} // namespace

// ---- perspective

KesPerspective::KesPerspective(KesValueProviderPtr vanishingPointX, KesValueProviderPtr vanishingPointY, KesValueProviderPtr fieldOfView)
    : KesPerspective(Parts{.vanishingPointX = std::move(vanishingPointX), .vanishingPointY = std::move(vanishingPointY), .fieldOfView = std::move(fieldOfView)})
{
}

// The public constructor delegates here, so the check covers objects built from separate providers
// as well as those built from a whole Parts. It is private, which is why the methods below use new
// directly: std::make_shared could not reach it.
KesPerspective::KesPerspective(Parts parts) : m_parts(std::move(parts))
{
    KES_ASSERT(m_parts.vanishingPointX && m_parts.vanishingPointY && m_parts.fieldOfView, "A perspective needs its three providers.");
}

// The three providers must not be null: they are dereferenced for copy() before the constructor
// gets to assert their presence.
KesPerspectivePtr KesPerspective::perspectiveWithVanishingPointX(const KesValueProviderPtr &x, const KesValueProviderPtr &y,
                                                                 const KesValueProviderPtr &fieldOfView)
{
    return std::make_shared<KesPerspective>(x->copy(), y->copy(), fieldOfView->copy());
}

KesPerspectivePtr KesPerspective::defaultPerspective()
{
    return perspectiveWithVanishingPointX(KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(20));
}

// Makes a distinct object that shares the same providers. By contrast copy() hands back this
// object, and duplicate() gives the new object duplicated providers.
KesPerspectivePtr KesPerspective::clone() const { return KesPerspectivePtr(new KesPerspective(m_parts)); }

KesObjectPtr KesPerspective::duplicate() const
{
    Parts parts = m_parts;
    // Works on a local Parts, because this object is immutable to its holders; the table replaces
    // the pointers in the local copy and leaves m_parts as it was.
    perspectiveTable().duplicate(parts);
    return KesPerspectivePtr(new KesPerspective(std::move(parts)));
}

void KesPerspective::encodeWithCoder(KesCoder &coder) const { perspectiveTable().encode(m_parts, coder); }

KesObjectPtr KesPerspective::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    // Parts starts with three null pointers, and the constructor asserts on null, so a failed
    // decode has to return before an object is built.
    if (!perspectiveTable().decode(parts, decoder)) return nullptr;
    return KesPerspectivePtr(new KesPerspective(std::move(parts)));
}

// Returns the point as fractions, not canvas units; absoluteVanishingPointInContext() scales it by
// the scene size.
KesScale2D KesPerspective::vanishingPointInContext(const KesLayoutContext &context) const
{
    const auto read = [&context](const KesValueProviderPtr &p) {
        const KesValuePtr v = p->valueInContext(context.evaluationContext());
        const auto *n = dynamic_cast<const KesNumber *>(v.get());
        // A value that is not a KesNumber, including a null one, counts as 0, which puts that
        // coordinate on the scene's left or top edge.
        return n ? n->doubleValue() : 0.0;
    };
    return {read(m_parts.vanishingPointX), read(m_parts.vanishingPointY)};
}

std::vector<KesAttributePtr> KesPerspective::attributes() const { return perspectiveTable().attributes(m_parts); }

KesObjectPtr KesPerspective::attributeValueForName(const QString &name) const { return perspectiveTable().valueForName(m_parts, name); }

KesPerspectivePtr KesPerspective::changingAttributes(const KesAttributeDictionaryPtr &values) const
{
    Parts parts = m_parts;
    // When no value applies, the result is this same object. The scene relies on that identity to
    // see that its perspective did not change.
    if (!values || !perspectiveTable().change(parts, *values)) return copy();
    return KesPerspectivePtr(new KesPerspective(std::move(parts)));
}

KesPerspectivePtr KesPerspective::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    // The table reports whether the mapping replaced something. If not, this object is returned
    // and its owner can keep its own identity too.
    if (!perspectiveTable().map(parts, mapping, prune)) return copy();
    return KesPerspectivePtr(new KesPerspective(std::move(parts)));
}

// ---- scene geometry

KesGeometryScene::KesGeometryScene(KesValueProviderPtr x, KesValueProviderPtr y, KesValueProviderPtr width, KesValueProviderPtr height,
                                   KesPerspectivePtr perspective)
    : m_parts{.x = std::move(x), .y = std::move(y), .width = std::move(width), .height = std::move(height)}, m_perspective(std::move(perspective))
{
    // The perspective is left out of the check because null is a valid state meaning that layers
    // are not projected.
    KES_ASSERT(m_parts.x && m_parts.y && m_parts.width && m_parts.height, "A scene geometry needs its place and size.");
}

KesGeometryScenePtr KesGeometryScene::geometrySceneWithX(double x, double y, double width, double height)
{
    return std::make_shared<KesGeometryScene>(KesNumber::numberWithValue(x), KesNumber::numberWithValue(y), KesNumber::numberWithValue(width),
                                              KesNumber::numberWithValue(height), KesPerspective::defaultPerspective());
}

// Returns a pointer to a non-const scene so that a method can swap a member before handing the
// object out as const. The providers and the perspective are shared with this scene, not
// duplicated.
std::shared_ptr<KesGeometryScene> KesGeometryScene::mutableClone() const
{
    return std::make_shared<KesGeometryScene>(m_parts.x, m_parts.y, m_parts.width, m_parts.height, m_perspective);
}

KesGeometryScenePtr KesGeometryScene::clone() const { return mutableClone(); }

KesObjectPtr KesGeometryScene::duplicate() const
{
    Parts parts = m_parts;
    sceneTable().duplicate(parts);
    // The perspective lies outside the table and has to be duplicated by hand, otherwise both
    // scenes would share one. The static cast holds because KesPerspective::duplicate() returns a
    // KesPerspective.
    return std::make_shared<KesGeometryScene>(parts.x, parts.y, parts.width, parts.height,
                                              m_perspective ? std::static_pointer_cast<const KesPerspective>(m_perspective->duplicate()) : nullptr);
}

KesGeometryScenePtr KesGeometryScene::replacingPerspective(const KesPerspectivePtr &perspective) const
{
    auto c = mutableClone();
    c->m_perspective = perspective;
    return c;
}

void KesGeometryScene::encodeWithCoder(KesCoder &coder) const
{
    sceneTable().encode(m_parts, coder);
    // The key is written only when there is a perspective; initWithCoder() reads its absence as a
    // scene without one.
    if (m_perspective) KesDefaultCoding::encodeObject(m_perspective, QStringLiteral("perspective"), coder, &noDefault);
}

KesObjectPtr KesGeometryScene::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    if (!sceneTable().decode(parts, decoder)) return nullptr;
    // A stored constant size must be positive, or the scene could not be drawn.
    for (const auto &[p, key] : {std::pair{parts.width, kWidth}, std::pair{parts.height, kHeight}}) {
        // Only a constant can be judged without a context. Another kind of provider fails the
        // cast, leaves n null and passes unchecked. A constant width of 0 is refused, a width of
        // 0.5 is accepted.
        const auto *n = dynamic_cast<const KesNumber *>(p.get());
        if (n && !KesMore(n->doubleValue(), 0)) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("A scene's \"%1\" of %2 is not above 0.").arg(key).arg(n->doubleValue()));
            return nullptr;
        }
    }
    KesPerspectivePtr perspective;
    const QString key = QStringLiteral("perspective");
    if (decoder.containsValueForKey(key)) {
        const KesObjectPtr object = KesDefaultCoding::decodeObject(key, decoder, &noDefault);
        if (decoder.failed()) return nullptr;
        perspective = std::dynamic_pointer_cast<const KesPerspective>(object);
        // A stored object of another class is an error, whereas a null object read without a
        // failure simply gives a scene without perspective.
        if (object && !perspective) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("A scene's \"perspective\" is a %1.").arg(object->className()));
            return nullptr;
        }
    }
    return std::make_shared<KesGeometryScene>(parts.x, parts.y, parts.width, parts.height, perspective);
}

KesPoint3D KesGeometryScene::positionInContext(const KesLayoutContext &context) const
{
    // A scene lies flat on the canvas, so z is the constant 0.
    return {doubleOfProvider(m_parts.x, context), doubleOfProvider(m_parts.y, context), 0};
}

KesSize2D KesGeometryScene::sizeInContext(const KesLayoutContext &context) const
{
    return {doubleOfProvider(m_parts.width, context), doubleOfProvider(m_parts.height, context)};
}

cg::PathRef KesGeometryScene::boundsPathInContext(const KesLayoutContext &context) const
{
    return cg::Path::makeRect(contentBoundsInContext(context));
}

// Without a perspective the result is the origin. With the default fractions of 0.5 and a scene of
// 800 by 600 it is (400, 300).
KesPoint2D KesGeometryScene::absoluteVanishingPointInContext(const KesLayoutContext &context) const
{
    if (!m_perspective) return {0, 0};
    const KesScale2D v = m_perspective->vanishingPointInContext(context);
    const KesSize2D size = sizeInContext(context);
    return {v.x * size.width, v.y * size.height};
}

ca::Transform3D KesGeometryScene::subgeometryTransformInContext(const KesLayoutContext &context) const
{
    if (!m_perspective) return ca::Transform3D::identity();
    const KesPoint2D v = absoluteVanishingPointInContext(context);
    const KesSize2D size = sizeInContext(context);
    const double fieldOfView = doubleOfProvider(m_perspective->fieldOfView(), context);
    // This is the distance from which the larger side spans the field of view. For 800 by 600 and
    // 20 degrees it is 800 / (2 · tan 10°), about 2268.5. A field of view of 0 makes it infinite
    // and an empty scene makes it 0; both are filtered out below.
    const double distance = std::max(size.width, size.height) / (2 * std::tan(KesDegreesToRadians(fieldOfView / 2)));
    ca::Transform3D perspective;
    // A degenerate field of view or scene size leaves the sublayers unprojected.
    if (std::isfinite(distance) && distance > 0) perspective.m34 = -1 / distance;
    // The projection acts about the origin, so the vanishing point is moved there first and moved
    // back afterwards. If m34 was not set, the two translations cancel out.
    return perspective.concatenating(ca::Transform3D::makeTranslation(v.x, v.y, 0)).translatedBy(-v.x, -v.y, 0);
}

namespace {

// Maps an axis attribute to the scene attribute that stores it. Only the leading position and the
// dimension are stored; the other attributes in the range 0 to 8 give an empty name, which callers
// must test before using it as a key.
QString sceneAttributeName(KesAxisAttribute attribute, KesAxis axis)
{
    KES_ASSERT(axis != KesAxis_None, "axis != KesAxis_None");
    if (attribute < 0 || attribute > 8) KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
    if (attribute != KesAxisAttribute_LeadingPosition && attribute != KesAxisAttribute_Dimension) return QString();
    const QString name = KesLayerAttributeFromAxisAttribute(attribute, axis);
    KES_ASSERT(!name.isEmpty(), "layerAttribute != nil");
    return name;
}

} // namespace

double KesGeometryScene::valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const
{
    const QString name = sceneAttributeName(attribute, axis);
    // An attribute the scene does not store reads as 0 and, in adjustingAxisAttribute(), leaves
    // the geometry unchanged.
    if (name.isEmpty()) return 0;
    return doubleOfProvider(KesAsValueProvider(attributeValueForName(name)), context);
}

KesGeometryPtr KesGeometryScene::adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const
{
    const QString name = sceneAttributeName(attribute, axis);
    if (name.isEmpty()) return selfGeometry();
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(value), name);
    return adjustingAttributes(values->copy(), context);
}

// Puts the four values into one dictionary, so place and size change in a single step. The
// position's z is dropped, since a scene has nowhere to store it.
KesGeometryPtr KesGeometryScene::adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const
{
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(position.x), kLeft);
    values->setObject(KesNumber::numberWithValue(position.y), kTop);
    values->setObject(KesNumber::numberWithValue(size.width), kWidth);
    values->setObject(KesNumber::numberWithValue(size.height), kHeight);
    return adjustingAttributes(values->copy(), context);
}

KesGeometryPtr KesGeometryScene::adjustingPosition(KesPoint3D position, const KesLayoutContext &context) const
{
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(position.x), kLeft);
    values->setObject(KesNumber::numberWithValue(position.y), kTop);
    return adjustingAttributes(values->copy(), context);
}

KesGeometryPtr KesGeometryScene::adjustingSize(KesSize2D size, const KesLayoutContext &context) const
{
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(size.width), kWidth);
    values->setObject(KesNumber::numberWithValue(size.height), kHeight);
    return adjustingAttributes(values->copy(), context);
}

KesGeometryPtr KesGeometryScene::togglingAxisLayout(KesResizingToggle, bool, const KesLayoutContext &) const
{
    // axisLayoutForAxis() returns null for a scene, so there is nothing to toggle and a call is
    // treated as a programming error.
    KES_FAIL("This class doesn’t have KesAxisLayout");
}

std::vector<KesAttributePtr> KesGeometryScene::attributes() const
{
    // The perspective's attributes come first, then the scene's own.
    std::vector<KesAttributePtr> list = m_perspective ? m_perspective->attributes() : std::vector<KesAttributePtr>{};
    for (KesAttributePtr &own : sceneTable().attributes(m_parts)) list.push_back(std::move(own));
    return list;
}

KesObjectPtr KesGeometryScene::attributeValueForName(const QString &name) const
{
    // The perspective is asked first and its null means "not mine". The two tables have no name in
    // common, so the order does not affect which value is found.
    if (m_perspective)
        if (KesObjectPtr v = m_perspective->attributeValueForName(name)) return v;
    return sceneTable().valueForName(m_parts, name);
}

KesGeometryPtr KesGeometryScene::changingAttributes(const KesAttributeDictionaryPtr &values) const
{
    if (!values) return selfGeometry();
    // The clone is made lazily and at most once, by whichever part changes first. If neither
    // changes it stays null, and the scene itself is returned.
    std::shared_ptr<KesGeometryScene> c;
    const auto make = [this] { return mutableClone(); };
    Parts parts = m_parts;
    if (sceneTable().change(parts, *values)) {
        c = make();
        c->m_parts = std::move(parts);
    }
    if (m_perspective) {
        const KesPerspectivePtr p = m_perspective->changingAttributes(values);
        // The perspective receives the whole dictionary, picks out its own names and returns
        // itself when none applied, so comparing pointers is enough here.
        if (p.get() != m_perspective.get()) {
            if (!c) c = make();
            c->m_perspective = p;
        }
    }
    return c ? KesGeometryPtr(c) : selfGeometry();
}

KesGeometryPtr KesGeometryScene::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    std::shared_ptr<KesGeometryScene> c;
    const auto make = [this] { return mutableClone(); };
    Parts parts = m_parts;
    if (sceneTable().map(parts, mapping, prune)) {
        c = make();
        c->m_parts = std::move(parts);
    }
    if (m_perspective) {
        const KesPerspectivePtr p = m_perspective->replacingObjectsByTransitiveMapping(mapping, prune);
        // As with an edit, an unchanged perspective comes back as the same object and does not
        // force a new scene.
        if (p.get() != m_perspective.get()) {
            if (!c) c = make();
            c->m_perspective = p->copy();
        }
    }
    return c ? KesGeometryPtr(c) : selfGeometry();
}

void KesGeometryScene::assertValidity() const
{
    // Applies the same rule as decoding: a constant size must be above 0, while a provider that
    // needs a context is let through. The constructor checks presence only, so a scene built with
    // a width of 0 is caught here.
    const auto *w = dynamic_cast<const KesNumber *>(m_parts.width.get());
    KES_ASSERT(!w || KesMore(w->doubleValue(), 0), "![self.width isKindOfClass: KesNumber.class] || KesMore(((KesNumber*)self.width).doubleValue, 0)");
    const auto *h = dynamic_cast<const KesNumber *>(m_parts.height.get());
    KES_ASSERT(!h || KesMore(h->doubleValue(), 0), "![self.height isKindOfClass: KesNumber.class] || KesMore(((KesNumber*)self.height).doubleValue, 0)");
}
