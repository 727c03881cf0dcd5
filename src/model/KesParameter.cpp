/*
 * Builds, compares and stores parameters, turns their names into typed argument names and back,
 * and finds the attribute they point to. Parameters and targets hold names only, so each lookup
 * goes through the scene it is given and comes back empty once a name no longer matches. A changed
 * parameter is a new object, whereas a target is changed in place under its mutex. Building and
 * parsing argument names rest on one table of prefixes, from which the reverse table is derived.
 */
#include "model/KesParameter.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "model/KesLayer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <typeinfo>

namespace {

// These strings are the keys of the stored form; after changing one, existing documents would
// decode with that string absent.
const QString kLayerNameKey = QStringLiteral("layerName");
const QString kAttributeNameKey = QStringLiteral("attributeName");
const QString kNameKey = QStringLiteral("name");
// Used for reading only: encoding writes the name under kNameKey, so an old document changes over
// when it is saved again.
const QString kTitleKey = QStringLiteral("title");

KesObjectPtr stringObject(const std::optional<QString> &text) { return text ? ns::String::string(*text) : nullptr; }

// Shared by parameters and targets. An incomplete pair of names gives nullptr without asking the
// scene.
KesAttributePtr sceneAttribute(const KesParameterScene &scene, const std::optional<QString> &layerName, const std::optional<QString> &attributeName)
{
    if (!layerName || !attributeName) return nullptr;
    const KesLayerPtr layer = scene.layerWithName(*layerName);
    return layer ? layer->attributeForName(*attributeName) : nullptr;
}

// An argument name cut at its first two underscores: the prefix's two words and the parameter's name.
QStringList argumentNameParts(const QString &argumentName)
{
    const qsizetype first = argumentName.indexOf(QLatin1Char('_'));
    const qsizetype second = first < 0 ? -1 : argumentName.indexOf(QLatin1Char('_'), first + 1);
    // With fewer than two underscores the plain split gives one or two parts, never three, and
    // callers take any count but three as malformed.
    if (second < 0) return argumentName.split(QLatin1Char('_'));
    // In "argument_number_my_size" the underscores are at 8 and 15, which gives "argument",
    // "number" (6 characters from 9) and "my_size" (from 16).
    return {argumentName.left(first), argumentName.mid(first + 1, second - first - 1), argumentName.mid(second + 1)};
}

} // namespace

KesParameterPtr KesParameter::parameterWithLayerName(const std::optional<QString> &layerName, const std::optional<QString> &attributeName,
                                                     const std::optional<QString> &name)
{
    return std::make_shared<const KesParameter>(Parts{.name = name, .layerName = layerName, .attributeName = attributeName});
}

KesObjectPtr KesParameter::duplicate() const { return std::make_shared<const KesParameter>(m_parts); }

KesParameterPtr KesParameter::replacingName(const QString &name) const
{
    // Sharing the receiver is fine because parameters are immutable. An absent name differs from
    // an empty one, so replacing it with "" does make a new parameter.
    if (m_parts.name == name) return me();
    Parts parts = m_parts;
    parts.name = name;
    return std::make_shared<const KesParameter>(std::move(parts));
}

KesParameterPtr KesParameter::replacingLayerName(const QString &layerName) const
{
    if (m_parts.layerName == layerName) return me();
    Parts parts = m_parts;
    parts.layerName = layerName;
    return std::make_shared<const KesParameter>(std::move(parts));
}

KesAttributePtr KesParameter::attributeInScene(const KesParameterScene &scene) const
{
    return sceneAttribute(scene, m_parts.layerName, m_parts.attributeName);
}

std::optional<QString> KesParameter::argumentNameInScene(const KesParameterScene &scene) const
{
    const KesAttributePtr attribute = attributeInScene(scene);
    // A missing attribute is passed on as type 0, which yields no name only as long as 0 is not a
    // key of prefixesByTypes(). An absent parameter name counts as empty and leaves the bare
    // prefix.
    return argumentNameFromParameterName(m_parts.name.value_or(QString()), attribute ? long(attribute->type()) : 0L);
}

// Each call makes a separate target, so a rename applied to it leaves this parameter as it was.
KesParameterTargetPtr KesParameter::target() const { return KesParameterTarget::targetWithLayerName(m_parts.layerName, m_parts.attributeName); }

// ---- argument names

const std::unordered_map<QString, long> &KesParameter::typesByPrefixes()
{
    // Inverted once, on the first call, so a type added to prefixesByTypes() is parsed too.
    // Prefixes must stay distinct, since emplace keeps only the first type it meets for a key.
    static const std::unordered_map<QString, long> table = [] {
        std::unordered_map<QString, long> t;
        for (const auto &[type, prefix] : prefixesByTypes()) t.emplace(prefix, type);
        return t;
    }();
    return table;
}

const std::unordered_map<long, QString> &KesParameter::prefixesByTypes()
{
    // Each prefix is "argument_", one word without an underscore, and a closing underscore.
    // Parsing depends on that: a word like "line_width" would be cut in two and its second half
    // would end up in the parameter's name.
    static const std::unordered_map<long, QString> table = {
        {KesTypeNumber, QStringLiteral("argument_number_")},     {KesTypeString, QStringLiteral("argument_string_")},
        {KesTypeColor, QStringLiteral("argument_color_")},       {KesTypeGradient, QStringLiteral("argument_gradient_")},
        {KesTypeShadow, QStringLiteral("argument_shadow_")},     {KesTypeImage, QStringLiteral("argument_image_")},
    };
    return table;
}

std::optional<QString> KesParameter::argumentNameFromParameterName(const QString &name, long type)
{
    const auto &prefixes = prefixesByTypes();
    const auto it = prefixes.find(type);
    if (it == prefixes.end()) return std::nullopt;
    return it->second + name;
}

bool KesParameter::isWellFormedArgumentName(const QString &argumentName)
{
    // Tests the shape only: "argument_foo_x" passes although no type has that prefix, while
    // "argument_color" has just two parts and fails.
    return argumentName.startsWith(QLatin1String(KesAttributeArgumentPrefix)) && argumentNameParts(argumentName).size() == 3;
}

// Callers unsure of a name can ask isWellFormedArgumentName first, which tests the same two
// conditions that are asserted here.
QString KesParameter::parameterNameAndType(long *type, const QString &argumentName)
{
    KES_ASSERT_TEXT(argumentName.startsWith(QLatin1String(KesAttributeArgumentPrefix)), "[argumentName hasPrefix: KesAttributeArgumentPrefix]");
    const QStringList components = argumentNameParts(argumentName);
    KES_ASSERT_TEXT(components.size() == 3, "components.count == 3", "Argument's name is not in the correnct format: %@. (opened an old document?)",
                    argumentName);
    // The table's keys end in the underscore that the split removed, so the prefix is put together
    // again: "argument" and "color" become "argument_color_".
    if (type) {
        const auto &types = typesByPrefixes();
        const auto it = types.find(KesFormat("%@_%@_", components[0], components[1]));
        *type = it == types.end() ? 0 : it->second;
    }
    return components[2];
}

long KesParameter::typeFromArgumentName(const QString &argumentName)
{
    long type = 0;
    parameterNameAndType(&type, argumentName);
    return type;
}

// ---- object

bool KesParameter::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    // Comparing exact classes keeps equality symmetric between a parameter and an instance of a
    // subclass.
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &o = static_cast<const KesParameter *>(other)->m_parts;
    return o.name == m_parts.name && o.layerName == m_parts.layerName && o.attributeName == m_parts.attributeName;
}

KesHashValue KesParameter::hash() const
{
    // Covers the same three strings as isEqual, so equal parameters hash alike. The explicit seed
    // 0 keeps Qt's per-process hash seed out of the result.
    const auto of = [](const std::optional<QString> &text) -> KesHashValue { return text ? qHash(*text, 0) : 0; };
    return KesHashCombine({of(m_parts.name), of(m_parts.layerName), of(m_parts.attributeName)});
}

void KesParameter::encodeWithCoder(KesCoder &coder) const
{
    // An absent string (read from an object without its key) stays absent.
    const auto write = [&](const std::optional<QString> &text, const QString &key) {
        if (text) KesDefaultCoding::encodeObject(ns::String::string(*text), key, coder, {});
    };
    write(m_parts.layerName, kLayerNameKey);
    write(m_parts.attributeName, kAttributeNameKey);
    write(m_parts.name, kNameKey);
}

// Collects the strings in Parts first, since a parameter cannot be changed once made. A missing
// key leaves its field absent, but a value that is not a string fails the decoder. When both
// "title" and "name" are stored, "title" wins.
KesObjectPtr KesParameter::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    const auto read = [&](const QString &key, std::optional<QString> &field) {
        const KesObjectPtr value = KesDefaultCoding::decodeObject(key, decoder, {});
        if (decoder.failed() || !value) return;
        if (const auto *text = dynamic_cast<const ns::String *>(value.get())) field = text->text();
        else decoder.fail(KesCodingError_Malformed, KesFormat("A parameter's \"%@\" must be a string (is class %@)", key, value->className()));
    };
    read(kLayerNameKey, parts.layerName);
    read(kAttributeNameKey, parts.attributeName);
    // Older documents named parameters under "title".
    read(decoder.containsValueForKey(kTitleKey) ? kTitleKey : kNameKey, parts.name);
    // A failure inside read only ends that read, so this check is what turns it into a null
    // result.
    if (decoder.failed()) return nullptr;
    return std::make_shared<const KesParameter>(std::move(parts));
}

QString KesParameter::description() const
{
    return KesDescription::descriptionOfObject(this, {stringObject(m_parts.name), stringObject(m_parts.layerName), stringObject(m_parts.attributeName)},
                                               false);
}

// ---- target

KesParameterTarget::KesParameterTarget(const std::optional<QString> &layerName, const std::optional<QString> &attributeName)
    : m_layerName(layerName), m_attributeName(attributeName)
{
}

KesParameterTargetPtr KesParameterTarget::targetWithLayerName(const std::optional<QString> &layerName, const std::optional<QString> &attributeName)
{
    return std::make_shared<KesParameterTarget>(layerName, attributeName);
}

std::optional<QString> KesParameterTarget::layerName() const
{
    // The copy is made while the lock is held, so a later rename from another thread cannot alter
    // what the caller got.
    std::lock_guard lock(m_mutex);
    return m_layerName;
}

void KesParameterTarget::setLayerName(const std::optional<QString> &layerName)
{
    std::lock_guard lock(m_mutex);
    m_layerName = layerName;
}

std::optional<QString> KesParameterTarget::attributeName() const
{
    std::lock_guard lock(m_mutex);
    return m_attributeName;
}

void KesParameterTarget::setAttributeName(const std::optional<QString> &attributeName)
{
    std::lock_guard lock(m_mutex);
    m_attributeName = attributeName;
}

// Goes through the getters, which lock for themselves; holding m_mutex around them would deadlock,
// as it is not recursive. The result is a plain KesParameterTarget, so a subclass has to override
// this to copy as its own class.
KesParameterTargetPtr KesParameterTarget::copy() const { return targetWithLayerName(layerName(), attributeName()); }

KesParameterTargetPtr KesParameterTarget::targetByChangingLayerName(const std::optional<QString> &layerName) const
{
    return targetWithLayerName(layerName, attributeName());
}

long KesParameterTarget::typeInScene(const KesParameterScene &scene) const
{
    const KesAttributePtr attribute = sceneAttribute(scene, layerName(), attributeName());
    return attribute ? long(attribute->type()) : 0L;
}

bool KesParameterTarget::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *target = dynamic_cast<const KesParameterTarget *>(other);
    // Each getter releases its lock before the next one runs, so two threads comparing the same
    // pair in opposite order cannot block each other. A null or foreign object fails the cast and
    // is unequal.
    return target && target->layerName() == layerName() && target->attributeName() == attributeName();
}

QString KesParameterTarget::description() const
{
    return KesDescription::descriptionOfObject(this, {stringObject(layerName()), stringObject(attributeName())}, false);
}
