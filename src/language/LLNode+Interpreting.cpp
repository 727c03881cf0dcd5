// The structure and type checks, static types and evaluation of syntax trees.

#include "language/KesLanguageFunction.h"
#include "language/LLContext.h"
#include "language/LLNode.h"
#include "language/LLValues.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

namespace {

LLError errorAt(const LLNode &node, QString message)
{
    return LLError::errorAtPosition(node.positionWithSubnodes(), node.source(), std::move(message));
}

QString numberMessage(long type)
{
    return KesFormat("This expression should be a Number, but it is %@", LLTypeNameWithArticle(type));
}
QString booleanMessage(long type)
{
    return KesFormat("This expression should be a Boolean (logical value), but it is %@", LLTypeNameWithArticle(type));
}

KesObjectPtr integerBool(bool v) { return ns::Number::numberWithInteger(v ? 1 : 0); }

} // namespace

// A number-typed tree as plain doubles: a stack program whose steps push the
// double of each subtree in turn (what LLDoubleValue of its value would give)
// and apply the operations to them, so only the result is boxed. Calls are
// resolved to their function records and the static types of additions are
// fixed when the tree is checked; number variables and variables' properties
// the context holds in place are read from their slots; subtrees of other
// types are evaluated node by node.
//
// An operation reads an operand that is a constant or a slot in place,
// through a pointer, instead of from the stack, and the loop keeps the top of
// the stack in a register: `a.width * b.height + c.x` is two steps. Each
// step jumps straight to the next one's code, so no step pays for a switch
// or a call of its own.
struct LLNode::Program {
    // The operations of the program, each as it reads its operands: "S" from
    // the stack (the right one from its top), "P" in place. Each is listed
    // with what it does to the depth of the stack: +1 when it pushes the top
    // below and holds a new top, -1 when it takes the top below away (both
    // operands from the stack), 0 when it replaces the top. The list makes
    // the ops, their code addresses and the depth the program is sized by.
#define LL_PROGRAM_MATH(X) X(Add) X(Subtract) X(Multiply) X(Divide) X(Modulo) X(Binary)
#define LL_PROGRAM_MATH_FORMS(X, M) X(M##SS, -1) X(M##SP, 0) X(M##PS, 0) X(M##PP, +1)
#define LL_PROGRAM_OPS(X)                                                                                              \
    X(Push, +1) /* a value read in place */                                                                            \
    X(Node, +1) /* a subtree evaluated node by node */                                                                 \
    X(NegateS, 0) X(NegateP, +1) X(UnaryS, 0) X(UnaryP, +1)                                                            \
    LL_PROGRAM_MATH_FORMS(X, Add) LL_PROGRAM_MATH_FORMS(X, Subtract) LL_PROGRAM_MATH_FORMS(X, Multiply)               \
    LL_PROGRAM_MATH_FORMS(X, Divide) LL_PROGRAM_MATH_FORMS(X, Modulo) LL_PROGRAM_MATH_FORMS(X, Binary)                \
    X(Return, 0)
#define LL_PROGRAM_OP(name, effect) name,
    enum class Op : std::uint8_t { LL_PROGRAM_OPS(LL_PROGRAM_OP) };
#undef LL_PROGRAM_OP
#define LL_PROGRAM_OP(name, effect) effect,
    static constexpr std::int8_t depthChange[] = {LL_PROGRAM_OPS(LL_PROGRAM_OP)};
#undef LL_PROGRAM_OP
#define LL_PROGRAM_MATH_NAME(M) M,
    enum class Math : std::uint8_t { LL_PROGRAM_MATH(LL_PROGRAM_MATH_NAME) Negate, Unary };
#undef LL_PROGRAM_MATH_NAME
    // The four forms of a mathematical operation lie in the order of Math,
    // as compileBinary counts them.
    static constexpr Op mathOp(Math math, bool leftInPlace, bool rightInPlace)
    {
        return static_cast<Op>(static_cast<std::uint8_t>(Op::AddSS) + 4 * static_cast<std::uint8_t>(math) + (leftInPlace ? 2 : 0)
                               + (rightInPlace ? 1 : 0));
    }
    // Where an operand is: on the stack (computed by the steps before), or in
    // place, a constant of the program or a slot of the context.
    struct Operand {
        enum Where : std::uint8_t { Stack, Constant, Slot } where = Stack;
        double constant = 0;
        std::uint32_t slot = 0; // an index in slotNodes
        bool inPlace() const { return where != Stack; }
    };
    // A step as compiled, with the operands it reads in place.
    struct Code {
        Op op = Op::Push;
        Operand left{}, right{};
        KesLanguageFunction::Unary unary = nullptr;
        KesLanguageFunction::Binary binary = nullptr;
        const LLNode *node = nullptr;
    };
    // A step as run: the addresses of the operands it reads in place (a
    // slot's is set again when the tree binds its slots again).
    struct Step {
        const void *code = nullptr; // the address of its op's code in interpret()
        std::atomic<const double *> left{nullptr}, right{nullptr};
        union {
            KesLanguageFunction::Unary unary;
            KesLanguageFunction::Binary binary;
            const LLNode *node = nullptr;
        };
    };

    const LLContext *context = nullptr;
    std::weak_ptr<const KesObject> sharedContext;
    bool contextWasShared = false;
    // The nodes read from slots (a variable, or a property of a variable);
    // once the generation moves on they are asked for again, and while any
    // of them has none the tree goes node by node.
    std::vector<const LLNode *> slotNodes;
    mutable std::atomic<std::uint64_t> boundGeneration{0};
    mutable std::atomic<bool> bound{true};
    mutable std::mutex binding;
    std::vector<Code> code;
    std::unique_ptr<Step[]> steps; // code's steps, then Return
    std::unique_ptr<double[]> constants;
    std::size_t stackSize = 0; // the most doubles below the top at any step
    std::vector<KesObjectPtr> functions; // the resolved records, kept alive

    // nullptr when the root is no number operation of its own.
    static const Program *make(const LLNode &root, const LLContext &context);

    bool isFor(const LLContext &c) const
    {
        if (&c != context || (contextWasShared && sharedContext.expired())) return false;
        if (slotNodes.empty()) return true;
        const std::uint64_t generation = c.variablesGeneration();
        if (generation != boundGeneration.load(std::memory_order_acquire)) bind(c, generation);
        return bound.load(std::memory_order_acquire);
    }
    double run(const LLContext &c) const { return interpret(steps.get(), stackSize, &c); }
    // Runs the steps; given no context, answers nothing but the addresses
    // of each op's code, in the order of Op.
    static double interpret(const Step *steps, std::size_t stackSize, const LLContext *c, const void *const **codeOfOps = nullptr);

    // The mathematics of an operation on doubles, as run() computes it; an
    // operation on constants alone is folded into the constant this gives,
    // which is therefore the very same double.
    static double apply(Math math, const Code &step, double a, double b)
    {
        switch (math) {
        case Math::Add: return a + b;
        case Math::Subtract: return a - b;
        case Math::Multiply: return a * b;
        case Math::Divide: return a / b;
        case Math::Modulo: return std::fmod(a, b);
        case Math::Binary: return step.binary(a, b);
        case Math::Negate: return -a;
        case Math::Unary: return step.unary(a);
        }
        return 0;
    }

private:
    // The slot the context holds for a variable or a variable's property.
    static const double *slotFor(const LLNode &node, const LLContext &context);
    void bind(const LLContext &c, std::uint64_t generation) const;
    void setSlots(const std::vector<const double *> &found) const;
    // Compiles a subtree as an operand: in place when it is a constant (or
    // folds into one) or has a slot, else its steps leave it on the stack.
    Operand compileOperand(const LLNode *node);
    // Compiles a number operation of the program; false, having compiled
    // nothing, for any other node.
    bool compileOperation(const LLNode &node, Operand &result);
    Operand compileUnary(Math math, const LLNode *operand, Code step);
    Operand compileBinary(Math math, const LLNode *left, const LLNode *right, Code step);
    void finish();
    // The function record a call resolves to when its mathematics can run on doubles.
    const KesLanguageFunction *numberFunction(const LLNode &call, std::size_t arity);
    // Whether the static type of the node is fixed by the tree and resolved calls alone.
    bool typeIsResolved(const LLNode *node) const;
};

#define LL_PROGRAM_MATH_CHECK(M)                                                                                       \
    static_assert(LLNode::Program::mathOp(LLNode::Program::Math::M, false, false) == LLNode::Program::Op::M##SS            \
                  && LLNode::Program::mathOp(LLNode::Program::Math::M, false, true) == LLNode::Program::Op::M##SP          \
                  && LLNode::Program::mathOp(LLNode::Program::Math::M, true, false) == LLNode::Program::Op::M##PS          \
                  && LLNode::Program::mathOp(LLNode::Program::Math::M, true, true) == LLNode::Program::Op::M##PP);
LL_PROGRAM_MATH(LL_PROGRAM_MATH_CHECK)
#undef LL_PROGRAM_MATH_CHECK

const LLNode::Program *LLNode::Program::make(const LLNode &root, const LLContext &context)
{
    auto program = std::make_unique<Program>();
    program->context = &context;
    program->sharedContext = context.weak_from_this();
    program->contextWasShared = !program->sharedContext.expired();
    program->boundGeneration.store(context.variablesGeneration(), std::memory_order_relaxed);
    Operand result;
    // A property alone is a program of its slot: the context boxes such a
    // number as a double, as the program's result is.
    if (root.m_tag == LLTagPropertyAccess && slotFor(root, context)) result = program->compileOperand(&root);
    else if (!program->compileOperation(root, result)) return nullptr;
    if (result.inPlace()) {
        Code push;
        push.left = result;
        program->code.push_back(push);
    }
    program->finish();
    return program.release();
}

void LLNode::Program::finish()
{
    std::size_t constantCount = 0;
    for (const Code &c : code) constantCount += (c.left.where == Operand::Constant) + (c.right.where == Operand::Constant);
    constants = std::make_unique<double[]>(constantCount);
    steps = std::make_unique<Step[]>(code.size() + 1);
    std::size_t nextConstant = 0;
    std::ptrdiff_t depth = 0;
    const void *const *codeOfOps = nullptr;
    interpret(nullptr, 0, nullptr, &codeOfOps);
    const auto place = [&](const Operand &operand) -> const double * {
        if (operand.where != Operand::Constant) return nullptr; // a slot is set below
        constants[nextConstant] = operand.constant;
        return &constants[nextConstant++];
    };
    for (std::size_t i = 0; i < code.size(); ++i) {
        const Code &c = code[i];
        Step &step = steps[i];
        step.code = codeOfOps[static_cast<std::uint8_t>(c.op)];
        step.left.store(place(c.left), std::memory_order_relaxed);
        step.right.store(place(c.right), std::memory_order_relaxed);
        // A step calls a function or evaluates a node, never both.
        if (c.unary) step.unary = c.unary;
        else if (c.binary) step.binary = c.binary;
        else step.node = c.node;
        depth += depthChange[static_cast<std::uint8_t>(c.op)];
        if (depth > 0) stackSize = std::max(stackSize, static_cast<std::size_t>(depth));
    }
    // Every operand a step left on the stack was taken by a later one: the
    // result is the top, and below it the one double the first push moved.
    KES_ASSERT(code.empty() || depth == 1, "A program leaves its result alone on the stack.");
    steps[code.size()].code = codeOfOps[static_cast<std::uint8_t>(Op::Return)];
    std::vector<const double *> found(slotNodes.size());
    for (std::size_t i = 0; i < slotNodes.size(); ++i) found[i] = slotFor(*slotNodes[i], *context);
    setSlots(found);
}

const double *LLNode::Program::slotFor(const LLNode &node, const LLContext &context)
{
    if (node.m_tag == LLTagVariable) return context.numberSlotForVariable(node.m_name);
    if (node.m_tag != LLTagPropertyAccess || node.m_subnodes.empty() || !node.m_subnodes[0]) return nullptr;
    const LLNode &base = *node.m_subnodes[0];
    return base.m_tag == LLTagVariable ? context.numberSlotForPropertyOfVariable(node.m_name, base.m_name) : nullptr;
}

void LLNode::Program::setSlots(const std::vector<const double *> &found) const
{
    bool all = true;
    for (const double *slot : found) all = all && slot;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i].left.where == Operand::Slot) steps[i].left.store(found[code[i].left.slot], std::memory_order_relaxed);
        if (code[i].right.where == Operand::Slot) steps[i].right.store(found[code[i].right.slot], std::memory_order_relaxed);
    }
    bound.store(all, std::memory_order_release);
}

void LLNode::Program::bind(const LLContext &c, std::uint64_t generation) const
{
    std::lock_guard lock(binding);
    if (boundGeneration.load(std::memory_order_acquire) == generation) return;
    std::vector<const double *> found(slotNodes.size());
    for (std::size_t i = 0; i < slotNodes.size(); ++i) found[i] = slotFor(*slotNodes[i], c);
    setSlots(found);
    boundGeneration.store(generation, std::memory_order_release);
}

const KesLanguageFunction *LLNode::Program::numberFunction(const LLNode &call, std::size_t arity)
{
    if (call.m_subnodes.size() != arity + 1 || !call.m_subnodes[0]) return nullptr;
    const KesObjectPtr record = context->functionRecordForIdentifier(call.m_subnodes[0]->nameText());
    const auto *function = dynamic_cast<const KesLanguageFunction *>(record.get());
    if (!function || function->returnType() != LLTypeNumber) return nullptr;
    if (arity == 1 ? !function->unaryFunction() : !function->binaryFunction()) return nullptr;
    functions.push_back(record);
    return function;
}

bool LLNode::Program::typeIsResolved(const LLNode *node) const
{
    while (node) {
        auto sub = [node](std::size_t i) { return i < node->m_subnodes.size() ? node->m_subnodes[i].get() : nullptr; };
        switch (node->m_tag) {
        case LLTagConditional: node = sub(1); break;
        case LLTagAdd: node = sub(0); break;
        case LLTagVariable:
        case LLTagPropertyAccess: return slotFor(*node, *context) != nullptr; // a slot holds a number; else what a name stands for may change
        case LLTagFunctionCall: return sub(0) && context->functionRecordForIdentifier(sub(0)->nameText()) != nullptr;
        default: return true;
        }
    }
    return true;
}

LLNode::Program::Operand LLNode::Program::compileUnary(Math math, const LLNode *operand, Code step)
{
    const Operand a = compileOperand(operand);
    if (a.where == Operand::Constant) return {Operand::Constant, apply(math, step, a.constant, 0)};
    const bool negate = math == Math::Negate;
    step.op = a.inPlace() ? (negate ? Op::NegateP : Op::UnaryP) : (negate ? Op::NegateS : Op::UnaryS);
    step.left = a;
    code.push_back(step);
    return {};
}

LLNode::Program::Operand LLNode::Program::compileBinary(Math math, const LLNode *left, const LLNode *right, Code step)
{
    // The left operand's steps run before the right one's; an operand in
    // place has none, and its read has no effect, so reading it last is the same.
    const Operand a = compileOperand(left);
    const Operand b = compileOperand(right);
    if (a.where == Operand::Constant && b.where == Operand::Constant)
        return {Operand::Constant, apply(math, step, a.constant, b.constant)};
    step.op = mathOp(math, a.inPlace(), b.inPlace());
    step.left = a;
    step.right = b;
    code.push_back(step);
    return {};
}

bool LLNode::Program::compileOperation(const LLNode &node, Operand &result)
{
    auto sub = [&node](std::size_t i) -> const LLNode * { return i < node.m_subnodes.size() ? node.m_subnodes[i].get() : nullptr; };
    switch (node.m_tag) {
    case LLTagPi: result = {Operand::Constant, 3.141592653589793}; return true;
    case LLTagAdd: {
        const LLNode *left = sub(0);
        if (!left || !typeIsResolved(left) || left->typeInContext(*context) != LLTypeNumber) return false;
        result = compileBinary(Math::Add, left, sub(1), {});
        return true;
    }
    case LLTagSubtract: result = compileBinary(Math::Subtract, sub(0), sub(1), {}); return true;
    case LLTagMultiply: result = compileBinary(Math::Multiply, sub(0), sub(1), {}); return true;
    case LLTagDivide: result = compileBinary(Math::Divide, sub(0), sub(1), {}); return true;
    case LLTagModulo: result = compileBinary(Math::Modulo, sub(0), sub(1), {}); return true;
    case LLTagNegate: result = compileUnary(Math::Negate, sub(0), {}); return true;
    case LLTagFunctionCall: {
        if (const KesLanguageFunction *f = numberFunction(node, 1)) {
            Code step{};
            step.unary = f->unaryFunction();
            result = compileUnary(Math::Unary, sub(1), step);
            return true;
        }
        if (const KesLanguageFunction *f = numberFunction(node, 2)) {
            Code step{};
            step.binary = f->binaryFunction();
            result = compileBinary(Math::Binary, sub(1), sub(2), step);
            return true;
        }
        return false;
    }
    default: return false;
    }
}

LLNode::Program::Operand LLNode::Program::compileOperand(const LLNode *node)
{
    if (!node) return {Operand::Constant, 0};
    if (node->m_tag == LLTagNumber) return {Operand::Constant, LLDoubleValue(node->m_value.get())};
    if ((node->m_tag == LLTagVariable || node->m_tag == LLTagPropertyAccess) && slotFor(*node, *context)) {
        Operand slot{Operand::Slot};
        slot.slot = static_cast<std::uint32_t>(slotNodes.size());
        slotNodes.push_back(node);
        return slot;
    }
    Operand result;
    if (compileOperation(*node, result)) return result;
    Code step;
    step.op = Op::Node;
    step.node = node;
    code.push_back(step);
    return {};
}

double LLNode::Program::interpret(const Step *step, std::size_t stackSize, const LLContext *c, const void *const **codeOfOps)
{
    // In the order of Op.
#define LL_PROGRAM_LABEL(name, effect) &&name,
    static const void *const labels[] = {LL_PROGRAM_OPS(LL_PROGRAM_LABEL)};
#undef LL_PROGRAM_LABEL
    static_assert(std::size(labels) == static_cast<std::size_t>(Op::Return) + 1);
    if (codeOfOps) {
        *codeOfOps = labels;
        return 0;
    }
    double local[64];
    std::unique_ptr<double[]> large;
    double *stack = local;
    if (stackSize > std::size(local)) {
        large = std::make_unique<double[]>(stackSize);
        stack = large.get();
    }
    double top = 0; // the top of the stack; stack[0, sp) is what is below it
    std::size_t sp = 0;
#define LL_NEXT goto *(++step)->code
#define LL_PUSH(value)                                                                                                 \
    do {                                                                                                               \
        const double pushed = (value);                                                                                 \
        stack[sp++] = top;                                                                                             \
        top = pushed;                                                                                                  \
        LL_NEXT;                                                                                                       \
    } while (0)
#define LL_LEFT (*step->left.load(std::memory_order_relaxed))
#define LL_RIGHT (*step->right.load(std::memory_order_relaxed))
#define LL_MATH_CODE(M, EXPRESSION)                                                                                    \
    M##SS : {                                                                                                          \
        const double a = stack[--sp], b = top;                                                                         \
        top = (EXPRESSION);                                                                                            \
        LL_NEXT;                                                                                                       \
    }                                                                                                                  \
    M##SP : {                                                                                                          \
        const double a = top, b = LL_RIGHT;                                                                            \
        top = (EXPRESSION);                                                                                            \
        LL_NEXT;                                                                                                       \
    }                                                                                                                  \
    M##PS : {                                                                                                          \
        const double a = LL_LEFT, b = top;                                                                             \
        top = (EXPRESSION);                                                                                            \
        LL_NEXT;                                                                                                       \
    }                                                                                                                  \
    M##PP : {                                                                                                          \
        const double a = LL_LEFT, b = LL_RIGHT;                                                                        \
        LL_PUSH(EXPRESSION);                                                                                           \
    }
    goto *step->code;
Push:
    LL_PUSH(LL_LEFT);
Node:
    LL_PUSH(LLDoubleValue(step->node->evaluateNode(*c).get()));
NegateS:
    top = -top;
    LL_NEXT;
NegateP:
    LL_PUSH(-LL_LEFT);
UnaryS:
    top = step->unary(top);
    LL_NEXT;
UnaryP:
    LL_PUSH(step->unary(LL_LEFT));
    // The same mathematics as apply().
    LL_MATH_CODE(Add, a + b)
    LL_MATH_CODE(Subtract, a - b)
    LL_MATH_CODE(Multiply, a * b)
    LL_MATH_CODE(Divide, a / b)
    LL_MATH_CODE(Modulo, std::fmod(a, b))
    LL_MATH_CODE(Binary, step->binary(a, b))
Return:
    return top;
#undef LL_MATH_CODE
#undef LL_RIGHT
#undef LL_LEFT
#undef LL_PUSH
#undef LL_NEXT
}
#undef LL_PROGRAM_OPS
#undef LL_PROGRAM_MATH_FORMS
#undef LL_PROGRAM_MATH

LLNode::~LLNode() { delete m_program.load(std::memory_order_acquire); }

void LLNode::getReturnType(LLType *returnType, std::size_t *arity, std::optional<std::vector<LLType>> *argumentTypes,
                           const LLContext &context) const
{
    KES_ASSERT(this->nodeTag() == LLTagFunctionCall, "This node is not a function call.");
    const QString identifier = m_subnodes.empty() || !m_subnodes[0] ? QString() : m_subnodes[0]->nameText();
    std::optional<std::vector<LLType>> types = context.argumentTypesForFunction(identifier);
    if (returnType) *returnType = context.typeForFunction(identifier);
    if (arity) *arity = types ? types->size() : 0;
    if (argumentTypes) *argumentTypes = std::move(types);
}

LLType LLNode::typeInContext(const LLContext &context) const
{
    // The type follows one path down (the true branch, the left operand, the
    // base of an access), so it is found by a loop rather than recursion.
    const LLNode *node = this;
    std::vector<const LLNode *> accesses; // outermost first
    while (node) {
        const long tag = node->m_tag;
        auto sub = [node](std::size_t i) { return i < node->m_subnodes.size() ? node->m_subnodes[i].get() : nullptr; };
        if (tag == LLTagConditional) node = sub(1);
        else if (tag == LLTagAdd) node = sub(0);
        else if (tag == LLTagPropertyAccess) { accesses.push_back(node); node = sub(0); }
        else break;
    }
    LLType type = LLTypeUnknown;
    if (node) {
        switch (node->m_tag) {
        case LLTagVariable: type = context.typeForVariable(node->nameText()); break;
        case LLTagFunctionCall: node->getReturnType(&type, nullptr, nullptr, context); break;
        case LLTagFunctionName: type = LLTypeUnknown; break;
        case LLTagString: type = LLTypeString; break;
        case LLTagTrue:
        case LLTagFalse:
        case LLTagEqual:
        case LLTagNotEqual:
        case LLTagLess:
        case LLTagLessOrEqual:
        case LLTagGreater:
        case LLTagGreaterOrEqual:
        case LLTagAnd:
        case LLTagOr:
        case LLTagNot: type = LLTypeBoolean; break;
        default: type = LLTypeNumber; break;
        }
    }
    for (auto it = accesses.rbegin(); it != accesses.rend(); ++it) type = context.typeOfProperty((*it)->nameText(), type);
    return type;
}

std::optional<LLError> LLNode::checkStructureInContext(const LLContext &context) const
{
    if (m_tag == LLTagFunctionCall) {
        LLType returnType = LLTypeUnknown;
        std::size_t arity = 0;
        getReturnType(&returnType, &arity, nullptr, context);
        const QString identifier = m_subnodes.empty() || !m_subnodes[0] ? QString() : m_subnodes[0]->nameText();
        const QString suggestion = context.closestAvailableFunctionIdentifierForIdentifier(identifier);
        if (returnType != LLTypeUnknown) {
            if (m_subnodes.size() != arity + 1)
                return LLError(m_position, m_source,
                               KesFormat("Function %@ should have %ld arguments, but has %ld", identifier,
                                         static_cast<long>(arity), static_cast<long>(m_subnodes.size()) - 1));
        } else if (!suggestion.isNull()) {
            return LLError(m_position, m_source, KesFormat("Unknown function '%@', did you mean '%@'?", identifier, suggestion));
        } else {
            return LLError(m_position, m_source, KesFormat("Unknown function '%@'", identifier));
        }
    }
    for (const LLNodePtr &subnode : m_subnodes) {
        if (!subnode) continue;
        if (std::optional<LLError> error = subnode->checkStructureInContext(context)) return error;
    }
    return std::nullopt;
}

std::optional<LLError> LLNode::checkTypesInContext(const LLContext &context) const
{
    std::optional<LLError> error = checkTypesOfNode(context);
    if (!error && !m_program.load(std::memory_order_acquire)) {
        if (const Program *program = Program::make(*this, context)) {
            const Program *none = nullptr;
            if (!m_program.compare_exchange_strong(none, program, std::memory_order_acq_rel)) delete program;
        }
    }
    return error;
}

std::optional<LLError> LLNode::checkTypesOfNode(const LLContext &context) const
{
    for (const LLNodePtr &subnode : m_subnodes) {
        if (!subnode) continue;
        if (std::optional<LLError> error = subnode->checkTypesOfNode(context)) return error;
    }
    auto sub = [this](std::size_t i) -> const LLNode * { return i < m_subnodes.size() ? m_subnodes[i].get() : nullptr; };
    auto typeOf = [&](std::size_t i) { const LLNode *n = sub(i); return n ? n->typeInContext(context) : LLTypeUnknown; };
    // A malformed tree (built by hand) with missing operands passes here and
    // evaluates to nothing.
    auto hasOperands = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (!sub(i)) return false;
        return true;
    };
    // Each of the first count operands must be of the expected type.
    auto operandsOfType = [&](std::size_t count, LLType expected, QString (*message)(long)) -> std::optional<LLError> {
        if (!hasOperands(count)) return std::nullopt;
        for (std::size_t i = 0; i < count; ++i) {
            const LLType type = typeOf(i);
            if (type != expected) return errorAt(*sub(i), message(type));
        }
        return std::nullopt;
    };

    switch (m_tag) {
    case LLTagVariable: {
        const QString name = nameText();
        if (context.hasFunction(name))
            return errorAt(*this, KesFormat("'%@' is a function, you cannot use it as a variable", name));
        if (context.hasVariable(name)) return std::nullopt;
        const QString suggestion = context.closestAvailableVariableIdentifierForIdentifier(name);
        if (!suggestion.isNull())
            return errorAt(*this, KesFormat("Unknown variable '%@', did you mean '%@'?", name, suggestion));
        return errorAt(*this, KesFormat("Unknown variable '%@'", name));
    }
    case LLTagFunctionCall: {
        std::optional<std::vector<LLType>> argumentTypes;
        getReturnType(nullptr, nullptr, &argumentTypes, context);
        if (!argumentTypes) return std::nullopt;
        for (std::size_t i = 0; i < argumentTypes->size() && i + 1 < m_subnodes.size(); ++i) {
            const LLNode *argument = sub(i + 1);
            if (!argument) continue;
            const LLType actual = argument->typeInContext(context);
            const LLType expected = (*argumentTypes)[i];
            if (expected != actual)
                return errorAt(*argument, KesFormat("This function argument should be %@, but it is %@",
                                                    LLTypeNameWithArticle(expected), LLTypeNameWithArticle(actual)));
        }
        return std::nullopt;
    }
    case LLTagConditional: {
        if (!hasOperands(3)) return std::nullopt;
        const LLType condition = typeOf(0);
        if (condition != LLTypeBoolean) return errorAt(*sub(0), booleanMessage(condition));
        const LLType whenTrue = typeOf(1), whenFalse = typeOf(2);
        if (whenTrue != whenFalse)
            return errorAt(*this, KesFormat("The true option is %@, the false option is %@. Both options must be of the same type.",
                                            LLTypeNameWithArticle(whenTrue), LLTypeNameWithArticle(whenFalse)));
        return std::nullopt;
    }
    case LLTagAdd: {
        if (!hasOperands(2)) return std::nullopt;
        const LLType left = typeOf(0), right = typeOf(1);
        if (left != LLTypeNumber && left != LLTypeString)
            return errorAt(*sub(0), KesFormat("This expression should be a Number or String, but it is %@",
                                              LLTypeNameWithArticle(left)));
        if (left == LLTypeNumber) {
            if (right != LLTypeNumber) return errorAt(*sub(1), numberMessage(right));
            return std::nullopt;
        }
        if (right == LLTypeNumber)
            return errorAt(*sub(1), KesFormat("Use the stringFromNumber() function to convert this %@ to a String",
                                              LLTypeName(right)));
        if (right == LLTypeString) return std::nullopt;
        return errorAt(*sub(1), KesFormat("This expression should be a String or a Number, but it is %@",
                                          LLTypeNameWithArticle(right)));
    }
    case LLTagSubtract:
    case LLTagMultiply:
    case LLTagDivide:
    case LLTagModulo:
    case LLTagLess:
    case LLTagLessOrEqual:
    case LLTagGreater:
    case LLTagGreaterOrEqual: return operandsOfType(2, LLTypeNumber, numberMessage);
    case LLTagNegate: return operandsOfType(1, LLTypeNumber, numberMessage);
    case LLTagEqual:
    case LLTagNotEqual: {
        if (!hasOperands(2)) return std::nullopt;
        const LLType left = typeOf(0), right = typeOf(1);
        if (left != right)
            return errorAt(*this, KesFormat("Left expression is %@, right expression is %@. Cannot compare expressions of different types",
                                            LLTypeNameWithArticle(left), LLTypeNameWithArticle(right)));
        return std::nullopt;
    }
    case LLTagAnd:
    case LLTagOr: return operandsOfType(2, LLTypeBoolean, booleanMessage);
    case LLTagNot: return operandsOfType(1, LLTypeBoolean, booleanMessage);
    case LLTagPropertyAccess: {
        if (!hasOperands(1)) return std::nullopt;
        const QString name = nameText();
        if (!context.hasProperty(name, typeOf(0)))
            return errorAt(*sub(0), KesFormat("This value doesn't have '%@' property.", name));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}


KesObjectPtr LLNode::evaluateInContext(const LLContext &context) const
{
    const Program *program = m_program.load(std::memory_order_acquire);
    // The result is read and let go of by most callers: it is made in the
    // memory of the last one when nothing keeps that any more.
    if (program && program->isFor(context)) return ns::Number::reusedNumberWithDouble(program->run(context));
    return evaluateNode(context);
}

KesObjectPtr LLNode::evaluateNode(const LLContext &context) const
{
    auto sub = [this](std::size_t i) -> const LLNode * { return i < m_subnodes.size() ? m_subnodes[i].get() : nullptr; };
    auto eval = [&](std::size_t i) -> KesObjectPtr { const LLNode *n = sub(i); return n ? n->evaluateNode(context) : nullptr; };
    auto number = [&](std::size_t i) { return LLDoubleValue(eval(i)); };

    switch (m_tag) {
    case LLTagVariable: return context.valueForVariable(m_name);
    case LLTagFunctionCall: {
        if (!sub(0)) return nullptr;
        std::vector<KesObjectPtr> arguments;
        arguments.reserve(m_subnodes.size() - 1);
        for (std::size_t i = 1; i < m_subnodes.size(); ++i) arguments.push_back(eval(i));
        return context.valueForFunction(sub(0)->nameText(), arguments);
    }
    case LLTagConditional: return LLBoolValue(eval(0)) ? eval(1) : eval(2);
    case LLTagNumber:
    case LLTagString: return m_value;
    case LLTagTrue: return ns::Number::numberWithBool(true);
    case LLTagFalse: return ns::Number::numberWithBool(false);
    case LLTagPi: return ns::Number::numberWithDouble(3.141592653589793);
    case LLTagAdd: {
        const LLType type = sub(0) ? sub(0)->typeInContext(context) : LLTypeUnknown;
        if (type == LLTypeNumber) {
            const double left = number(0);
            return ns::Number::numberWithDouble(left + number(1));
        }
        const KesObjectPtr left = eval(0);
        const KesObjectPtr right = eval(1);
        // A missing or non-text operand adds nothing to the text.
        const auto leftText = kes_cast<ns::String>(left);
        const auto rightText = kes_cast<ns::String>(right);
        if (!leftText) return nullptr;
        return rightText ? ns::String::string(leftText->text() + rightText->text()) : leftText;
    }
    case LLTagSubtract: { const double left = number(0); return ns::Number::numberWithDouble(left - number(1)); }
    case LLTagMultiply: { const double left = number(0); return ns::Number::numberWithDouble(left * number(1)); }
    case LLTagDivide: { const double left = number(0); return ns::Number::numberWithDouble(left / number(1)); }
    case LLTagModulo: { const double left = number(0); return ns::Number::numberWithDouble(std::fmod(left, number(1))); }
    case LLTagNegate: return ns::Number::numberWithDouble(-number(0));
    case LLTagEqual:
    case LLTagNotEqual: {
        const KesObjectPtr left = eval(0);
        const KesObjectPtr right = eval(1);
        const bool equal = left && left->isEqual(right.get());
        return ns::Number::numberWithBool(m_tag == LLTagEqual ? equal : !equal);
    }
    case LLTagLess: { const double left = number(0); return integerBool(left < number(1)); }
    case LLTagLessOrEqual: { const double left = number(0); return integerBool(left <= number(1)); }
    case LLTagGreater: { const double left = number(0); return integerBool(left > number(1)); }
    case LLTagGreaterOrEqual: { const double left = number(0); return integerBool(left >= number(1)); }
    case LLTagAnd:
        if (!LLBoolValue(eval(0))) return integerBool(false);
        return integerBool(LLBoolValue(eval(1)));
    case LLTagOr:
        if (LLBoolValue(eval(0))) return integerBool(true);
        return integerBool(LLBoolValue(eval(1)));
    case LLTagNot: return integerBool(!LLBoolValue(eval(0)));
    case LLTagPropertyAccess: {
        if (!sub(0)) return nullptr;
        const KesObjectPtr base = eval(0);
        return context.valueOfProperty(m_name, base, sub(0)->typeInContext(context));
    }
    default: return nullptr;
    }
}

bool LLNode::dependsOnObjectWithName(const QString &name) const
{
    if (m_tag == LLTagVariable && m_value && m_name == name) return true;
    for (const LLNodePtr &subnode : m_subnodes)
        if (subnode && subnode->dependsOnObjectWithName(name)) return true;
    return false;
}
