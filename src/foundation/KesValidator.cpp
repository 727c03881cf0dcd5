#include "foundation/KesValidator.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

void KesValidator::validateChild(const KesObjectPtr &child)
{
    if (const auto array = kes_cast<ns::Array>(child)) {
        for (std::size_t i = 0; i < array->count(); ++i) validateChild(array->objectAtIndex(i));
        return;
    }
    validateChild(child, QString());
}

void KesValidator::validateChild(const KesObjectPtr &child, const QString &name)
{
    if (!child || kes_isKind<ns::Number>(child.get())) return;
    const auto *validable = dynamic_cast<const KesValidable *>(child.get());
    if (!validable && !kes_isKind<KesNoValidation>(child.get())) {
        if (name.isEmpty()) failure(KesFormat("Unexpected class passed for validation: %@", child->className()));
        else failure(KesFormat("Unexpected class passed for validation: %@ (%@)", child->className(), name));
        return;
    }
    pushObjectOnStack(child, [&] {
        // A shared object is walked once; later meetings only record its new path.
        if (validable && m_validated.insert(child.get()).second) validable->validateUsingValidator(*this);
    });
}

void KesValidator::pushObjectOnStack(const KesObjectPtr &object, const std::function<void()> &block)
{
    KES_ASSERT(object != nullptr);
    const bool onPath = std::any_of(m_stack.begin(), m_stack.end(), [&](const KesObjectPtr &o) { return o.get() == object.get(); });
    if (onPath) {
        std::vector<KesObjectPtr> path = m_stack;
        path.push_back(object);
        QStringList entries;
        for (const auto &o : path) entries.append(o->className());
        failure(KesFormat("Recursive validation: %@", entries.join(QLatin1Char('.'))));
        return;
    }
    m_stack.push_back(object);
    m_objectsToStacks[object.get()] = m_stack;
    block();
    KES_ASSERT(!m_stack.empty() && m_stack.back().get() == object.get(), "Inconsistent stack.");
    m_stack.pop_back();
}

void KesValidator::failure(const QString &message)
{
    const QString path = m_stack.empty() ? QString() : descriptionOfObject(m_stack.back().get());
    m_errorMessages.append(KesFormat("%@: %@", path, message));
}

void KesValidator::require(bool condition, const QString &message)
{
    if (!condition) failure(KesFormat("Requirement: %@", message));
}

QString KesValidator::descriptionOfObject(const KesObject *object) const
{
    const auto found = m_objectsToStacks.find(object);
    if (found == m_objectsToStacks.end()) return QString();
    QStringList entries;
    for (const auto &o : found->second) entries.append(o->className());
    return entries.join(QLatin1Char('.'));
}
