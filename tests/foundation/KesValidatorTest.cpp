/*
 * Drives the validator over small object trees and compares its messages word for word. An object
 * handed to the validator is put on a stack, which gives the path that starts a message, and is
 * then walked through its own validation method, where it registers names, identifiers and
 * references and passes on its children. Names live in nested namespaces, and recorded references
 * are resolved once the walk has ended. The tests also cover sharing, cycles, very deep trees, and
 * the paths and info texts left behind after a walk.
 */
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
    // Mutable because the validation method is const and still has to count its calls.
    mutable int walks = 0;
    explicit Node(QString n) : name(std::move(n)) {}
    QString className() const override { return name; }
    void validateUsingValidator(KesValidator &validator) const override
    {
        ++walks;
        // A false condition becomes a message starting with "Requirement: "; the walk goes on to
        // the children regardless.
        validator.require(name != QStringLiteral("Bad"), QStringLiteral("a good name"));
        // The name passed along is what shows up in quotes after the class in a path, as in
        // Root.Group"child".
        for (const auto &child : children) validator.validateChild(child, QStringLiteral("child"));
    }
};

// Accepted without being walked and without a message, unlike Stranger below, which adopts neither
// protocol and is reported as an unexpected class.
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
    // The null, the number and the exempt object must cause no message. The shared node comes
    // first directly under the root and again inside the group, which also holds the stranger.
    const auto root = node("Root", {nullptr, ns::num(3), std::make_shared<Exempt>(), shared, node("Group", {shared, std::make_shared<Stranger>()}),
                                    node("Bad")});
    KesValidator validator;
    // The array hands over its elements and adds no step of its own: the paths below start at
    // Root.
    validator.validateChild(ns::Array::arrayWithObjects({root}));
    // The shared node is named again when met again.
    EXPECT_EQ(validator.errorMessages(), (QStringList{
                                             QStringLiteral("Root.Group\"child\".Shared\"child\": Multiple names: child and child"),
                                             QStringLiteral("Root.Group\"child\": Unexpected class passed for validation: Stranger (child)"),
                                             QStringLiteral("Root.Bad\"child\": Requirement: a good name"),
                                         }));
    EXPECT_FALSE(validator.isValid());
    // Met twice, walked once; its path is the later one.
    EXPECT_EQ(shared->walks, 1);
    EXPECT_EQ(validator.descriptionOfObject(shared.get()), QStringLiteral("Root.Group\"child\".Shared\"child\""));
    // An object the validator has not met has no path, so the result is empty.
    EXPECT_EQ(validator.descriptionOfObject(std::make_shared<Stranger>().get()), QString());

    KesValidator top;
    top.validateChild(std::make_shared<Stranger>());
    // The message starts with a colon because nothing was on the stack at the top, which leaves
    // the path empty.
    EXPECT_EQ(top.errorMessages(), QStringList{QStringLiteral(": Unexpected class passed for validation: Stranger")});
}

TEST(KesValidator, AnObjectOnItsOwnPathIsNotWalkedAgain)
{
    const auto loop = node("Loop");
    // Makes the two nodes own each other, so they would never be freed unless the link is cut at
    // the end of the test.
    loop->children = {node("Inner", {loop})};
    KesValidator validator;
    validator.validateChild(loop);
    // The part before the colon is where the walk stood; the part after it repeats that path with
    // the object that closed the circle appended.
    EXPECT_EQ(validator.errorMessages(), QStringList{QStringLiteral("Loop.Inner\"child\": Recursive validation: Loop.Inner\"child\".Loop")});
    EXPECT_EQ(loop->walks, 1);
    loop->children.clear(); // breaks the cycle of shared pointers
}

namespace {

// A document-shaped tree: each item registers its identifier and name, opens
// its namespace when asked to, hands on its children with their selection and
// edited child, and records its references.
struct Item : KesObject, KesValidable {
    QString kind, name;
    bool definesNamespace = false;
    // May stay null, and the item still passes it on; most items in these tests have no
    // identifier.
    KesRedovovIDPtr redovovID;
    std::vector<KesObjectPtr> children, selected;
    KesObjectPtr edited;
    struct Reference {
        QString name;
        // Without a kind, the reference asks that the name exist and nothing about what it names.
        std::optional<KesValidationKind> kind;
        bool inRoot;
    };
    std::vector<Reference> references;

    QString className() const override { return kind; }
    void validateUsingValidator(KesValidator &validator) const override
    {
        // Registered before the item opens its own namespace below, so the name belongs to the
        // enclosing one. That is why two scenes of the same name conflict within the model.
        if (!name.isEmpty()) validator.registerName(name);
        validator.registerRedovovID(redovovID);
        for (const Reference &r : references) {
            if (r.inRoot) validator.usingRootNamespace([&] { validator.referenceToName(r.name, r.kind); });
            else validator.referenceToName(r.name, r.kind);
        }
        // Kept as a function so the children are handled in the same way whether or not a
        // namespace is opened around them.
        const auto walk = [&] { validator.validateChildren(children, selected, edited); };
        if (definesNamespace) validator.defineNamespace(walk);
        else walk();
    }
};
// Three separate classes, because a validation kind made with ofClass tests the C++ class and not
// the text in className().
struct ModelItem final : Item {};
struct SceneItem final : Item {};
struct LayerItem final : Item {};

template <class T>
std::shared_ptr<T> item(const char *kind, const char *name, std::vector<KesObjectPtr> children = {})
{
    auto i = std::make_shared<T>();
    i->kind = QString::fromLatin1(kind);
    i->name = QString::fromUtf8(name);
    i->children = std::move(children);
    // Models and scenes open a namespace; layers do not, so nested layers share the one of their
    // scene.
    i->definesNamespace = !std::is_same_v<T, LayerItem>;
    return i;
}
std::shared_ptr<LayerItem> layer(const char *name, std::vector<KesObjectPtr> children = {}) { return item<LayerItem>("Layer", name, std::move(children)); }

const KesValidationKind kSceneKind = KesValidationKind::ofClass<SceneItem>(QStringLiteral("Scene"));
const KesValidationKind kLayerKind = KesValidationKind::ofClass<LayerItem>(QStringLiteral("Layer"));
// Matches any object adopting the protocol, whatever its class. The text given to a kind is what
// messages print for it.
const KesValidationKind kValidableKind = KesValidationKind::ofProtocol<KesValidable>(QStringLiteral("KesValidable"));

// Uses a new validator for each call, so the same tree can be altered and validated again without
// names or messages left over from before.
QStringList validate(const KesObjectPtr &root)
{
    KesValidator validator;
    validator.validateChild(root);
    return validator.errorMessages();
}

// Compares as text, so a failure shows the messages.
std::string lines(const QStringList &messages) { return messages.join(QLatin1Char('\n')).toStdString(); }

} // namespace

TEST(KesValidator, NamesAreUniquePerNamespaceAndReportedWithShortenedPaths)
{
    // Layers share their scene's namespace, whichever group holds them.
    const auto scene = item<SceneItem>("Scene", "S1", {layer("G1", {layer("A")}), layer("G2", {layer("A")})});
    // The second scene has a layer "A" as well, and it causes no message because it sits in that
    // scene's own namespace.
    const auto model = item<ModelItem>("Model", "", {scene, item<SceneItem>("Scene", "S2", {layer("A")})});
    // The other layer's path leaves out what it shares with the current one:
    // Model.Scene"S1".Layer"G1".Layer"A" loses Model.Scene"S1". The namespace is itself on the
    // current path and keeps its last step, Scene"S1".
    EXPECT_EQ(lines(validate(model)), lines(QStringList{QStringLiteral(
                                   "Model.Scene\"S1\".Layer\"G2\".Layer\"A\": Conflicting name with Layer\"G1\".Layer\"A\" in namespace Scene\"S1\"")}));

    // Scenes share the model's namespace.
    const auto twins = item<ModelItem>("Model", "", {item<SceneItem>("Scene", "S"), item<SceneItem>("Scene", "S")});
    // The conflict is reported at the second scene. The model registers no name, as its name is
    // empty, so it shows as plain Model.
    EXPECT_EQ(lines(validate(twins)), lines(QStringList{QStringLiteral("Model.Scene\"S\": Conflicting name with Scene\"S\" in namespace Model")}));
}

TEST(KesValidator, SelectedAndEditedObjectsMustBeChildren)
{
    const auto stray = layer("B"), edited = layer("E"), child = layer("A");
    const auto group = layer("G", {child});
    // One selected object is a real child and one is not, which shows that objects are checked
    // singly and just the stray one is reported.
    group->selected = {child, stray};
    group->edited = edited;
    const auto model = item<ModelItem>("Model", "", {item<SceneItem>("Scene", "S", {group})});
    EXPECT_EQ(lines(validate(model)), lines((QStringList{
                                   QStringLiteral("Model.Scene\"S\".Layer\"G\": Selected Layer\"B\" is not a child."),
                                   QStringLiteral("Model.Scene\"S\".Layer\"G\": Edited Layer\"E\" is not a child."),
                               })));

    // With both pointing to the actual child the same tree validates without a message.
    group->selected = {child};
    group->edited = child;
    EXPECT_TRUE(validate(model).isEmpty());
}

TEST(KesValidator, LogicalIdentifiersAreUnique)
{
    const auto id = KesRedovovID::random();
    const auto first = layer("A"), second = layer("C");
    first->redovovID = id;
    second->redovovID = id;
    const auto model = item<ModelItem>("Model", "", {item<SceneItem>("Scene", "S", {layer("G", {first}), second})});
    // The walk goes down into "G" and meets "A" before it reaches "C", so the message is given at
    // "C" and names "A" as the earlier holder.
    EXPECT_EQ(lines(validate(model)), lines(QStringList{KesFormat("Model.Scene\"S\".Layer\"C\": Duplicate Redovov ID %@ with Layer\"G\".Layer\"A\"", id)}));

    // An equal identifier of another object counts; a different one does not.
    second->redovovID = KesRedovovID::redovovIDFromStringRepresentation(id->stringRepresentation());
    EXPECT_EQ(validate(model).size(), 1);
    second->redovovID = KesRedovovID::random();
    EXPECT_TRUE(validate(model).isEmpty());
}

TEST(KesValidator, ReferencesResolveAtTheEndOfTheWalk)
{
    // References may name what the walk reaches only later.
    const auto referrer = layer("L");
    referrer->references = {
        {QStringLiteral("Nope"), kSceneKind, true},       // no such scene
        {QStringLiteral("S2"), kSceneKind, true},         // a later scene: fine
        {QStringLiteral("S2"), kLayerKind, true},         // the wrong class: replaces the kind above
        {QStringLiteral("Later"), kLayerKind, false},     // a later layer of the same scene
        {QStringLiteral("Later"), kValidableKind, false}, // a protocol it adopts
        {QStringLiteral("Gone"), std::nullopt, false},    // nothing: the name must merely exist
    };
    // The referrer comes first in the first scene, ahead of "Later" and of the second scene, so
    // its references cannot be resolved at the moment they are recorded.
    const auto model = item<ModelItem>("Model", "", {item<SceneItem>("Scene", "S1", {referrer, layer("Later")}), item<SceneItem>("Scene", "S2")});
    EXPECT_EQ(lines(validate(model)), lines((QStringList{
                                   QStringLiteral("Layer\"L\": Reference 'Nope' to nonexisting Scene in namespace Model"),
                                   QStringLiteral("Layer\"L\": Reference 'S2' to Layer in namespace Model"),
                                   // The walk is over: the namespace's path is not shortened against the referrer.
                                   QStringLiteral("Layer\"L\": Reference 'Gone' to nonexisting (null) in namespace Model.Scene\"S1\""),
                               })));

    KesValidator validator;
    validator.validateChild(model);
    // Called after the walk, this looks the name up at once in the given namespace.
    EXPECT_TRUE(validator.validateReference(QStringLiteral("S2"), model, kSceneKind));
    // Without a kind the answer is false even though the model holds "S2", so a false result alone
    // does not prove that the name is missing.
    EXPECT_FALSE(validator.validateReference(QStringLiteral("S2"), model, std::nullopt));
    const qsizetype before = validator.errorMessages().size();
    // A name that is not there returns false and adds exactly one message.
    EXPECT_FALSE(validator.validateReference(QStringLiteral("S9"), model, kSceneKind));
    EXPECT_EQ(validator.errorMessages().size(), before + 1);
    // An empty kind, made neither from a class nor from a protocol, is a programming error and
    // asserts; it is not the same as passing no kind.
    EXPECT_KES_ASSERTION(validator.validateReference(QStringLiteral("S2"), model, KesValidationKind{}), "Unexpected kind");
}

TEST(KesValidator, NamespacesByNameAndMisuse)
{
    KesValidator validator;
    const auto model = item<ModelItem>("Model", "", {item<SceneItem>("Scene", "S1")});
    // Goes through by hand the steps an item otherwise takes when walked: onto the stack, open the
    // namespace, validate the child. The model's own validation method does not run.
    validator.pushObjectOnStack(model, [&] {
        validator.defineNamespace([&] {
            // The scene must be walked first, because a namespace given by name is looked up
            // immediately and not at the end as references are.
            validator.validateChild(model->children[0]);
            // A string names an object of the current references namespace.
            bool ran = false;
            validator.usingNamespace(ns::String::string(QStringLiteral("S1")), [&] {
                ran = true;
                // Inside the call the scene is the namespace for references; after the calls
                // below, the model is again.
                EXPECT_EQ(validator.currentReferencesNamespace().get(), model->children[0].get());
            });
            EXPECT_TRUE(ran);
            // A missing name skips the function and records a message, so code inside may rely on
            // its namespace being there.
            validator.usingNamespace(ns::String::string(QStringLiteral("S9")), [&] { ADD_FAILURE() << "ran for a missing namespace"; });
            EXPECT_EQ(validator.currentReferencesNamespace().get(), model.get());
        });
        validator.registerName(QStringLiteral("Other"));
        // The second name is reported and the first one kept. The S9 message was recorded before
        // any name was registered, so its path reads plain Model and not Model"Other".
        validator.registerName(QStringLiteral("Again"));
        validator.require(true, QStringLiteral("never shown"));
        validator.validateChild(ns::num(2));
        // The function changes the namespace that the enclosing call set up, and the consistency
        // check catches it when the function returns.
        EXPECT_KES_ASSERTION(validator.usingNamespace(model, [&] { validator.setCurrentReferencesNamespace(nullptr); }), "Inconsistent namespacing.");
    });
    EXPECT_EQ(validator.errorMessages(), (QStringList{
                                             QStringLiteral("Model: Namespace S9 doesn\u2019t exists"),
                                             QStringLiteral("Model\"Other\": Multiple names: Again and Other"),
                                         }));
    // The identifier line is present but empty, since none was registered for the model.
    EXPECT_TRUE(validator.infoAboutObject(model.get()).startsWith(QStringLiteral("Model\"Other\":\n  name: Other\n  redovovID: \n  children:\n")));
}

TEST(KesValidator, APlainValueSharedByTwoHoldersKeepsItsFirstName)
{
    // Immutable values are shared: one number object may stand for two attributes.
    struct Holder final : KesObject, KesValidable {
        KesObjectPtr value = std::make_shared<Exempt>();
        QString className() const override { return QStringLiteral("Holder"); }
        void validateUsingValidator(KesValidator &validator) const override
        {
            validator.validateChild(value, QStringLiteral("width"));
            // Passes the same object a second time under another name. For a walked node, as in
            // the first validator test, this gives a "Multiple names" message; for an exempt value
            // it is accepted.
            validator.validateChild(value, QStringLiteral("height"));
        }
    };
    const auto holder = std::make_shared<Holder>();
    KesValidator validator;
    validator.validateChild(holder);
    EXPECT_TRUE(validator.isValid()) << lines(validator.errorMessages());
    EXPECT_EQ(validator.descriptionOfObject(holder->value.get()), QStringLiteral("Holder.Exempt\"width\""));
}

namespace {

// A node that, when walked, reports how the validator describes other objects
// from where it stands: shortened, then whole.
struct Reporter final : KesObject, KesValidable {
    // Plain pointers that own nothing: the objects must outlive the walk, which the local
    // variables of the test see to.
    mutable std::vector<const KesObject *> targets;
    QString className() const override { return QStringLiteral("Reporter"); }
    void validateUsingValidator(KesValidator &validator) const override
    {
        // Asks during the walk, while this node is on the stack, because shortening depends on
        // where the walk stands at that moment.
        for (const KesObject *target : targets)
            validator.failure(KesFormat("%@ | %@", validator.descriptionOfObject(target, true), validator.descriptionOfObject(target)));
    }
};

} // namespace

TEST(KesValidator, APathIsTheOneTheObjectWasLastPushedWith)
{
    // Shared is walked under A, then met again under B: Leaf keeps the path it
    // was walked with, Shared takes the later one.
    const auto leaf = node("Leaf");
    const auto shared = node("Shared", {leaf});
    const auto a = node("A", {shared});
    const auto reporter = std::make_shared<Reporter>();
    // The shared node comes before the reporter, so its path already leads through B when the
    // reporter asks for it.
    const auto b = node("B", {shared, reporter});
    const auto root = node("Root", {a, b});
    const auto stranger = std::make_shared<Stranger>();

    // The steps in common with Root.B.Reporter are dropped, so A loses Root. An object on the
    // current path keeps its last step, which is why the root still reads Root. The stranger is in
    // no tree and gives empty text in both forms.
    const struct {
        const KesObject *object;
        QString fromReporter; // shortened against Root.B.Reporter
        QString whole;
    } cases[] = {
        {root.get(), QStringLiteral("Root"), QStringLiteral("Root")},
        {a.get(), QStringLiteral("A\"child\""), QStringLiteral("Root.A\"child\"")},
        {leaf.get(), QStringLiteral("A\"child\".Shared\"child\".Leaf\"child\""), QStringLiteral("Root.A\"child\".Shared\"child\".Leaf\"child\"")},
        {shared.get(), QStringLiteral("Shared\"child\""), QStringLiteral("Root.B\"child\".Shared\"child\"")},
        {reporter.get(), QStringLiteral("Reporter\"child\""), QStringLiteral("Root.B\"child\".Reporter\"child\"")},
        {stranger.get(), QString(), QString()},
    };
    QStringList expected{QStringLiteral("Root.B\"child\".Shared\"child\": Multiple names: child and child")};
    for (const auto &c : cases) {
        // The targets are filled in before the walk and in the same order as the expected
        // messages, since the reporter goes through them one by one.
        reporter->targets.push_back(c.object);
        expected.append(KesFormat("Root.B\"child\".Reporter\"child\": %@ | %@", c.fromReporter, c.whole));
    }
    KesValidator validator;
    validator.validateChild(root);
    EXPECT_EQ(lines(validator.errorMessages()), lines(expected));
    // Once the walk is over nothing is shortened away.
    for (const auto &c : cases) {
        // The stack is empty by now, so asking for a shortened path gives the whole one.
        EXPECT_EQ(validator.descriptionOfObject(c.object, true), c.whole);
        EXPECT_EQ(validator.descriptionOfObject(c.object), c.whole);
    }

    // The children an object lists are those whose recorded path passes it.
    const auto childrenOf = [&](const KesObject *object) {
        // Cuts out the lines between the children and references headings. They are sorted below,
        // so the checks do not depend on the order of the listing.
        QStringList listed = validator.infoAboutObject(object).section(QStringLiteral("  children:\n"), 1).section(QStringLiteral("  references:"), 0, 0).split(
            QLatin1Char('\n'), Qt::SkipEmptyParts);
        listed.sort();
        return lines(listed);
    };
    // Leaf is absent although the shared node holds it: the shared node was not walked again under
    // B, so the path of Leaf still runs through A.
    EXPECT_EQ(childrenOf(b.get()), lines({QStringLiteral("    'child' as Reporter"), QStringLiteral("    'child' as Shared")}));
    // Shared itself has moved to B in the records, so A is left with Leaf alone, whose path passes
    // through it.
    EXPECT_EQ(childrenOf(a.get()), lines({QStringLiteral("    'child' as Leaf")}));
    EXPECT_EQ(childrenOf(shared.get()), lines({QStringLiteral("    'child' as Leaf")}));
}

TEST(KesValidator, TheInfoAboutAnObjectListsItsIdentifiers)
{
    const auto id = KesRedovovID::random();
    const auto scene = item<SceneItem>("Scene", "S", {layer("A")});
    scene->redovovID = id;
    KesValidator validator;
    validator.validateChild(scene);
    // Only the first three lines are compared; the children and references that follow are covered
    // by other tests.
    EXPECT_EQ(lines(validator.infoAboutObject(scene.get()).split(QLatin1Char('\n')).mid(0, 3)),
              lines({QStringLiteral("Scene\"S\":"), QStringLiteral("  name: S"), KesFormat("  redovovID: %@", id)}));
}

// A tree built in memory far deeper than any stored document is walked to
// 512 levels and reported there, without running the thread out of stack;
// a tree within the bound is walked whole.
TEST(KesValidator, ADeepTreeIsReportedWhereTheWalkStops)
{
    // The first depth lies just under the bound of 512 and the second far beyond it.
    for (const std::size_t depth : {std::size_t(500), std::size_t(20000)}) {
        SCOPED_TRACE(depth);
        // The vector owns the nodes as well as the links between them, so cutting the links at the
        // end leaves no node to be freed through its parent.
        std::vector<std::shared_ptr<Node>> chain{node("Top")};
        for (std::size_t i = 1; i < depth; ++i) {
            chain.push_back(node("Deeper"));
            chain[i - 1]->children = {chain[i]};
        }
        KesValidator validator;
        validator.validateChild(chain.front());
        if (depth <= 512) {
            EXPECT_TRUE(validator.isValid()) << validator.errorMessages().join(u'\n').toStdString();
            EXPECT_EQ(chain.back()->walks, 1);
        } else {
            // The whole part below the bound is covered by a single message, not one for each node
            // left out.
            ASSERT_EQ(validator.errorMessages().size(), 1);
            EXPECT_TRUE(validator.errorMessages().front().endsWith(QStringLiteral("The tree nests deeper than 512 levels at Deeper; what lies below is not validated.")));
            // Index 511 is the 512th level, the last to be walked; index 512 is the first that is
            // not.
            EXPECT_EQ(chain[511]->walks, 1);
            EXPECT_EQ(chain[512]->walks, 0);
        }
        // Unlinked from the top, so that no destructor recurses down the chain.
        for (const std::shared_ptr<Node> &n : chain) n->children.clear();
    }
}
