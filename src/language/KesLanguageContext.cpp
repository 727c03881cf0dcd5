/*
 * Answers the names an expression may use: layers or scenes as variables, their properties, and a
 * fixed table of built-in functions. Variables are found in a name map built on the first lookup,
 * and layer properties are read through the evaluation context; numberSlotForPropertyOfVariable
 * shortens both steps by caching a layer's constant number. One mutex guards the scene, the model,
 * the evaluation context and both caches. Each setter drops the caches through variablesDidChange,
 * so later lookups see the new state. The function table is shared by all contexts.
 */
#include "language/KesLanguageContext.h"

#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "language/KesLanguageGeometryValue.h"
#include "language/LLValues.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>

namespace {

KesObjectPtr number(double v) { return ns::Number::numberWithDouble(v); }
// A missing argument reads as 0, so the built-ins need no count check of their own: min called
// with just 5 compares 5 with 0 and gives 0.
double arg(const std::vector<KesObjectPtr> &arguments, std::size_t i)
{
    return i < arguments.size() ? LLDoubleValue(arguments[i]) : 0.0;
}

using Arguments = std::vector<KesObjectPtr>;

// The function is handed over twice, wrapped in a block that takes and returns boxed values and as
// a plain pointer for calls on bare doubles. Both run the same f, so the two ways agree. Only a
// lambda without captures converts to such a pointer.
KesLanguageFunctionPtr unary(const char *identifier, double (*f)(double))
{
    return std::make_shared<const KesLanguageFunction>(
        QString::fromLatin1(identifier), std::vector<LLType>{LLTypeNumber}, LLTypeNumber,
        [f](const Arguments &a, const LLContext &) { return number(f(arg(a, 0))); }, f);
}

// The plain pointer goes in the last place, after an empty one where unary puts its one-argument
// function.
KesLanguageFunctionPtr binary(const char *identifier, double (*f)(double, double))
{
    return std::make_shared<const KesLanguageFunction>(
        QString::fromLatin1(identifier), std::vector<LLType>{LLTypeNumber, LLTypeNumber}, LLTypeNumber,
        [f](const Arguments &a, const LLContext &) { return number(f(arg(a, 0), arg(a, 1))); }, nullptr, f);
}

// Rounded half away from zero, then saturated to the signed 64-bit range;
// NaN and the infinities have names of their own.
QString stringFromNumber(double x)
{
    if (std::isnan(x)) return QStringLiteral("nan");
    if (std::isinf(x)) return x > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    const double r = std::round(x);
    std::int64_t i;
    // The upper bound is 2 to the 63rd, because the largest 64-bit integer itself has no exact
    // double. Converting a value outside the range would be undefined, so 1e19 becomes
    // 9223372036854775807 here. The lower bound does fit, hence the strict comparison below.
    if (r >= 9223372036854775808.0) i = std::numeric_limits<std::int64_t>::max();
    else if (r < -9223372036854775808.0) i = std::numeric_limits<std::int64_t>::min();
    else i = static_cast<std::int64_t>(r);
    return KesFormat("%ld", i);
}

// The built-in functions, in their listed order.
const std::vector<KesLanguageFunctionPtr> &functionTable()
{
    // Initialised once even when several threads come first together, and not changed afterwards,
    // so it is read without the mutex.
    static const std::vector<KesLanguageFunctionPtr> table = [] {
        using F = KesLanguageFunction;
        const LLType N = LLTypeNumber;
        // The order matters beyond listing, since closestAvailableFunctionIdentifierForIdentifier
        // takes the first match. Comparisons with NaN are false, so min then gives its second
        // argument and max its first: min(NaN, 3) is 3, while max(NaN, 3) is NaN. Angles are in
        // degrees on both sides: sin(90) is 1, asin(1) is 90, and atan2, which takes y first,
        // gives 90 for (1, 0).
        return std::vector<KesLanguageFunctionPtr>{
            binary("min", [](double x, double y) { return x < y ? x : y; }),
            binary("max", [](double x, double y) { return y > x ? y : x; }),
            unary("floor", [](double x) { return std::floor(x); }),
            unary("ceil", [](double x) { return std::ceil(x); }),
            unary("round", [](double x) { return std::round(x); }),
            // The fraction above the next lower integer, in [0, 1).
            unary("frac", [](double x) { return x - std::floor(x); }),
            unary("sin", [](double x) { return std::sin(KesDegreesToRadians(x)); }),
            unary("cos", [](double x) { return std::cos(KesDegreesToRadians(x)); }),
            unary("tan", [](double x) { return std::tan(KesDegreesToRadians(x)); }),
            unary("sqrt", [](double x) { return std::sqrt(x); }),
            unary("asin", [](double x) { return KesRadiansToDegrees(std::asin(x)); }),
            unary("acos", [](double x) { return KesRadiansToDegrees(std::acos(x)); }),
            binary("atan2", [](double y, double x) { return KesRadiansToDegrees(std::atan2(y, x)); }),
            unary("abs", [](double x) { return x < 0 ? -x : x; }),
            F::functionWithIdentifier(QStringLiteral("makeRect"), {N, N, N, N}, LLTypeRectangle,
                                      [](const Arguments &a, const LLContext &) -> KesObjectPtr {
                                          return KesLanguageGeometryValue::valueWithRect(cg::Rect(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)));
                                      }),
            F::functionWithIdentifier(QStringLiteral("makePoint"), {N, N}, LLTypePoint,
                                      [](const Arguments &a, const LLContext &) -> KesObjectPtr {
                                          return KesLanguageGeometryValue::valueWithPoint(cg::Point(arg(a, 0), arg(a, 1)));
                                      }),
            F::functionWithIdentifier(QStringLiteral("makeSize"), {N, N}, LLTypeSize,
                                      [](const Arguments &a, const LLContext &) -> KesObjectPtr {
                                          return KesLanguageGeometryValue::valueWithSize(cg::Size(arg(a, 0), arg(a, 1)));
                                      }),
            F::functionWithIdentifier(QStringLiteral("stringFromNumber"), {N}, LLTypeString,
                                      [](const Arguments &a, const LLContext &) -> KesObjectPtr {
                                          return ns::String::string(stringFromNumber(arg(a, 0)));
                                      }),
        };
    }();
    return table;
}

} // namespace

// Going through the setters leaves the caches empty and advances the generation three times; the
// order among them has no effect on the result.
KesLanguageContext::KesLanguageContext(KesLanguageModelPtr model, KesLanguageScenePtr scene,
                                       KesLanguageEvaluationContextPtr evaluationContext)
{
    setEvaluationContext(std::move(evaluationContext));
    setScene(std::move(scene));
    setModel(std::move(model));
}

KesLanguageContextPtr KesLanguageContext::context() { return std::make_shared<KesLanguageContext>(); }

KesLanguageContextPtr KesLanguageContext::contextWithModel(KesLanguageModelPtr model, KesLanguageScenePtr scene,
                                                           KesLanguageEvaluationContextPtr evaluationContext)
{
    return std::make_shared<KesLanguageContext>(std::move(model), std::move(scene), std::move(evaluationContext));
}

// The maps live as long as the program, so the reference can be kept. A type without properties
// gets the shared empty map rather than an error. The layer map also decides which names
// numberSlotForPropertyOfVariable will cache.
const KesLanguagePropertyMap &KesLanguageContext::propertiesForType(LLType type)
{
    static const KesLanguagePropertyMap empty;
    static const KesLanguagePropertyMap layer = [] {
        KesLanguagePropertyMap m;
        for (const char *name : {"x", "y", "z", "width", "height", "anchorX", "anchorY", "rotationX", "rotationY",
                                 "rotationZ", "scaleX", "scaleY", "scaleZ", "opacity"})
            m.insert(QString::fromLatin1(name), LLTypeNumber);
        return m;
    }();
    static const KesLanguagePropertyMap string = {{QStringLiteral("length"), LLTypeNumber}};
    if (type == LLTypeLayer) return layer;
    if (type == LLTypeString) return string;
    return empty;
}

const std::vector<KesLanguageFunctionPtr> &KesLanguageContext::functionsForIdentifiers() { return functionTable(); }

KesLanguageFunctionPtr KesLanguageContext::functionWithIdentifier(const QString &identifier)
{
    // Eighteen short names: a walk beats hashing.
    for (const KesLanguageFunctionPtr &f : functionTable())
        if (f->identifier() == identifier) return f;
    return nullptr;
}

// The member lookups below go through this and the next two methods rather than straight to the
// static tables, which leaves one place to change what a context offers.
KesLanguageFunctionPtr KesLanguageContext::classFunctionWithIdentifier(const QString &identifier) const
{
    return functionWithIdentifier(identifier);
}
const std::vector<KesLanguageFunctionPtr> &KesLanguageContext::classFunctions() const { return functionsForIdentifiers(); }
const KesLanguagePropertyMap &KesLanguageContext::classPropertiesForType(LLType type) const { return propertiesForType(type); }

// The shared pointer is copied under the lock, so the caller's context stays alive even if another
// thread sets a new one meanwhile.
KesLanguageEvaluationContextPtr KesLanguageContext::evaluationContext() const
{
    std::lock_guard lock(m_mutex);
    return m_evaluationContext;
}
void KesLanguageContext::setEvaluationContext(KesLanguageEvaluationContextPtr evaluationContext)
{
    std::lock_guard lock(m_mutex);
    m_evaluationContext = std::move(evaluationContext);
    // Cached numbers were read through the previous evaluation context, so they must go too. This
    // runs while the lock is still held, so no reader can pair the new value with old caches.
    variablesDidChange();
}
KesLanguageModelPtr KesLanguageContext::model() const
{
    std::lock_guard lock(m_mutex);
    return m_model;
}
void KesLanguageContext::setModel(KesLanguageModelPtr model)
{
    std::lock_guard lock(m_mutex);
    m_model = std::move(model);
    variablesDidChange();
}
KesLanguageScenePtr KesLanguageContext::scene() const
{
    std::lock_guard lock(m_mutex);
    return m_scene;
}
void KesLanguageContext::setScene(KesLanguageScenePtr scene)
{
    std::lock_guard lock(m_mutex);
    m_scene = std::move(scene);
    variablesDidChange();
}

// The caller must hold m_mutex, because the map is filled here on first use and the returned
// reference lasts only until variablesDidChange resets it.
const QHash<QString, KesObjectPtr> &KesLanguageContext::variablesByName() const
{
    if (m_variables) return *m_variables;
    // The layers and scenes are immutable: what a name finds stays until
    // the scene or the model is set again. The first of equal names wins.
    QHash<QString, KesObjectPtr> &names = m_variables.emplace();
    const auto add = [&names](const auto &value) {
        const QString identifier = kes::identifierString(value->name());
        if (!names.contains(identifier)) names.insert(identifier, value);
    };
    // A scene takes precedence: its layers are then the only variables, and the model's scenes are
    // not consulted even if the scene has no root layer. With neither set, an empty map is cached.
    if (m_scene) {
        if (const KesLanguageLayerPtr root = m_scene->languageRootLayer())
            for (const KesLanguageLayerPtr &layer : root->allTransitiveLayers()) add(layer);
    } else if (m_model) {
        for (const KesLanguageScenePtr &scene : m_model->languageScenes())
            if (scene) add(scene);
    }
    return names;
}

// Returns a copy of the pointer, made under the lock; an unknown name gives null, which
// hasVariable relies on.
KesObjectPtr KesLanguageContext::valueForVariable(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    return variablesByName().value(name);
}

// The type follows from the class of the object found: a layer when a scene is set, a scene when
// only a model is.
LLType KesLanguageContext::typeForVariable(const QString &name) const
{
    const KesObjectPtr value = valueForVariable(name);
    if (kes_isKind<KesLanguageLayer>(value.get())) return LLTypeLayer;
    if (kes_isKind<KesLanguageScene>(value.get())) return LLTypeScene;
    return LLTypeUnknown;
}

bool KesLanguageContext::hasVariable(const QString &name) const { return valueForVariable(name) != nullptr; }

bool KesLanguageContext::hasFunction(const QString &identifier) const
{
    return classFunctionWithIdentifier(identifier) != nullptr;
}

// No value means an unknown function, which an empty list could not tell apart from a function
// without arguments.
std::optional<std::vector<LLType>> KesLanguageContext::argumentTypesForFunction(const QString &identifier) const
{
    if (const KesLanguageFunctionPtr f = classFunctionWithIdentifier(identifier)) return f->argumentTypes();
    return std::nullopt;
}

LLType KesLanguageContext::typeForFunction(const QString &identifier) const
{
    const KesLanguageFunctionPtr f = classFunctionWithIdentifier(identifier);
    return f ? f->returnType() : LLTypeUnknown;
}

KesObjectPtr KesLanguageContext::functionRecordForIdentifier(const QString &identifier) const
{
    // A subclass may answer valueForFunction otherwise: its calls go by name.
    if (typeid(*this) != typeid(KesLanguageContext)) return nullptr;
    return classFunctionWithIdentifier(identifier);
}

// Must be called with m_mutex held, as the setters do. Clearing the slots frees the numbers they
// hold, so pointers obtained earlier from numberSlotForPropertyOfVariable may no longer be read.
// The advanced generation tells a slot computation already under way that its result is out of
// date.
void KesLanguageContext::variablesDidChange()
{
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    m_numberSlots.clear();
    m_variables.reset();
}

// Gives a pointer to a cached number so that repeated reads skip the name lookup and the boxing.
// Null is not an error; it means the property has to be read by name through valueOfProperty.
const double *KesLanguageContext::numberSlotForPropertyOfVariable(const QString &property, const QString &variable) const
{
    // A subclass may answer variables or properties otherwise: its reads go by name.
    if (typeid(*this) != typeid(KesLanguageContext)) return nullptr;
    if (classPropertiesForType(LLTypeLayer).value(property, LLTypeUnknown) != LLTypeNumber) return nullptr;
    // The zero character keeps the two names apart; without it, variable "ab" with property "c"
    // and variable "a" with property "bc" would share a key.
    const QString key = variable + QChar(0) + property;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_numberSlots.constFind(key); it != m_numberSlots.cend()) return it->get();
        // Read under the same lock as the failed lookup, so a setter running at any moment after
        // it is noticed before the slot is stored. The lock is then released because
        // valueForVariable and evaluationContext take it themselves.
        generation = m_generation.load(std::memory_order_acquire);
    }
    // Found as valueForVariable and valueOfProperty find it, once.
    const auto layer = kes_cast<KesLanguageLayer>(valueForVariable(variable));
    const KesLanguageEvaluationContextPtr evaluationContext = this->evaluationContext();
    if (!layer || !evaluationContext || !evaluationContext->isValidForLayer(*layer)) return nullptr;
    const KesObjectPtr value = layer->languageConstantValueForAttribute(property, evaluationContext.get());
    // A double, as every number of the layer arrives: a tree reading the
    // property alone boxes the slot's double.
    const auto number = kes_cast<ns::Number>(value);
    if (!number || number->kind() != ns::Number::Kind::Double) return nullptr;
    // The number was worked out without the lock. If a setter cleared the caches in between,
    // storing it would bring a value of the old scene or context back into the fresh cache.
    std::lock_guard lock(m_mutex);
    if (m_generation.load(std::memory_order_acquire) != generation) return nullptr; // set again meanwhile
    auto slot = std::make_shared<const double>(number->doubleValue());
    m_numberSlots.insert(key, slot);
    return slot.get();
}

// The argument count is not checked here: the built-in blocks read missing arguments as 0 and
// ignore extra ones. An unknown function gives null.
KesObjectPtr KesLanguageContext::valueForFunction(const QString &identifier, const std::vector<KesObjectPtr> &arguments) const
{
    const KesLanguageFunctionPtr f = classFunctionWithIdentifier(identifier);
    return f ? f->functionBlock()(arguments, *this) : nullptr;
}

bool KesLanguageContext::hasProperty(const QString &name, LLType type) const
{
    return classPropertiesForType(type).contains(name);
}

LLType KesLanguageContext::typeOfProperty(const QString &name, LLType type) const
{
    return classPropertiesForType(type).value(name, LLTypeUnknown);
}

KesObjectPtr KesLanguageContext::valueOfProperty(const QString &name, const KesObjectPtr &value, LLType type) const
{
    // Strings have length as their one property, so the name is not looked at; callers check it
    // with hasProperty or typeOfProperty. A value that is not a string counts as length 0.
    if (type == LLTypeString) {
        const auto string = kes_cast<ns::String>(value);
        return ns::Number::numberWithUnsignedInteger(string ? static_cast<std::uint64_t>(string->text().size()) : 0);
    }
    if (type == LLTypeLayer) {
        const auto layer = kes_cast<KesLanguageLayer>(value);
        if (!layer) return nullptr;
        // Held in a local pointer so that the context outlives the call below, whatever other
        // threads set meanwhile.
        const KesLanguageEvaluationContextPtr evaluationContext = this->evaluationContext();
        return layer->languageValueForAttribute(name, evaluationContext.get());
    }
    return nullptr;
}

// No suggestion is offered for variables; the answer is an empty string for each name.
QString KesLanguageContext::closestAvailableVariableIdentifierForIdentifier(const QString &) const { return QString(); }

// Suggests the first function in table order whose name begins or ends with the given one, or the
// other way round: "tangent" begins with tan and gives tan, and "rect" ends makeRect and gives
// makeRect. Without a match the result is empty.
QString KesLanguageContext::closestAvailableFunctionIdentifierForIdentifier(const QString &name) const
{
    // Compared without case; names and identifiers are ASCII (or a pi
    // letter), where that is comparing the lower-case forms.
    constexpr auto ci = Qt::CaseInsensitive;
    QString suggestion;
    for (const KesLanguageFunctionPtr &f : classFunctions()) {
        const QString &k = f->identifier();
        if (k.startsWith(name, ci) || k.endsWith(name, ci) || name.startsWith(k, ci) || name.endsWith(k, ci)) {
            suggestion = k;
            break;
        }
    }
    // Comes after the loop so that it overrides a match found there: "roundRectangle" begins with
    // round, yet makeRect is suggested. A plain "rectangle" matches nothing in the loop and gets
    // its suggestion only here.
    if (name.contains(QLatin1String("rectangle"), ci)) suggestion = QStringLiteral("makeRect");
    return suggestion;
}
