/*
 * Checks how resources are gathered from containers that may hold none. One small container
 * answers null instead of a set, the other answers a set with its single resource, and a null
 * container is passed as well. KesAddTransitiveResources feeds all three into one identity set,
 * which must end up holding just the one resource.
 */
#include "foundation/KesResourceContainer.h"
#include "foundation/KesResourceSet.h"

#include <gtest/gtest.h>

namespace {

// A container that holds no resources answers nil, as a colour paint does.
class Empty final : public KesObject, public KesResourceContainer {
public:
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode) const override { return nullptr; }
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &) const override { return self(); }
};

class Holding final : public KesObject, public KesResourceContainer {
public:
    KesObjectPtr resource = std::make_shared<const KesObject>();
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override
    {
        const ns::MutableSetPtr set = KesResourceSetForMode(mode);
        set->addObject(resource);
        return set;
    }
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &) const override { return self(); }
};

} // namespace

TEST(KesResourceContainer, AddingSkipsObjectsWithoutResources)
{
    const ns::MutableSetPtr set = KesResourceSetForMode(KesResourceSetMode_Identity);
    const auto empty = std::make_shared<const Empty>();
    const auto holding = std::make_shared<const Holding>();
    // These two calls must leave the set untouched, so the single object found below can only come
    // from the Holding container.
    KesAddTransitiveResources(*set, empty.get(), KesResourceSetMode_Identity);
    KesAddTransitiveResources(*set, nullptr, KesResourceSetMode_Identity);
    KesAddTransitiveResources(*set, holding.get(), KesResourceSetMode_Identity);
    ASSERT_EQ(set->allObjects().size(), 1u);
    EXPECT_EQ(set->allObjects()[0], holding->resource);
}
