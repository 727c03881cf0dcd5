/*
 * Builds video paints and the key that finds a cached result by buffer, surface and fill flag. The
 * factory turns data that cannot be shown away before a paint is made; the key holds its paint and
 * hashes once.
 */
#include "Orvo/Paints/OrvoPaint.h"

#include "foundation/KesHash.h"
#include "platform/core/KesAssert.h"

OrvoPaint_Video::OrvoPaint_Video(Parts parts) : OrvoPaint(parts.isTransparent), m_parts(std::move(parts))
{
    // The checks read m_parts because parts has been moved from by now.
    KES_ASSERT_TEXT(!m_parts.data.isEmpty(), "data.length > 0");
    KES_ASSERT_TEXT(m_parts.rect.size.width * m_parts.rect.size.height > 0, "rect.size.width * rect.size.height > 0");
    KES_ASSERT(m_parts.surfaceID, "A video paint belongs to a surface");
}

OrvoPaint_VideoPtr OrvoPaint_Video::drawablePaintWithVideoData(Parts parts)
{
    // Tested before the move below gives the data away; callers must expect null.
    if (!OrvoPaintCanShowData(parts.data, parts.rect)) return nullptr;
    return paintWithVideoData(std::move(parts));
}

OrvoVideoKey::OrvoVideoKey(OrvoPaint_VideoPtr videoPaint) : m_videoPaint(std::move(videoPaint))
{
    KES_ASSERT(m_videoPaint);
    const QByteArray &data = m_videoPaint->data();
    // The bytes themselves are not hashed, so an equal video in another buffer makes an unequal
    // key.
    const KesHashValue words[5] = {OrvoClassHash<OrvoPaint_Video>(),
                                   KesHashForInteger(KesHashValue(reinterpret_cast<std::uintptr_t>(data.constData()))),
                                   KesHashForInteger(KesHashValue(data.size())), m_videoPaint->surfaceID()->hash(),
                                   KesHashForInteger(m_videoPaint->isFill() ? 1 : 0)};
    m_hash = _KesHashCombine(words, 5);
}

bool OrvoVideoKey::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(OrvoVideoKey)) return false;
    const auto *key = static_cast<const OrvoVideoKey *>(other);
    const OrvoPaint_Video &a = *m_videoPaint, &b = *key->m_videoPaint;
    // Surface IDs are compared through isEqual, not by pointer, so two ID objects can still match.
    return key->m_hash == m_hash && a.data().constData() == b.data().constData() && a.data().size() == b.data().size()
           && a.surfaceID()->isEqual(b.surfaceID().get()) && a.isFill() == b.isFill();
}
