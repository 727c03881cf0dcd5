/*
 * Builds and compares the two texture keys. Each constructor stores its hash, and isEqual tries
 * identity, exact type and that hash before it looks at the gradient or the buffer.
 */
#include "Orvo/Paints/OrvoTextureKeys.h"

#include "foundation/KesHash.h"
#include "platform/core/KesAssert.h"

OrvoGradientKey::OrvoGradientKey(KesGradientPtr gradient) : m_gradient(std::move(gradient))
{
    KES_ASSERT(m_gradient);
    m_hash = m_gradient->hashForAnimation();
}

bool OrvoGradientKey::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(OrvoGradientKey)) return false;
    const auto *key = static_cast<const OrvoGradientKey *>(other);
    // Differing hashes settle it without the deeper gradient comparison; equal hashes alone prove
    // nothing.
    return key->m_hash == m_hash && m_gradient->isEqualForAnimationTo(key->m_gradient.get());
}

OrvoImageKey::OrvoImageKey(QByteArray data) : m_data(std::move(data))
{
    // Reads the member, as the parameter has been moved from; empty data is accepted, with length
    // 0.
    const KesHashValue words[2] = {KesHashForInteger(KesHashValue(reinterpret_cast<std::uintptr_t>(m_data.constData()))),
                                   KesHashForInteger(KesHashValue(m_data.size()))};
    m_hash = _KesHashCombine(words, 2);
}

bool OrvoImageKey::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(OrvoImageKey)) return false;
    const auto *key = static_cast<const OrvoImageKey *>(other);
    return key->m_hash == m_hash && key->m_data.constData() == m_data.constData() && key->m_data.size() == m_data.size();
}
