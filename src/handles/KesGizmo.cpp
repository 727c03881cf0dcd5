/*
 * Gives handles their shared opacity animations and, for those on a navigator, validity, transfer
 * to a newer model, equality and hashing. A navigator handle is built either on a navigator, whose
 * key and parent roles are kept as plain pointers beside the owning one, or on a place, which is
 * then asked for the key and the navigator instead. Equality and hash both start from the layer
 * key and leave the rest to hasEqualFields and fieldsHash, so a subclass has to keep those two
 * consistent with each other.
 */
#include "handles/KesGizmo.h"

#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "handles/KesLayerPlace.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QHash>

std::vector<KesInterfacePtr> KesGizmo::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                             const KesContext *, const KesInteractionSpaceTransformer *) const
{
    return {};
}

void KesGizmo::addFadeInAnimation(const ca::LayerRef &layer)
{
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0.2, ca::MediaTimingFunction::easeOut());
}

void KesGizmo::addFadeOutAnimation(const ca::LayerRef &layer)
{
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 1, 0, 0.2, ca::MediaTimingFunction::easeOut());
}

void KesGizmo::setVisibility(bool visible, const ca::LayerRef &layer)
{
    // The animation starts at the opposite extreme whatever the layer's opacity is now, so calling
    // this for an unchanged visibility would make the layer flash. updateVisibilityOfLayer
    // compares first for that reason.
    const double v = visible ? 1 : 0;
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 1 - v, v, 0.2, ca::MediaTimingFunction::easeOut());
}

const QString &KesGizmo::wasVisibleKey()
{
    static const QString key = QStringLiteral("wasVisible");
    return key;
}

bool KesGizmo::wasVisible(const ca::LayerRef &layer)
{
    const auto stored = std::dynamic_pointer_cast<const ns::Number>(layer->valueForKey(wasVisibleKey()));
    return stored && stored->boolValue();
}

void KesGizmo::updateVisibilityOfLayer(const ca::LayerRef &layer, bool visible, bool isNewLayer)
{
    if (isNewLayer) ca::TransactionRun(false, [&] { layer->setOpacity(visible ? 1 : 0); });
    else if (wasVisible(layer) != visible) setVisibility(visible, layer);
    // Stored after the comparison above. Storing first would make wasVisible return the new value,
    // and a recycled layer would never switch.
    layer->setValueForKey(wasVisibleKey(), ns::Number::numberWithBool(visible));
}

const KesContext &KesGizmo::contextOf(const KesEvaluationContext *context)
{
    // The cast gives null both for a null context and for one of another class, so one assertion
    // covers both before the dereference.
    const auto *kesContext = dynamic_cast<const KesContext *>(context);
    KES_ASSERT_TEXT(kesContext != nullptr, "[(id)context isKindOfClass: [KesContext class]]", "Object must be of class %@ (is class %@). %@",
                    QStringLiteral("KesContext"), QStringLiteral("other"), QString());
    return *kesContext;
}

// ---- The common form on a navigator

KesNavigatorGizmo::KesNavigatorGizmo(KesNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo,
                                     const char *conditionText, const char *nilNavigatorMessage)
    : m_navigator(std::move(navigator))
    , m_isHighlighted(isHighlighted)
    , m_substitutedGizmo(std::move(substitutedGizmo))
{
    // Tests the member, because the parameter has already been moved from.
    KES_ASSERT_TEXT(m_navigator != nullptr, conditionText, "%@", QString::fromUtf8(nilNavigatorMessage));
    // Both raw pointers refer to the object that m_navigator owns, so they stay valid as long as
    // the handle holds it.
    m_keyed = dynamic_cast<const KesNavigatorWithSublayers *>(m_navigator.get());
    m_modelParent = dynamic_cast<const KesAnimationGroupNavigatorParent *>(m_navigator.get());
    KES_ASSERT(m_keyed && m_modelParent, "A handle navigates a layer or a scene of a model.");
}

// The parameter is copied into m_navigator rather than moved, since m_keyed and m_modelParent are
// initialised from it afterwards.
KesNavigatorGizmo::KesNavigatorGizmo(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo,
                                     const char *conditionText, const char *nilNavigatorMessage)
    : m_navigator(navigator)
    , m_keyed(navigator.get())
    , m_modelParent(navigator.get())
    , m_isHighlighted(isHighlighted)
    , m_substitutedGizmo(std::move(substitutedGizmo))
{
    KES_ASSERT_TEXT(m_navigator != nullptr, conditionText, "%@", QString::fromUtf8(nilNavigatorMessage));
}

KesNavigatorGizmo::KesNavigatorGizmo(std::shared_ptr<const KesLayerPlace> place, bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : m_place(std::move(place))
    , m_isHighlighted(isHighlighted)
    , m_substitutedGizmo(std::move(substitutedGizmo))
{
    // On this path m_navigator, m_keyed and m_modelParent stay null, so code that needs them must
    // test m_place first, as layerEqualityKey and isValidForModel do.
    KES_ASSERT(m_place != nullptr, "A handle on a place needs the place.");
}

KesNavigatorPtr KesNavigatorGizmo::navigatorOfPlace() const { return m_place->navigator(); }

QString KesNavigatorGizmo::layerEqualityKey() const { return m_place ? m_place->layerEqualityKey() : m_keyed->layerEqualityKey(); }

bool KesNavigatorGizmo::isValidForModel(const KesModel *model) const
{
    const KesModelNavigatorPtr root = m_place ? m_place->navigator()->navigatorToParentModel() : m_modelParent->navigatorToParentModel();
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesNavigatorGizmo::equivalentInterfaceForModel(const KesModel *model) const
{
    KesNavigatorPtr newNavigator;
    const KesNavigatorPtr navigator = this->navigator();
    // newNavigator stays null when there is no model, when the navigator's root can't be replaced,
    // or when the replacement yields nothing. The one assertion below covers all three cases
    // before the copy is made.
    const auto *replacable = dynamic_cast<const KesNavigatorWithReplacableRootObject *>(navigator.get());
    if (model && replacable) newNavigator = replacable->equivalentNavigatorWithNewRootObject(model->self());
    KES_ASSERT_TEXT(newNavigator != nullptr, equivalentNavigatorCondition(), "");
    return copyWithNavigator(newNavigator);
}

const char *KesNavigatorGizmo::equivalentNavigatorCondition() const { return "newLayerNavigator != nil"; }

bool KesNavigatorGizmo::isEqualByClassKeyAndFields(const KesInterface *other) const
{
    // The exact class match is what makes the static_cast below valid, and it lets a
    // hasEqualFields override cast its argument to its own class.
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &gizmo = static_cast<const KesNavigatorGizmo &>(*other);
    const QString a = layerEqualityKey(), b = gizmo.layerEqualityKey();
    // QString compares a null string equal to an empty one, so the null states are compared
    // separately: a null key matches only another null key.
    if (a.isNull() != b.isNull() || (!a.isNull() && a != b)) return false;
    return hasEqualFields(gizmo);
}

KesHashValue KesNavigatorGizmo::hashOfKey() const
{
    const QString key = layerEqualityKey();
    // Two missing keys count as equal, so they must share a hash, here 0.
    return key.isNull() ? 0 : static_cast<KesHashValue>(qHash(key));
}

KesHashValue KesNavigatorGizmo::hashOfKeyAndFields(bool keyFirst) const
{
    const std::optional<KesHashValue> fields = fieldsHash();
    if (!fields) return hashOfKey();
    const KesHashValue hashes[2] = {keyFirst ? hashOfKey() : *fields, keyFirst ? *fields : hashOfKey()};
    return _KesHashCombine(hashes, 2);
}

bool KesNavigatorGizmo::hasEqualFields(const KesNavigatorGizmo &) const { return true; }

std::optional<KesHashValue> KesNavigatorGizmo::fieldsHash() const { return std::nullopt; }

std::vector<KesObjectPtr> KesNavigatorGizmo::descriptionComponents() const { return {}; }

QString KesNavigatorGizmo::description() const
{
    std::vector<KesObjectPtr> components = descriptionComponents();
    const QString key = layerEqualityKey();
    // A missing key is still listed, as a null object, so the key is the last component either
    // way.
    components.push_back(key.isNull() ? KesObjectPtr(ns::Null::null()) : KesObjectPtr(ns::String::string(key)));
    return KesDescription::descriptionOfObject(this, components);
}

KesInterfacePtr KesNavigatorGizmo::selfInterface() const { return std::dynamic_pointer_cast<const KesInterface>(self()); }
