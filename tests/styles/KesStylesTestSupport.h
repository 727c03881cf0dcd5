#pragma once
// Writing style containers with their own texts (paints and fills are stored
// by identifier) and reading them back.

#include "styles/KesAttributeContainer.h"
#include "styles/KesStylesRegistry.h"

#include "KesTestStoredForms.h"
#include "platform/core/NSCollections.h"

#include <map>
#include <vector>

namespace kes_styles_test {

// The texts of the root and everything it refers to, roots first (the shared
// stored-form helpers, with the styles' classes registered).
inline std::vector<QByteArray> encode(const KesObjectPtr &root)
{
    KesRegisterStylesClasses();
    return kesEncodeStored(root);
}

// The first object decoded from the texts; nil with the error.
inline KesObjectPtr decode(const std::vector<QByteArray> &texts, KesError *error)
{
    KesRegisterStylesClasses();
    const ns::ArrayPtr objects = kesDecodeStored(texts, error);
    if (!objects || objects->count() == 0) return nullptr;
    return objects->objectAtIndex(0);
}

inline KesObjectPtr decode(std::initializer_list<const char *> texts, KesError *error)
{
    std::vector<QByteArray> data;
    for (const char *t : texts) data.emplace_back(t);
    return decode(data, error);
}

inline ns::DictionaryPtr changes(std::initializer_list<std::pair<QString, KesObjectPtr>> pairs)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &p : pairs) d->setObject(p.second, p.first);
    return d->copy();
}

inline std::vector<QString> names(const std::vector<KesAttributePtr> &attributes)
{
    std::vector<QString> out;
    for (const auto &a : attributes) out.push_back(a->name());
    return out;
}

} // namespace kes_styles_test
