/*
 * Reads run from valueForKey through multivalueForKey, which asks each selected navigator for the
 * attribute under the current context and folds the answers into one multivalue. Folds stay in
 * m_folds until the context or the selection is replaced. Writes run through setValueForKey, which
 * converts the value and sends it off as an event without touching the selection or the folds, so
 * reads do not change until an update brings in new state. The bridge must be set before the first
 * useful update: without one the selection is empty and writes send nothing.
 */
#include "inspector/core/KesBinder.h"
#include "inspector/core/KesInspectorSelection.h"

#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "interaction/KesBinderMultivalue.h"
#include "model/KesModel.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

namespace {

// Keeps the order given, which supportedAttributes passes on to the change announcements.
QStringList strings(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names) list << QString::fromLatin1(name);
    return list;
}

QSet<QString> setOf(std::initializer_list<const char *> names)
{
    const QStringList list = strings(names);
    return QSet<QString>(list.begin(), list.end());
}

// What one inspected navigator answers for the attribute; the three kinds
// of navigator the inspector selects answer attribute values, nothing else does.
KesObjectPtr valueOfNavigator(const KesObjectPtr &object, const QString &key, const KesContext &context)
{
    if (const auto layer = kes_cast<KesLayerNavigator>(object)) return layer->valueForAttribute(key, context);
    if (const auto scene = kes_cast<KesSceneNavigator>(object)) return scene->valueForAttribute(key, context);
    if (const auto event = kes_cast<KesEventNavigator>(object)) return event->valueForAttribute(key, context);
    // The arguments test for a null object so that the message can be built for one too.
    KES_ASSERT_TEXT(false, "[selectedObject respondsToSelector: @selector(valueForAttribute:inContext:)]", "Object must respond to %@ (is class %@). %@",
                    QStringLiteral("valueForAttribute:inContext:"), object ? object->className() : QStringLiteral("nil"),
                    KesFormat("This didn’t expect: %@", object ? object->description() : QStringLiteral("nil")));
    return nullptr;
}

// Expects the bare key: the "__MULTI" twins are not in the table, so a caller has to strip the
// suffix first.
void assertSupported(const QString &key)
{
    KES_ASSERT_TEXT(KesBinder::isSupportedAttribute(key), "[self.class.supportedAttributes containsObject: key]");
}

} // namespace

// make_shared needs a public constructor, so the private Key type is what reserves that
// constructor for this factory.
KesBinderPtr KesBinder::binder() { return std::make_shared<KesBinder>(Key{}); }

// A key added here has its written numbers and strings converted by setValueForKey, unless it is
// also listed in one of the plain tables below.
const QStringList &KesBinder::supportedAttributes()
{
    static const QStringList keys = strings({
        // position, size and margins
        "left", "top", "right", "bottom", "leftRelative", "topRelative", "width", "height", "widthRelative", "heightRelative", "anchorX",
        "anchorY", "leftMargin", "topMargin", "rightMargin", "bottomMargin",
        // transform
        "z", "rotationX", "rotationY", "rotationZ", "scale",
        // scrolling
        "scrollOffsetX", "scrollOffsetY", "scrollPageX", "scrollPageY", "scrollHorizontalPageCount", "scrollVerticalPageCount", "scrollWidth",
        "scrollHeight",
        // behaviour
        "behavior",
        // corners
        "cornerRadius", "cornerKind", "roundedCorners",
        // fill, stroke, opacity, shadow, blur
        "fill_color", "stroke_color", "stroke_width", "opacity", "fill_isVisible", "stroke_isVisible", "outerShadow_isVisible",
        "innerShadow_isVisible", "blurRadius", "blurKind",
        // text
        "string", "fontName", "fontSize", "isWrapped", "horizontalAlignmentMode", "verticalAlignmentMode", "truncationMode", "lineSpacing",
        "characterSpacing",
        // shape
        "startAngle", "endAngle", "isClosed", "numberOfSides", "innerRadiusRatio", "windingRule",
        // fill video
        "fill_videoTime", "fill_videoDelay", "fill_videoSpeed", "fill_videoTrimStart", "fill_videoTrimEnd", "fill_videoVolume",
        "fill_videoIsLooping",
        // stroke video
        "stroke_videoTime", "stroke_videoDelay", "stroke_videoSpeed", "stroke_videoTrimStart", "stroke_videoTrimEnd", "stroke_videoVolume",
        "stroke_videoIsLooping",
        // stroke details
        "stroke_cap", "stroke_join", "stroke_dash", "stroke_gap", "stroke_phase", "stroke_start", "stroke_end", "stroke_pattern",
        "stroke_placement",
        // path points
        "computedPathPointCorner", "computedPathPointX", "computedPathPointY",
        // perspective
        "vanishingPointX", "vanishingPointY", "fieldOfView",
    });
    return keys;
}

// Looks in a hashed copy of the list, built on the first call, because reads and writes check
// their key here.
bool KesBinder::isSupportedAttribute(const QString &key)
{
    static const QSet<QString> keys(supportedAttributes().begin(), supportedAttributes().end());
    return keys.contains(key);
}

// Being listed here only exempts a key from the number conversion; it does not make the key
// supported, which supportedAttributes alone decides.
QSet<QString> KesBinder::NSNumberAttributes()
{
    static const QSet<QString> keys = setOf({
        "behavior", "horizontalAlignmentMode", "verticalAlignmentMode", "truncationMode", "windingRule", "stroke_cap", "stroke_join",
        "stroke_pattern", "stroke_placement", "blurKind", "canBeUsedAsSymbol", "fill_isVisible", "stroke_isVisible", "outerShadow_isVisible",
        "innerShadow_isVisible", "isWrapped", "isClosed", "fill_videoIsLooping", "stroke_videoIsLooping", "roundedCorners", "numberOfSides",
        "scrollHorizontalPageCount", "scrollVerticalPageCount", "computedPathPointCorner", "computedPathPointX", "computedPathPointY",
        "fill_videoDelay", "fill_videoSpeed", "fill_videoTrimStart", "fill_videoTrimEnd", "stroke_videoDelay", "stroke_videoSpeed",
        "stroke_videoTrimStart", "stroke_videoTrimEnd",
    });
    return keys;
}

QSet<QString> KesBinder::NSStringAttributes() { return setOf({"symbolSceneName"}); }
QSet<QString> KesBinder::KesStringAttributes() { return setOf({"string"}); }

const QString &KesBinder::multipleSuffix()
{
    static const QString suffix = QStringLiteral("__MULTI");
    return suffix;
}

// The binder keeps a bare pointer and does not own the bridge, so the bridge has to outlive its
// use here. Setting it refreshes nothing; the new context is read at the next update.
void KesBinder::setContextBridge(KesContextBridge *contextBridge)
{
    KES_ASSERT_TEXT(contextBridge != nullptr, "contextBridge != nil");
    m_contextBridge = contextBridge;
}

void KesBinder::update()
{
    willChangeAttributes();
    // Cleared after the will-change announcements, because an observer that reads the old value at
    // that moment fills the cache again from the old context.
    m_folds.clear();
    // A missing bridge, or a context of another class, gives null here. The selection then becomes
    // empty and multivalueForKey answers with the fold of no objects.
    m_currentContext = m_contextBridge ? std::dynamic_pointer_cast<const KesContext>(m_contextBridge->context()) : nullptr;
    // The navigators come from the context's own model, so the selection and the context the
    // values are read under belong to the same state.
    m_selectedObjects = m_currentContext && m_currentContext->model()
                            ? KesInspectorSelection::navigatorsForModel(m_currentContext->model())
                            : KesNavigatorArray{};
    didChangeAttributes();
}

// Has to be paired with didChangeAttributes, with the state changed in between as update does.
// Both walk the same list, so each announcement finds its partner.
void KesBinder::willChangeAttributes()
{
    for (const QString &key : supportedAttributes()) {
        willChangeValueForKey(key);
        willChangeValueForKey(key + multipleSuffix());
    }
}

void KesBinder::didChangeAttributes()
{
    for (const QString &key : supportedAttributes()) {
        didChangeValueForKey(key);
        didChangeValueForKey(key + multipleSuffix());
    }
}

// Does not check the key itself; valueForKey and hasMixedSelectionForKey do that before they call
// it. The cache is mutable so that a const read can fill it.
KesMultivaluePtr KesBinder::multivalueForKey(const QString &key) const
{
    const auto kept = m_folds.find(key);
    if (kept != m_folds.end()) return kept->second;
    const std::vector<KesObjectPtr> objects(m_selectedObjects.begin(), m_selectedObjects.end());
    // The fold of nothing is made afresh on each call and not kept; only folds over real objects
    // enter the cache.
    if (objects.empty() || !m_currentContext) return KesBinderMultivalueForSelection({}, nullptr);
    const KesContext &context = *m_currentContext;
    // The callback holds the key and the context by reference, so it must not be kept beyond this
    // call.
    KesMultivaluePtr fold =
        KesBinderMultivalueForSelection(objects, [&key, &context](const KesObjectPtr &object) { return valueOfNavigator(object, key, context); });
    m_folds.emplace(key, fold);
    return fold;
}

bool KesBinder::hasMixedSelectionForKey(const QString &key) const
{
    assertSupported(key);
    return multivalueForKey(key)->kind() == KesMultivalueKind_Mixed;
}

KesObjectPtr KesBinder::valueForKey(const QString &key) const
{
    // Tested before the supported check, which would refuse the twin. For "opacity__MULTI" the
    // last 7 characters are cut off and "opacity" is asked for its mixed state.
    if (key.endsWith(multipleSuffix())) return ns::Number::numberWithBool(hasMixedSelectionForKey(key.chopped(multipleSuffix().size())));
    assertSupported(key);
    const KesMultivaluePtr multivalue = multivalueForKey(key);
    // The marker lets a control tell an absent selection from a value that is null.
    if (multivalue->kind() == KesMultivalueKind_None) return NSNoSelectionMarker();
    return multivalue->value();
}

void KesBinder::setValueForKey(const KesObjectPtr &value, const QString &key)
{
    assertSupported(key);
    KesObjectPtr sent = value;
    // A width written as the plain number 12 leaves as a KesNumber of 12, while numberOfSides,
    // being in the table, keeps its ns::Number.
    if (const auto number = kes_cast<ns::Number>(value); number && !NSNumberAttributes().contains(key))
        sent = KesNumber::numberWithValue(number->doubleValue());
    if (const auto string = kes_cast<ns::String>(value); string && !NSStringAttributes().contains(key))
        sent = KesString::stringWithValue(string->text());
    // For "opacity" a nil is logged and dropped, and no event is sent; for "string" it goes on as
    // an empty KesString.
    if (!value) {
        if (!KesStringAttributes().contains(key)) {
            KesLog("%s WARNING: %@", "-[KesBinder setValue:forKey:]", KesFormat("Attempt to set nil value for key '%@'", key));
            return;
        }
        sent = KesString::stringWithValue(QString());
    }
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithAttributeName(key, sent);
    // Set before the event is handed over, so whoever processes the stream can tell a step of a
    // drag from a single change.
    event->setIsContinuous(m_producesContinuousEvents);
    if (m_contextBridge) m_contextBridge->processEventStream(KesSingleEventStream::eventStreamWithEvent(event));
}

// The state is a flag, not a count: after two begins, one end turns continuous events off.
void KesBinder::beginContinuousEvents()
{
    if (m_producesContinuousEvents)
        KesLog("%s WARNING: %@", "-[KesBinder beginContinuousEvents]",
               KesFormat("%@: Several UI controls are tracking mouse at the same time. This is not expected to happen.", description()));
    m_producesContinuousEvents = true;
}

void KesBinder::endContinuousEvents() { m_producesContinuousEvents = false; }

QString KesBinder::description() const { return KesFormat("<KesBinder: %p>", static_cast<const void *>(this)); }
