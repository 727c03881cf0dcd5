#include "styles/KesPaintGradient.h"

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
const QString GradientKey = QStringLiteral("gradient");

KesNumberPtr half() { return KesNumber::numberWithValue(0.5); }

// Centre fields read 0.5 when missing; the table is built once.
KesObjectPtr centerDefault(const QString &key)
{
    static const KesObjectPtr value = half();
    if (key == QLatin1String("centerPointX") || key == QLatin1String("centerPointY")) return value;
    return nullptr;
}

const KesDefaultProvider &centerDefaults()
{
    static const KesDefaultProvider provider = [](const QString &key, long) { return centerDefault(key); };
    return provider;
}

KesValueProviderPtr duplicateProvider(const KesValueProviderPtr &provider)
{
    return std::static_pointer_cast<const KesValueProvider>(provider->duplicate());
}

KesPoint2D pointInBounds(double x, double y, cg::Rect bounds)
{
    return KesCGRectPointAtRelativePoint(KesRelativePoint{x, y}, bounds);
}
} // namespace

KesPaintGradient::KesPaintGradient(KesValueProviderPtr gradient, std::vector<KesValueProviderPtr> geometry, QString attributePrefix)
    : KesPaint(std::move(attributePrefix)), m_gradient(std::move(gradient)), m_geometry(std::move(geometry))
{
    KES_ASSERT(m_gradient != nullptr, "");
    for (const auto &provider : m_geometry) KES_ASSERT(provider != nullptr, "");
}

double KesPaintGradient::evaluate(const KesValueProviderPtr &provider, const KesEvaluationContext *context)
{
    return kes_styles::numberOf(provider, context);
}

KesPaintPtr KesPaintGradient::replacingContent(const KesValueProviderPtr &content) const
{
    return make(content, m_geometry, attributePrefix());
}

KesPaintPtr KesPaintGradient::clone() const
{
    return make(m_gradient, m_geometry, attributePrefix());
}

KesObjectPtr KesPaintGradient::duplicate() const
{
    return duplicateWithAttributePrefix(attributePrefix());
}

KesPaintPtr KesPaintGradient::duplicateWithAttributePrefix(const QString &prefix) const
{
    std::vector<KesValueProviderPtr> geometry;
    for (const auto &provider : m_geometry) geometry.push_back(duplicateProvider(provider));
    return make(duplicateProvider(m_gradient), geometry, prefix);
}

std::vector<KesAttributePtr> KesPaintGradient::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaint::attributes();
    const KesAttributeGroup group = attributeGroup();
    result.push_back(KesAttribute::attributeWithName(prefix(QStringLiteral("gradient")), m_gradient, KesAttributeKind_Other, group, true, 0));
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i)
        result.push_back(KesAttribute::attributeWithName(prefix(table[i].suffix), m_geometry[i], table[i].kind, group, true, 0));
    return result;
}

KesObjectPtr KesPaintGradient::attributeValueForName(const QString &name) const
{
    if (name == prefix(QStringLiteral("gradient"))) return m_gradient;
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (name == prefix(table[i].suffix)) return m_geometry[i];
    return KesPaint::attributeValueForName(name);
}

KesPaintPtr KesPaintGradient::changingAttributes(const ns::Dictionary &changes) const
{
    const KesPaintPtr base = KesPaint::changingAttributes(changes);
    bool changed = base.get() != this;
    KesValueProviderPtr gradient = m_gradient;
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, prefix(QStringLiteral("gradient")), m_gradient)) {
        gradient = provider;
        changed = true;
    }
    std::vector<KesValueProviderPtr> geometry = m_geometry;
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, prefix(table[i].suffix), m_geometry[i])) {
            geometry[i] = provider;
            changed = true;
        }
    }
    return changed ? make(gradient, geometry, attributePrefix()) : base;
}

KesPaintPtr KesPaintGradient::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaint::replacingObjectsByTransitiveMapping(mapping, prune);
    bool changed = base.get() != this;
    KesValueProviderPtr gradient = m_gradient;
    if (const KesValueProviderPtr mapped = mappedProvider(m_gradient, mapping, prune)) {
        gradient = mapped;
        changed = true;
    }
    std::vector<KesValueProviderPtr> geometry = m_geometry;
    for (std::size_t i = 0; i < geometry.size(); ++i) {
        if (const KesValueProviderPtr mapped = mappedProvider(m_geometry[i], mapping, prune)) {
            geometry[i] = mapped;
            changed = true;
        }
    }
    return changed ? make(gradient, geometry, attributePrefix()) : base;
}

ns::DictionaryPtr KesPaintGradient::attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const
{
    const KesGradientFlip flip = KesGradientFlipAboutAxis(gradientKind(), axis);
    auto result = ns::MutableDictionary::dictionary();
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const bool isX = table[i].suffix.endsWith(QLatin1Char('X'));
        const bool isY = table[i].suffix.endsWith(QLatin1Char('Y'));
        if ((isX && flip.mirrorsX) || (isY && flip.mirrorsY))
            result->setObject(KesNumber::numberWithValue(1 - evaluate(m_geometry[i], context)), prefix(table[i].suffix));
    }
    if (flip.reversesGradient) {
        if (const auto gradient = kes_styles::valueOf<KesGradient>(m_gradient, context)) result->setObject(gradient->reversing(), prefix(QStringLiteral("gradient")));
    }
    return result->copy();
}

void KesPaintGradient::encodeWithCoder(KesCoder &coder) const
{
    KesPaint::encodeWithCoder(coder);
    coder.encodeValueProvider(m_gradient, GradientKey);
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].defaultsToHalf) KesDefaultCoding::encodeValueProvider(m_geometry[i], table[i].key, coder, centerDefaults());
        else coder.encodeValueProvider(m_geometry[i], table[i].key);
    }
}

bool KesPaintGradient::decodeFields(KesDecoder &decoder, const std::vector<Field> &fields, QString *prefix, KesValueProviderPtr *gradient,
                                    std::vector<KesValueProviderPtr> *geometry)
{
    const std::optional<QString> storedPrefix = decodeAttributePrefix(decoder);
    if (!storedPrefix) return false;
    *prefix = *storedPrefix;
    *gradient = decodeProvider(decoder, GradientKey, KesTypeGradient);
    if (!*gradient) return false;
    for (const Field &field : fields) {
        KesValueProviderPtr provider;
        if (field.defaultsToHalf && !decoder.containsValueForKey(field.key)) {
            provider = std::dynamic_pointer_cast<const KesValueProvider>(KesDefaultCoding::decodeValueProvider(field.key, decoder, centerDefaults()));
            if (decoder.failed()) return false;
        } else {
            provider = decodeProvider(decoder, field.key, KesTypeNumber);
        }
        if (!provider) {
            if (!decoder.failed()) decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", field.key));
            return false;
        }
        geometry->push_back(provider);
    }
    return true;
}

QString KesPaintGradient::componentsText(std::size_t first, std::size_t count) const
{
    std::vector<KesObjectPtr> components(m_geometry.begin() + static_cast<long>(first), m_geometry.begin() + static_cast<long>(first + count));
    return KesDescription::descriptionOfComponents(components);
}

QString KesPaintGradient::description() const
{
    std::vector<KesObjectPtr> components{m_gradient};
    for (const KesObjectPtr &c : geometryDescriptionComponents()) components.push_back(c);
    components.push_back(ns::String::string(kes::quotedDescription(attributePrefix())));
    return KesDescription::descriptionOfObject(this, components, true);
}

// Axial

namespace {
const std::vector<KesPaintGradient::Field> &axialFields()
{
    static const std::vector<KesPaintGradient::Field> table{
        {QStringLiteral("gradientStartPointX"), QStringLiteral("startPointX"), KesAttributeKind_NormalizedPosition, false},
        {QStringLiteral("gradientStartPointY"), QStringLiteral("startPointY"), KesAttributeKind_NormalizedPosition, false},
        {QStringLiteral("gradientEndPointX"), QStringLiteral("endPointX"), KesAttributeKind_NormalizedPosition, false},
        {QStringLiteral("gradientEndPointY"), QStringLiteral("endPointY"), KesAttributeKind_NormalizedPosition, false},
    };
    return table;
}
} // namespace

KesPaintGradientAxial::KesPaintGradientAxial(KesValueProviderPtr gradient, std::vector<KesValueProviderPtr> geometry, QString attributePrefix)
    : KesPaintGradient(std::move(gradient), std::move(geometry), std::move(attributePrefix))
{
    KES_ASSERT(this->geometry().size() == 4, "");
}

KesPaintGradientAxialPtr KesPaintGradientAxial::paintGradientAxialWithGradient(const KesValueProviderPtr &gradient, const KesValueProviderPtr &startPointX,
                                                                               const KesValueProviderPtr &startPointY, const KesValueProviderPtr &endPointX,
                                                                               const KesValueProviderPtr &endPointY, const QString &attributePrefix)
{
    return std::make_shared<const KesPaintGradientAxial>(gradient, std::vector<KesValueProviderPtr>{startPointX, startPointY, endPointX, endPointY},
                                                         attributePrefix);
}

KesPaintPtr KesPaintGradientAxial::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintGradientAxialWithGradient(KesPaint::defaultGradient(), half(), KesNumber::numberWithValue(0), half(), KesNumber::numberWithValue(1),
                                          prefix);
}

const std::vector<KesPaintGradient::Field> &KesPaintGradientAxial::fields() const { return axialFields(); }

KesPaintGradientPtr KesPaintGradientAxial::make(const KesValueProviderPtr &gradient, const std::vector<KesValueProviderPtr> &geometry,
                                                const QString &prefix) const
{
    return std::make_shared<const KesPaintGradientAxial>(gradient, geometry, prefix);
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
    return {ns::String::string(componentsText(0, 2)), ns::String::string(componentsText(2, 2))};
}

KesObjectPtr KesPaintGradientAxial::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    KesValueProviderPtr gradient;
    std::vector<KesValueProviderPtr> geometry;
    if (!decodeFields(decoder, axialFields(), &prefix, &gradient, &geometry)) return nullptr;
    return std::make_shared<const KesPaintGradientAxial>(gradient, geometry, prefix);
}

// Radial

namespace {
const std::vector<KesPaintGradient::Field> &radialFields()
{
    static const std::vector<KesPaintGradient::Field> table{
        {QStringLiteral("gradientCenterPointX"), QStringLiteral("centerPointX"), KesAttributeKind_NormalizedPosition, true},
        {QStringLiteral("gradientCenterPointY"), QStringLiteral("centerPointY"), KesAttributeKind_NormalizedPosition, true},
        {QStringLiteral("gradientRadius"), QStringLiteral("radius"), KesAttributeKind_NormalizedDimension, false},
    };
    return table;
}

const std::vector<KesPaintGradient::Field> &angularFields()
{
    static const std::vector<KesPaintGradient::Field> table{
        {QStringLiteral("gradientCenterPointX"), QStringLiteral("centerPointX"), KesAttributeKind_NormalizedPosition, true},
        {QStringLiteral("gradientCenterPointY"), QStringLiteral("centerPointY"), KesAttributeKind_NormalizedPosition, true},
    };
    return table;
}
} // namespace

KesPaintGradientRadial::KesPaintGradientRadial(KesValueProviderPtr gradient, std::vector<KesValueProviderPtr> geometry, QString attributePrefix)
    : KesPaintGradient(std::move(gradient), std::move(geometry), std::move(attributePrefix))
{
    KES_ASSERT(this->geometry().size() == 3, "");
}

KesPaintGradientRadialPtr KesPaintGradientRadial::paintGradientRadialWithGradient(const KesValueProviderPtr &gradient, const KesValueProviderPtr &centerPointX,
                                                                                  const KesValueProviderPtr &centerPointY, const KesValueProviderPtr &radius,
                                                                                  const QString &attributePrefix)
{
    return std::make_shared<const KesPaintGradientRadial>(gradient, std::vector<KesValueProviderPtr>{centerPointX, centerPointY, radius}, attributePrefix);
}

KesPaintPtr KesPaintGradientRadial::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintGradientRadialWithGradient(KesPaint::defaultGradient(), half(), half(), half(), prefix);
}

KesObjectPtr KesPaintGradientRadial::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    return centerDefault(key);
}

double KesPaintGradientRadial::radiusMultiplierForBoundingBox(cg::Rect bounds)
{
    return KesPaintGradientRadiusMultiplierForBoundingBox(bounds);
}

const std::vector<KesPaintGradient::Field> &KesPaintGradientRadial::fields() const { return radialFields(); }

KesPaintGradientPtr KesPaintGradientRadial::make(const KesValueProviderPtr &gradient, const std::vector<KesValueProviderPtr> &geometry,
                                                 const QString &prefix) const
{
    return std::make_shared<const KesPaintGradientRadial>(gradient, geometry, prefix);
}

KesCircle2D KesPaintGradientRadial::normalizedCircleInContext(const KesEvaluationContext *context) const
{
    return KesCircle2D{{evaluate(centerPointX(), context), evaluate(centerPointY(), context)}, evaluate(radius(), context)};
}

KesCircle2D KesPaintGradientRadial::absoluteCircleFromNormalizedCircle(KesCircle2D circle, cg::Rect bounds, const KesEvaluationContext *context)
{
    (void)context;
    return KesPaintGradientAbsoluteCircle(circle, bounds);
}

KesCircle2D KesPaintGradientRadial::circleInBounds(cg::Rect bounds, const KesEvaluationContext *context) const
{
    return absoluteCircleFromNormalizedCircle(normalizedCircleInContext(context), bounds, context);
}

std::vector<KesObjectPtr> KesPaintGradientRadial::geometryDescriptionComponents() const
{
    return {ns::String::string(componentsText(0, 2)), ns::String::string(KesFormat("○%@", radius()))};
}

KesObjectPtr KesPaintGradientRadial::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    KesValueProviderPtr gradient;
    std::vector<KesValueProviderPtr> geometry;
    if (!decodeFields(decoder, radialFields(), &prefix, &gradient, &geometry)) return nullptr;
    return std::make_shared<const KesPaintGradientRadial>(gradient, geometry, prefix);
}

// Angular

KesPaintGradientAngular::KesPaintGradientAngular(KesValueProviderPtr gradient, std::vector<KesValueProviderPtr> geometry, QString attributePrefix)
    : KesPaintGradient(std::move(gradient), std::move(geometry), std::move(attributePrefix))
{
    KES_ASSERT(this->geometry().size() == 2, "");
}

KesPaintGradientAngularPtr KesPaintGradientAngular::paintGradientAngularWithGradient(const KesValueProviderPtr &gradient,
                                                                                     const KesValueProviderPtr &centerPointX,
                                                                                     const KesValueProviderPtr &centerPointY, const QString &attributePrefix)
{
    return std::make_shared<const KesPaintGradientAngular>(gradient, std::vector<KesValueProviderPtr>{centerPointX, centerPointY}, attributePrefix);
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

const std::vector<KesPaintGradient::Field> &KesPaintGradientAngular::fields() const { return angularFields(); }

KesPaintGradientPtr KesPaintGradientAngular::make(const KesValueProviderPtr &gradient, const std::vector<KesValueProviderPtr> &geometry,
                                                  const QString &prefix) const
{
    return std::make_shared<const KesPaintGradientAngular>(gradient, geometry, prefix);
}

KesPoint2D KesPaintGradientAngular::centerPointInBounds(cg::Rect bounds, const KesEvaluationContext *context) const
{
    return pointInBounds(evaluate(centerPointX(), context), evaluate(centerPointY(), context), bounds);
}

std::vector<KesObjectPtr> KesPaintGradientAngular::geometryDescriptionComponents() const
{
    return {ns::String::string(componentsText(0, 2))};
}

KesObjectPtr KesPaintGradientAngular::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    KesValueProviderPtr gradient;
    std::vector<KesValueProviderPtr> geometry;
    if (!decodeFields(decoder, angularFields(), &prefix, &gradient, &geometry)) return nullptr;
    return std::make_shared<const KesPaintGradientAngular>(gradient, geometry, prefix);
}
