/*
 * Pairs a hash with an equality test for each of three ways of matching interfaces, and wraps each
 * pair in a shared behavior object. Hash and equality of a pair consult the same role, found by
 * dynamic_cast, and must be changed together: objects that compare equal have to hash alike. Gizmo
 * and haptic matching assert that role and keep classes apart, while layer matching also accepts
 * interfaces without a recycling role.
 */
#include "editor/KesInterfaceBehaviors.h"

#include "platform/core/KesAssert.h"

#include <typeinfo>

namespace {

// Casts to the wanted role and reports a failed cast under the caller's condition text. Null fails
// the cast too, and the message then gives its class as nil.
template <class Protocol>
const Protocol *conforming(const KesObject *object, const char *condition, const char *protocolName)
{
    const auto *p = dynamic_cast<const Protocol *>(object);
    KES_ASSERT_TEXT(p != nullptr, condition, "Object must conform to %@ (is class %@). %@", QString::fromLatin1(protocolName),
                    object ? object->className() : QStringLiteral("nil"), QString());
    return p;
}

// typeid of a dereferenced pointer gives the dynamic class but throws for null, so both arguments
// must be non-null.
bool sameClass(const KesObject *a, const KesObject *b) { return typeid(*a) == typeid(*b); }

} // namespace

KesHashValue KesHashForLayerRecyclation(const KesObject *object)
{
    conforming<KesInterface>(object, "[object conformsToProtocol: @protocol(KesInterface)]", "KesInterface");
    // Without the recycling role the ordinary hash serves; in the equality test such an object, as
    // first argument, matches only itself.
    const auto *recyclable = dynamic_cast<const KesInterfaceRecyclable *>(object);
    return recyclable ? recyclable->hashForLayerRecyclation() : object->hash();
}

bool KesIsEqualForLayerRecyclation(const KesObject *a, const KesObject *b)
{
    if (a == b) return true;
    if (!a || !b) return false;
    const auto *recyclable = dynamic_cast<const KesInterfaceRecyclable *>(a);
    const auto *other = dynamic_cast<const KesInterface *>(b);
    return recyclable && other && recyclable->isEqualForLayerRecyclation(other);
}

KesHashValue KesHashForGizmoSubstitution(const KesObject *object)
{
    const auto *s = conforming<KesGizmoSubstitutable>(object, "[object conformsToProtocol: @protocol(KesGizmoSubstitutable)]", "KesGizmoSubstitutable");
    return s->hashForGizmoSubstitution();
}

bool KesIsEqualForGizmoSubstitution(const KesObject *a, const KesObject *b)
{
    if (a == b) return true;
    const auto *sa = conforming<KesGizmoSubstitutable>(a, "[objectA conformsToProtocol: @protocol(KesGizmoSubstitutable)]", "KesGizmoSubstitutable");
    conforming<KesGizmoSubstitutable>(b, "[objectB conformsToProtocol: @protocol(KesGizmoSubstitutable)]", "KesGizmoSubstitutable");
    // Comes before the virtual comparison, so that an implementation is only ever handed an object
    // of its own dynamic class.
    if (!sameClass(a, b)) return false;
    return sa->isEqualForGizmoSubstitution(dynamic_cast<const KesInterface *>(b));
}

KesHashValue KesHashForHapticFeedback(const KesObject *object)
{
    const auto *h = conforming<KesHapticInterface>(object, "[object conformsToProtocol: @protocol(KesHapticInterface)]", "KesHapticInterface");
    return h->hashForHapticFeedback();
}

bool KesIsEqualForHapticFeedback(const KesObject *a, const KesObject *b)
{
    if (a == b) return true;
    const auto *ha = conforming<KesHapticInterface>(a, "[objectA conformsToProtocol: @protocol(KesHapticInterface)]", "KesHapticInterface");
    conforming<KesHapticInterface>(b, "[objectB conformsToProtocol: @protocol(KesHapticInterface)]", "KesHapticInterface");
    if (!sameClass(a, b)) return false;
    return ha->isEqualForHapticFeedback(dynamic_cast<const KesInterface *>(b));
}

const KesCollectionBehaviorPtr &KesLayerRecyclationBehavior()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const KesCollectionBehaviorPtr b = std::make_shared<const KesCollectionBehavior>(
        KesCollectionBehavior{&KesHashForLayerRecyclation, &KesIsEqualForLayerRecyclation});
    return b;
}

const KesCollectionBehaviorPtr &KesGizmoSubstitutionBehavior()
{
    static const KesCollectionBehaviorPtr b = std::make_shared<const KesCollectionBehavior>(
        KesCollectionBehavior{&KesHashForGizmoSubstitution, &KesIsEqualForGizmoSubstitution});
    return b;
}

const KesCollectionBehaviorPtr &KesHapticFeedbackBehavior()
{
    static const KesCollectionBehaviorPtr b = std::make_shared<const KesCollectionBehavior>(
        KesCollectionBehavior{&KesHashForHapticFeedback, &KesIsEqualForHapticFeedback});
    return b;
}
