#include "foundation/KesValidator.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A node of a tree that hands its children to the validator and counts its walks.
struct Node final : KesObject, KesValidable {
    QString name;
    mutable std::vector<KesObjectPtr> children;
    mutable int walks = 0;
    explicit Node(QString n) : name(std::move(n)) {}
    QString className() const override { return name; }
    void validateUsingValidator(KesValidator &validator) const override
    {
        ++walks;
        validator.require(name != QStringLiteral("Bad"), QStringLiteral("a good name"));
        for (const auto &child : children) validator.validateChild(child, QStringLiteral("child"));
    }
};

struct Exempt final : KesObject, KesNoValidation {
    QString className() const override { return QStringLiteral("Exempt"); }
};

struct Stranger final : KesObject {
    QString className() const override { return QStringLiteral("Stranger"); }
};

std::shared_ptr<Node> node(const char *name, std::vector<KesObjectPtr> children = {})
{
    auto n = std::make_shared<Node>(QString::fromUtf8(name));
    n->children = std::move(children);
    return n;
}

} // namespace

TEST(KesValidator, WalksChildrenAndReportsWithTheirPath)
{
    KesValidator fresh;
    EXPECT_TRUE(fresh.isValid());

    const auto shared = node("Shared");
    const auto root = node("Root", {nullptr, ns::num(3), std::make_shared<Exempt>(), shared, node("Group", {shared, std::make_shared<Stranger>()}),
                                    node("Bad")});
    KesValidator validator;
    validator.validateChild(ns::Array::arrayWithObjects({root}));
    EXPECT_EQ(validator.errorMessages(), (QStringList{
                                             QStringLiteral("Root.Group: Unexpected class passed for validation: Stranger (child)"),
                                             QStringLiteral("Root.Bad: Requirement: a good name"),
                                         }));
    EXPECT_FALSE(validator.isValid());
    // Met twice, walked once; its path is the later one.
    EXPECT_EQ(shared->walks, 1);
    EXPECT_EQ(validator.descriptionOfObject(shared.get()), QStringLiteral("Root.Group.Shared"));
    EXPECT_EQ(validator.descriptionOfObject(std::make_shared<Stranger>().get()), QString());

    KesValidator top;
    top.validateChild(std::make_shared<Stranger>());
    EXPECT_EQ(top.errorMessages(), QStringList{QStringLiteral(": Unexpected class passed for validation: Stranger")});
}

TEST(KesValidator, AnObjectOnItsOwnPathIsNotWalkedAgain)
{
    const auto loop = node("Loop");
    loop->children = {node("Inner", {loop})};
    KesValidator validator;
    validator.validateChild(loop);
    EXPECT_EQ(validator.errorMessages(), QStringList{QStringLiteral("Loop.Inner: Recursive validation: Loop.Inner.Loop")});
    EXPECT_EQ(loop->walks, 1);
    loop->children.clear(); // breaks the cycle of shared pointers
}
