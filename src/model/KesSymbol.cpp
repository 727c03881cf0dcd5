/*
 * Models an immutable symbol: a scene referred to by name, a content mode that places the scene in
 * given bounds, and arguments, some of them marked as defaults. The marking goes by object
 * identity, so an edit that swaps an attribute in the argument list must also take the old one off
 * the default list. Edits return the receiver when nothing changes and otherwise build a new
 * symbol from copied parts, whose constructor checks that the defaults are among the arguments.
 * Agreement with the scene's parameters is checked separately, against a scene lookup.
 */
#include "model/KesSymbol.h"

#include "foundation/CGRect+KestorAdditions.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "model/KesParameter.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesValueProvider.h"

#include <algorithm>
#include <set>

namespace {

// Names under which a symbol exposes its scene and mode as attributes. Reading, listing and
// changing attributes must agree on them; the stored form uses other keys, such as "sceneName" and
// "contentMode".
const QString kSceneName = QStringLiteral("symbolSceneName");
const QString kContentMode = QStringLiteral("symbolContentMode");
const QLatin1String kArgumentPrefix(KesAttributeArgumentPrefix);

// The modes are compared one by one because their values, 0, 2, 3 and 4, leave a gap at 1 that a
// range check would let through.
bool isKnownContentMode(std::int64_t mode)
{
    return mode == KesSymbolContentMode_Center || mode == KesSymbolContentMode_AspectFit || mode == KesSymbolContentMode_AspectFill ||
           mode == KesSymbolContentMode_Resize;
}

// Compares pointers, not values: two attributes with the same name and value are still different
// arguments here.
bool containsInstance(const std::vector<KesAttributePtr> &list, const KesAttribute *attribute)
{
    return std::any_of(list.begin(), list.end(), [&](const KesAttributePtr &a) { return a.get() == attribute; });
}

// An empty default list is contained in any argument list, so a symbol without defaults passes.
bool containsAll(const std::vector<KesAttributePtr> &arguments, const std::vector<KesAttributePtr> &defaults)
{
    return std::all_of(defaults.begin(), defaults.end(), [&](const KesAttributePtr &a) { return containsInstance(arguments, a.get()); });
}

// Same objects in the same order.
bool sameInstances(const std::vector<KesAttributePtr> &a, const std::vector<KesAttributePtr> &b)
{
    // The sizes are compared first because this form of std::equal takes no end for the second
    // list and would read past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto &x, const auto &y) { return x.get() == y.get(); });
}

// Equal as sets of instances.
bool sameMembers(const std::vector<KesAttributePtr> &a, const std::vector<KesAttributePtr> &b)
{
    return a.size() == b.size() && containsAll(a, b);
}

void removeInstance(std::vector<KesAttributePtr> &list, const KesAttribute *attribute)
{
    // Does nothing when the instance is absent, so callers need not test whether an argument was a
    // default before removing it.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const KesAttributePtr &a) { return a.get() == attribute; }), list.end());
}

ns::ArrayPtr arrayOf(const std::vector<KesAttributePtr> &list) { return ns::Array::arrayWithObjects(ns::Array::Storage(list.begin(), list.end())); }

} // namespace

QString KesSymbolContentModeGetDescription(std::int64_t mode)
{
    switch (mode) {
    case KesSymbolContentMode_Center: return QStringLiteral("Center");
    case KesSymbolContentMode_AspectFit: return QStringLiteral("AspectFit");
    case KesSymbolContentMode_AspectFill: return QStringLiteral("AspectFill");
    case KesSymbolContentMode_Resize: return QStringLiteral("Resize");
    }
    // Reached by a mode that matches no case, such as 1. Callers that may hold an unknown mode
    // test isKnownContentMode first, as description() does.
    KES_FAIL_ENUM("mode", "KesSymbolContentMode", mode);
    return QString();
}

// Resize answers the bounds directly and so may distort the scene; the other modes go through the
// shared fitting function, which receives the scene as a rectangle at the origin.
cg::Rect KesSymbolContentModeGetRenderingRect(std::int64_t mode, cg::Size sceneSize, cg::Rect bounds)
{
    // The modes of the shared fitting function: 0 aspect fit, 1 aspect fill, 3 no scaling.
    long fitting = 0;
    switch (mode) {
    case KesSymbolContentMode_Resize: return bounds;
    case KesSymbolContentMode_Center: fitting = 3; break;
    case KesSymbolContentMode_AspectFit: fitting = 0; break;
    case KesSymbolContentMode_AspectFill: fitting = 1; break;
    default: KES_FAIL_ENUM("contentMode", "KesSymbolContentMode", mode);
    }
    return KesCGRectApplyContentMode(cg::Rect(0, 0, sceneSize.width, sceneSize.height), bounds, fitting);
}

// The scale is the fitted size over the scene size, and the offset is half of what remains of the
// bounds. A 100 by 50 scene in 200 by 200 bounds gives, for AspectFit, a 200 by 100 rectangle,
// scale 2 and offset (0, 50). AspectFill gives 400 by 200, scale 4 and offset (-100, 0), the
// negative offset centring the overflow. Resize gives scales 2 and 4 with no offset. Only sizes
// enter the offset, not the origin of the bounds.
ca::Transform3D KesSymbolContentModeGetTransform(std::int64_t mode, cg::Size sceneSize, cg::Rect bounds)
{
    const cg::Rect r = KesSymbolContentModeGetRenderingRect(mode, sceneSize, bounds);
    const double sx = r.size.width / sceneSize.width, sy = r.size.height / sceneSize.height;
    return ca::Transform3D::identity()
        .translatedBy((bounds.size.width - r.size.width) * 0.5, (bounds.size.height - r.size.height) * 0.5, 0)
        .scaledBy(sx, sy, 1);
}

// ---- scene reference

KesSymbolSceneReferencePtr KesSymbolSceneReference::symbolSceneReferenceWithSceneName(const std::optional<QString> &sceneName)
{
    return std::make_shared<const KesSymbolSceneReference>(sceneName);
}

KesSymbolSceneReferencePtr KesSymbolSceneReference::emptyReference() { return symbolSceneReferenceWithSceneName(std::nullopt); }

// No name and an empty name stay distinct: the first gives nil, the second a string object with
// empty text.
KesObjectPtr KesSymbolSceneReference::nameObject() const { return m_sceneName ? ns::String::string(*m_sceneName) : nullptr; }

std::vector<KesAttributePtr> KesSymbolSceneReference::attributes() const
{
    // The attribute is listed even when the reference is empty; its value is then nil.
    return {KesAttribute::attributeWithName(kSceneName, nameObject(), KesAttributeKind_Other, KesAttributeGroup_Other, false, 0)};
}

// Nil has two meanings here, an attribute of another name or a reference without a name, so the
// symbol has to tell them apart itself.
KesObjectPtr KesSymbolSceneReference::attributeValueForName(const QString &name) const { return name == kSceneName ? nameObject() : nullptr; }

KesSymbolSceneReferencePtr KesSymbolSceneReference::changingAttributes(const ns::Dictionary &changes) const
{
    const KesObjectPtr value = changes.objectForKey(kSceneName);
    // A dictionary without the key leaves the name alone, which also means that a change can set a
    // name but not remove it.
    if (!value) return me();
    KES_ASSERT_CLASS(value, ns::String, "NSString");
    const QString &name = static_cast<const ns::String *>(value.get())->text();
    // Returning the receiver for the same text matters to KesSymbol::changingAttributes, which
    // detects a change by comparing reference pointers.
    if (m_sceneName && *m_sceneName == name) return me();
    return symbolSceneReferenceWithSceneName(name);
}

void KesSymbolSceneReference::encodeWithCoder(KesCoder &coder) const { KesDefaultCoding::encodeObject(nameObject(), QStringLiteral("sceneName"), coder, {}); }

KesObjectPtr KesSymbolSceneReference::initWithCoder(KesDecoder &decoder)
{
    const KesObjectPtr name = KesDefaultCoding::decodeObject(QStringLiteral("sceneName"), decoder, {});
    // Checked before the test for nil, so that a failed read is not taken for a reference stored
    // without a name.
    if (decoder.failed()) return nullptr;
    if (!name) return emptyReference();
    const auto *text = dynamic_cast<const ns::String *>(name.get());
    if (!text) {
        decoder.fail(KesCodingError_Malformed, KesFormat("A symbol's scene name must be a string (is class %@)", name->className()));
        return nullptr;
    }
    return symbolSceneReferenceWithSceneName(text->text());
}

// ---- symbol

KesSymbol::KesSymbol(Parts parts) : m_parts(std::move(parts))
{
    // Reads m_parts because the parameter has already been moved from. Every symbol passes through
    // this check, so a replaced argument left behind in the defaults is caught here.
    KES_ASSERT_TEXT(containsAll(m_parts.arguments, m_parts.defaultArguments), "[_arguments containsAllObjectsFromSet: _defaultArguments]");
    KES_ASSERT(m_parts.sceneReference != nullptr);
}

KesSymbolPtr KesSymbol::symbolWithSceneReference(const KesSymbolSceneReferencePtr &sceneReference, std::int64_t contentMode,
                                                 std::vector<KesAttributePtr> arguments, std::vector<KesAttributePtr> defaultArguments)
{
    return std::make_shared<const KesSymbol>(
        Parts{.sceneReference = sceneReference, .contentMode = contentMode, .arguments = std::move(arguments), .defaultArguments = std::move(defaultArguments)});
}

KesSymbolPtr KesSymbol::defaultSymbol()
{
    // This symbol shows no scene, so it can be built and stored but does not pass
    // assertValidityInContext until it is given a scene name.
    return symbolWithSceneReference(KesSymbolSceneReference::emptyReference(), KesSymbolContentMode_AspectFit, {}, {});
}

KesObjectPtr KesSymbol::defaultValueForKey(const QString &key, long)
{
    // The defaults have the collection types that initWithCoder expects, an array and a set. The
    // scene reference and content mode have none here; decoding replaces a nil reference with the
    // empty one.
    if (key == QLatin1String("arguments")) return ns::Array::array();
    if (key == QLatin1String("defaultArguments")) return ns::Set::set();
    return nullptr;
}

std::optional<QString> KesSymbol::sceneName() const { return m_parts.sceneReference->sceneName(); }

KesAttributePtr KesSymbol::argumentWithName(const QString &name) const
{
    // The first match wins. Unique names are not enforced at construction, only by
    // assertValidityInContext.
    for (const KesAttributePtr &argument : m_parts.arguments)
        if (argument->name() == name) return argument;
    return nullptr;
}

bool KesSymbol::isDefaultArgument(const KesAttribute *argument) const { return containsInstance(m_parts.defaultArguments, argument); }

KesObjectPtr KesSymbol::duplicate() const
{
    Parts parts{.sceneReference = m_parts.sceneReference->clone(), .contentMode = m_parts.contentMode, .arguments = {}, .defaultArguments = {}};
    for (const KesAttributePtr &argument : m_parts.arguments) {
        auto copy = std::static_pointer_cast<const KesAttribute>(argument->duplicate());
        // The question is asked of the original argument, since the copy is a new instance that no
        // list knows yet. The same copy then goes into both lists, which keeps the defaults among
        // the arguments, and it goes into the defaults first because the next line moves it away.
        if (isDefaultArgument(argument.get())) parts.defaultArguments.push_back(copy);
        parts.arguments.push_back(std::move(copy));
    }
    return std::make_shared<const KesSymbol>(std::move(parts));
}

std::vector<KesAttributePtr> KesSymbol::attributes() const
{
    std::vector<KesAttributePtr> list = m_parts.sceneReference->attributes();
    list.push_back(KesAttribute::attributeWithName(kContentMode, ns::Number::numberWithInteger(m_parts.contentMode), KesAttributeKind_Other,
                                                   KesAttributeGroup_Other, false, 0));
    // The arguments are appended as the very instances the symbol holds, so isDefaultArgument can
    // be asked about them.
    list.insert(list.end(), m_parts.arguments.begin(), m_parts.arguments.end());
    return list;
}

KesObjectPtr KesSymbol::attributeValueForName(const QString &name) const
{
    if (KesObjectPtr value = m_parts.sceneReference->attributeValueForName(name)) return value;
    if (name == kSceneName) return nullptr; // the empty reference has no name
    if (name == kContentMode) return ns::Number::numberWithInteger(m_parts.contentMode);
    const KesAttributePtr argument = argumentWithName(name);
    return argument ? argument->value() : nullptr;
}

KesSymbolPtr KesSymbol::changingAttributes(const ns::Dictionary &changes) const
{
    std::optional<Parts> result;
    // Copies the parts at the first real change only. If nothing calls it, result stays empty and
    // the receiver is returned at the end.
    const auto working = [&]() -> Parts & {
        if (!result) result = m_parts;
        return *result;
    };
    if (auto reference = m_parts.sceneReference->changingAttributes(changes); reference != m_parts.sceneReference) working().sceneReference = reference;
    if (const KesObjectPtr mode = changes.objectForKey(kContentMode)) {
        KES_ASSERT_CLASS(mode, ns::Number, "NSNumber");
        const std::int64_t value = static_cast<const ns::Number *>(mode.get())->integerValue();
        if (value != m_parts.contentMode) working().contentMode = value;
    }
    bool argumentsChanged = false;
    std::vector<KesAttributePtr> arguments, defaults;
    for (const KesObjectPtr &key : changes.allKeys()) {
        const auto *text = dynamic_cast<const ns::String *>(key.get());
        // Keys that are not strings or lack the argument prefix are passed over, among them the
        // scene name and content mode handled above.
        if (!text || !text->text().startsWith(kArgumentPrefix)) continue;
        const KesAttributePtr old = argumentWithName(text->text());
        // A name of no argument adds nothing and changes no other argument.
        if (!old) continue;
        const KesObjectPtr value = changes.objectForKey(key.get());
        // An equal value is ignored only for an explicit argument. Setting a default argument to
        // the value it already has is still a change: the value stays, but the argument stops
        // following the defaults.
        if (KesIsEqual(value.get(), old->value().get()) && !isDefaultArgument(old.get())) continue;
        KES_ASSERT_TEXT(KesIsValueProvider(value), "KesIsValueProvider(newValue)");
        if (!argumentsChanged) {
            arguments = m_parts.arguments;
            defaults = m_parts.defaultArguments;
            argumentsChanged = true;
        }
        // The slot is found by the old pointer, so the argument keeps its position in the list.
        for (KesAttributePtr &slot : arguments)
            if (slot.get() == old.get()) slot = old->attributeByReplacingValue(value);
        // The old instance is no longer in the list, so leaving it among the defaults would break
        // the constructor's check.
        removeInstance(defaults, old.get());
    }
    if (argumentsChanged) {
        working().arguments = std::move(arguments);
        working().defaultArguments = std::move(defaults);
    }
    return result ? std::make_shared<const KesSymbol>(std::move(*result)) : me();
}

KesSymbolPtr KesSymbol::replacingSceneReference(const KesSymbolSceneReferencePtr &sceneReference) const
{
    if (sceneReference == m_parts.sceneReference) return me();
    Parts parts = m_parts;
    parts.sceneReference = sceneReference;
    return std::make_shared<const KesSymbol>(std::move(parts));
}

KesSymbolPtr KesSymbol::replacingSceneName(const std::optional<QString> &sceneName) const
{
    // Compares optionals, so going from no name to an empty name counts as a change.
    if (sceneName == this->sceneName()) return me();
    return replacingSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(sceneName));
}

KesSymbolPtr KesSymbol::replacingArguments(std::vector<KesAttributePtr> arguments, std::vector<KesAttributePtr> defaultArguments) const
{
    KES_ASSERT_TEXT(containsAll(arguments, defaultArguments), "[arguments containsAllObjectsFromSet: defaultArguments]");
    // Argument order is significant, the order of the defaults is not. The same arguments with a
    // different choice of defaults still make a new symbol.
    if (sameInstances(arguments, m_parts.arguments) && sameMembers(defaultArguments, m_parts.defaultArguments)) return me();
    Parts parts = m_parts;
    parts.arguments = std::move(arguments);
    parts.defaultArguments = std::move(defaultArguments);
    return std::make_shared<const KesSymbol>(std::move(parts));
}

KesSymbolPtr KesSymbol::replacingContentMode(std::int64_t contentMode) const
{
    if (contentMode == m_parts.contentMode) return me();
    Parts parts = m_parts;
    parts.contentMode = contentMode;
    return std::make_shared<const KesSymbol>(std::move(parts));
}

KesSymbolPtr KesSymbol::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    std::optional<Parts> result;
    for (const KesAttributePtr &argument : m_parts.arguments) {
        // The loop runs over the receiver's own arguments while replacements go into the copy, so
        // the iteration is not disturbed.
        const KesObjectPtr &value = argument->value();
        if (!value || prune(value)) continue;
        const auto *provider = dynamic_cast<const KesValueProvider *>(value.get());
        // A value provider has its inner objects replaced before the mapping sees it; any other
        // value is passed to the mapping as it is.
        const KesObjectPtr inner = provider ? KesObjectPtr(provider->replacingObjectsByTransitiveMapping(mapping, prune)) : value;
        const KesObjectPtr mapped = mapping(inner, value);
        // Identity decides here, unlike in changingAttributes: a mapping that answers an equal but
        // new object replaces the argument and makes it explicit.
        if (mapped.get() == value.get()) continue;
        if (!result) result = m_parts;
        // A mapped argument becomes explicit.
        for (KesAttributePtr &slot : result->arguments)
            if (slot.get() == argument.get()) slot = argument->attributeByReplacingValue(mapped);
        removeInstance(result->defaultArguments, argument.get());
    }
    return result ? std::make_shared<const KesSymbol>(std::move(*result)) : me();
}

void KesSymbol::validateUsingValidator(KesValidator &validator) const
{
    // A missing name is reported as an empty one. The class test accepts exactly "KesScene", so a
    // KesSceneTransition does not satisfy the reference.
    const QString name = sceneName().value_or(QString());
    validator.usingRootNamespace([&] {
        validator.referenceToName(name, KesValidationKind{KesValidationKind::Type::Class, QStringLiteral("KesScene"),
                                                          [](const KesObject *o) { return o && o->className() == QLatin1String("KesScene"); }});
    });
}

void KesSymbol::assertValidityInContext(const KesParameterSceneLookup &context) const
{
    KES_ASSERT(containsAll(m_parts.arguments, m_parts.defaultArguments), "Argument in self.defaultArguments is not present in self.arguments");
    const QString name = sceneName().value_or(QString());
    // The lookup is skipped when there is no name, and the assertion below then fails just as it
    // does for an unknown scene.
    const KesParameterScene *scene = sceneName() ? context.parameterSceneWithName(name) : nullptr;
    KES_ASSERT(scene != nullptr, "Scene of name '%@' doesn't exist", name);
    std::set<QString> argumentNames;
    for (const KesAttributePtr &argument : m_parts.arguments) argumentNames.insert(argument->name());
    // A set drops repeats, so names a, b, a give two entries against three arguments and the
    // assertion fails.
    KES_ASSERT(argumentNames.size() == m_parts.arguments.size(), "Multiple arguments with the same name");
    std::set<QString> parameterNames;
    // Parameters that yield no argument name in the scene are left out and need no argument.
    for (const KesParameterPtr &parameter : scene->parameters())
        if (std::optional<QString> argumentName = parameter->argumentNameInScene(*scene)) parameterNames.insert(std::move(*argumentName));
    // The sets must be equal, so a missing argument and a surplus one both fail, whatever their
    // order.
    KES_ASSERT(parameterNames == argumentNames, "Attribute names of arguments and parameters do not match");
}

void KesSymbol::encodeWithCoder(KesCoder &coder) const
{
    const KesDefaultProvider defaults = &KesSymbol::defaultValueForKey;
    KesDefaultCoding::encodeObject(m_parts.sceneReference, QStringLiteral("sceneReference"), coder, defaults);
    KesDefaultCoding::encodeInteger(m_parts.contentMode, QStringLiteral("contentMode"), coder, defaults);
    // The arguments are stored as an array to keep their order. The defaults go in as the same
    // objects, and decoding looks them up by identity, so the decoder must answer one instance for
    // an object stored in both collections.
    KesDefaultCoding::encodeObject(arrayOf(m_parts.arguments), QStringLiteral("arguments"), coder, defaults);
    KesDefaultCoding::encodeObject(ns::Set::setWithObjects(std::vector<KesObjectPtr>(m_parts.defaultArguments.begin(), m_parts.defaultArguments.end())),
                                   QStringLiteral("defaultArguments"), coder, defaults);
}

KesObjectPtr KesSymbol::initWithCoder(KesDecoder &decoder)
{
    const KesDefaultProvider defaults = &KesSymbol::defaultValueForKey;
    const KesObjectPtr reference = KesDefaultCoding::decodeObject(QStringLiteral("sceneReference"), decoder, defaults);
    const std::int64_t contentMode = KesDefaultCoding::decodeInteger(QStringLiteral("contentMode"), decoder, defaults);
    const KesObjectPtr arguments = KesDefaultCoding::decodeObject(QStringLiteral("arguments"), decoder, defaults);
    const KesObjectPtr defaultArguments = KesDefaultCoding::decodeObject(QStringLiteral("defaultArguments"), decoder, defaults);
    // All four values are read before this single check; nothing below interprets them if one of
    // the reads failed.
    if (decoder.failed()) return nullptr;
    const auto fail = [&](const QString &message) -> KesObjectPtr {
        decoder.fail(KesCodingError_Malformed, message);
        return nullptr;
    };
    // A stored symbol without a reference becomes one that shows no scene; an object of another
    // class is an error.
    auto sceneReference = reference ? kes_cast<KesSymbolSceneReference>(reference) : KesSymbolSceneReference::emptyReference();
    if (!sceneReference) return fail(KesFormat("A symbol's scene reference must be a KesSymbolSceneReference (is class %@)", reference->className()));
    // Placing the scene would fail on any other mode, so such a document cannot be shown.
    if (!isKnownContentMode(contentMode))
        return fail(KesFormat("A symbol's content mode must be 0, 2, 3 or 4 (Center, AspectFit, AspectFill or Resize), not %ld", static_cast<long>(contentMode)));
    Parts parts{.sceneReference = sceneReference, .contentMode = contentMode, .arguments = {}, .defaultArguments = {}};
    const auto attributeOf = [&](const KesObjectPtr &element) { return kes_cast<KesAttribute>(element); };
    // Arguments whose names cannot be split into a type and a parameter name
    // (documents of an older form) tie to no parameter: they are left out.
    std::vector<KesAttributePtr> dropped;
    if (arguments) {
        const auto *array = dynamic_cast<const ns::Array *>(arguments.get());
        if (!array) return fail(KesFormat("A symbol's arguments must be an array (is class %@)", arguments->className()));
        for (std::size_t i = 0; i < array->count(); ++i) {
            auto argument = attributeOf(array->objectAtIndex(i));
            // The null test comes first so that an element of the wrong class is rejected before
            // its value is read.
            if (!argument || !KesIsValueProvider(argument->value())) return fail(QStringLiteral("A symbol's arguments must be attributes holding value providers"));
            if (!KesParameter::isWellFormedArgumentName(argument->name())) {
                KES_WARNING("Argument's name is not in the correnct format: %@. (opened an old document?) The argument is left out.", argument->name());
                // Remembered so that a default set which still lists this argument can be told
                // from one naming a stranger.
                dropped.push_back(std::move(argument));
                continue;
            }
            parts.arguments.push_back(std::move(argument));
        }
    }
    if (defaultArguments) {
        const auto *set = dynamic_cast<const ns::Set *>(defaultArguments.get());
        if (!set) return fail(KesFormat("A symbol's default arguments must be a set (is class %@)", defaultArguments->className()));
        for (const KesObjectPtr &member : set->allObjects()) {
            auto argument = attributeOf(member);
            // This test must precede the next one, which would reject the whole document. With
            // arguments a and b, b malformed, and both marked as defaults, the symbol ends up with
            // a alone in both lists.
            if (argument && containsInstance(dropped, argument.get())) continue;
            if (!argument || !containsInstance(parts.arguments, argument.get()))
                return fail(QStringLiteral("A symbol's default arguments must be among its arguments"));
            parts.defaultArguments.push_back(std::move(argument));
        }
    }
    // The loops above have turned any stray default into a decoding error, so the constructor's
    // assertion holds here.
    return std::make_shared<const KesSymbol>(std::move(parts));
}

QString KesSymbol::description() const
{
    const std::optional<QString> name = sceneName();
    const std::int64_t mode = m_parts.contentMode;
    const bool known = isKnownContentMode(mode);
    // Placeholders stand in for a missing name and an unknown mode, so a symbol in either state
    // can still be described.
    return KesDescription::descriptionOfObject(this,
                                               {ns::String::string(name.value_or(QStringLiteral("<sceneName?>"))),
                                                ns::String::string(known ? KesSymbolContentModeGetDescription(mode)
                                                                         : QStringLiteral("<contentMode?>")),
                                                arrayOf(m_parts.arguments)},
                                               true);
}
