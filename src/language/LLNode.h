#pragma once
// An immutable node of an expression's syntax tree: a tag, an optional
// value, ordered subnodes, the range of text the node itself stands for and
// an opaque source object. A changed tree is a new tree sharing the
// unchanged subtrees.

#include "foundation/KesCoding.h"
#include "language/LLToken.h"

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class LLNode;
class LLContext;
using LLNodePtr = std::shared_ptr<const LLNode>;
using LLNodeArray = std::vector<LLNodePtr>;

enum LLTag : long {
    LLTagVariable = 0,
    LLTagFunctionCall = 2,
    LLTagConditional = 3,
    LLTagFunctionName = 4,
    LLTagNumber = 10,
    LLTagString = 11,
    LLTagTrue = 20,
    LLTagFalse = 21,
    LLTagPi = 22,
    LLTagAdd = 30,
    LLTagSubtract = 31,
    LLTagMultiply = 32,
    LLTagDivide = 33,
    LLTagModulo = 34,
    LLTagNegate = 35,
    LLTagEqual = 50,
    LLTagNotEqual = 51,
    LLTagLess = 52,
    LLTagLessOrEqual = 53,
    LLTagGreater = 54,
    LLTagGreaterOrEqual = 55,
    LLTagAnd = 60,
    LLTagOr = 61,
    LLTagNot = 62,
    LLTagPropertyAccess = 70,
};

// The static type of an expression.
enum LLType : long {
    LLTypeUnknown = 0,
    LLTypeError = 1,
    LLTypeNumber = 2,
    LLTypeString = 3,
    LLTypeBoolean = 4,
    LLTypeColor = 5,
    LLTypeGradient = 6,
    LLTypeShadow = 7,
    LLTypeImage = 8,
    LLTypePoint = 9,
    LLTypeRectangle = 10,
    LLTypeSize = 11,
    LLTypeLayer = 12,
    LLTypeScene = 13,
};

class LLNode final : public KesObject, public KesCodable {
public:
    LLNode(long tag, KesObjectPtr value, LLNodeArray subnodes, LLRange position, KesObjectPtr source);
    ~LLNode() override;
    static LLNodePtr nodeWithTag(long tag, KesObjectPtr value, LLNodeArray subnodes, LLRange position, KesObjectPtr source);
    // TRUE at location 0, length 0, without value or source.
    static LLNodePtr yes();
    // Decimal style, at most the given fraction digits, "." and no grouping.
    static QString stringFromFloat(double value, unsigned maxFractionDigits);

    long nodeTag() const { return m_tag; }
    const KesObjectPtr &value() const { return m_value; }
    // The text of the value as a name (its description): made once for the
    // nodes that stand for names (variables, function names, property
    // accesses), which evaluation looks up at every run.
    QString nameText() const;
    const LLNodeArray &subnodes() const { return m_subnodes; }
    LLRange position() const { return m_position; }
    const KesObjectPtr &source() const { return m_source; }
    // 1 for a leaf, one more than the highest subnode otherwise; the parser
    // bounds it so that every walk over a tree has a bounded depth.
    std::size_t height() const { return m_height; }

    QString className() const override { return QStringLiteral("LLNode"); }
    // Keyed coding: "nodeTag", "value", "subnodes", "positionLocation",
    // "positionLength", "source"; nodes have no defaults and no identity of
    // their own, so every key is written and a tree is stored inline.
    void encodeWithCoder(KesCoder &coder) const override;
    // nullptr, after decoder.fail(…), when the stored form is damaged.
    static LLNodePtr initWithCoder(KesDecoder &decoder);

    // Prefix notation: "(+ 1 2)", "( max 1 2)", "(TRUE)", "(.x a)".
    QString description() const override;

    // Structural equality: tags, values and subnodes; positions and sources are ignored.
    bool isEquivalentTo(const LLNode *other) const;
    // The receiver itself when the array holds the very same subnodes.
    LLNodePtr nodeByReplacingSubnodes(LLNodeArray subnodes) const;
    using Mapping = std::function<LLNodePtr(const LLNodePtr &)>;
    using Prune = std::function<bool(const LLNodePtr &)>;
    // Replaces every subtree not pruned by the mapping of its own rebuilt form;
    // the receiver itself is never mapped.
    LLNodePtr replacingObjectsByTransitiveMapping(const Mapping &mapping, const Prune &prune) const;
    // The names of the variables and functions used in the tree, in order of first use.
    std::vector<QString> allVariablesAndFunctions() const;
    // The range covering the node and every node below it.
    LLRange positionWithSubnodes() const;

    // Structure and type checks: the first error, or nothing when the tree passes.
    std::optional<LLError> checkStructureInContext(const LLContext &context) const;
    std::optional<LLError> checkTypesInContext(const LLContext &context) const;
    LLType typeInContext(const LLContext &context) const;
    // Only for a function call: the signature of the called function (0, 0 and
    // nothing when the function is unknown).
    void getReturnType(LLType *returnType, std::size_t *arity, std::optional<std::vector<LLType>> *argumentTypes,
                       const LLContext &context) const;

    // The value of a checked tree (nullptr when it has none).
    KesObjectPtr evaluateInContext(const LLContext &context) const;
    bool dependsOnObjectWithName(const QString &name) const;

    // What a check resolved for evaluating this tree in one context.
    struct Program;

private:
    void collectNames(std::vector<QString> &names) const;
    // The evaluation itself, node by node.
    KesObjectPtr evaluateNode(const LLContext &context) const;
    std::optional<LLError> checkTypesOfNode(const LLContext &context) const;

    long m_tag;
    KesObjectPtr m_value;
    LLNodeArray m_subnodes;
    LLRange m_position;
    KesObjectPtr m_source;
    std::size_t m_height;
    QString m_name; // the value's text, for the tags that stand for names
    // Made by the first type check of the tree that passes, for the context it
    // checked in, and kept for the life of the tree.
    mutable std::atomic<const Program *> m_program{nullptr};
};

// Registers the language's codable classes (and those it builds on). Idempotent.
void KesRegisterLanguageClasses();
