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

// A number-typed tree as plain doubles: the steps push the double of each
// subtree in turn (what LLDoubleValue of its value would give), so only the
// result is boxed. Calls are resolved to their function records and the
// static types of additions are fixed when the tree is checked; number
// variables and variables' properties the context holds in place are read
// from their slots; subtrees of other types are evaluated node by node.
struct LLNode::Program {
    struct Step {
        enum Kind : std::uint8_t { Constant, Slot, Node, Add, Subtract, Multiply, Divide, Modulo, Negate, Unary, Binary } kind;
        // Where an operation takes its last operand: the stack, or (taken
        // into the operation when it is a constant or a slot) the step's
        // constant or slot.
        enum Operand : std::uint8_t { FromStack, FromConstant, FromSlot };
        double constant = 0;
        Operand operand = FromStack;
        std::uint32_t slot = 0; // the index of a slot in slotValues
        const LLNode *node = nullptr;
        KesLanguageFunction::Unary unary = nullptr;
        KesLanguageFunction::Binary binary = nullptr;
    };

    const LLContext *context = nullptr;
    std::weak_ptr<const KesObject> sharedContext;
    bool contextWasShared = false;
    // The nodes read from slots (a variable, or a property of a variable) and
    // the slots the context answered for them in the generation bound; once
    // the generation moves on they are asked for again, and while any of
    // them has none the tree goes node by node.
    std::vector<const LLNode *> slotNodes;
    std::unique_ptr<std::atomic<const double *>[]> slotValues;
    mutable std::atomic<std::uint64_t> boundGeneration{0};
    mutable std::atomic<bool> bound{true};
    mutable std::mutex binding;
    std::vector<Step> steps;
    std::vector<KesObjectPtr> functions; // the resolved records, kept alive
    std::size_t depth = 0;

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
    double run(const LLContext &c) const;

private:
    // The slot the context holds for a variable or a variable's property.
    static const double *slotFor(const LLNode &node, const LLContext &context);
    void bind(const LLContext &c, std::uint64_t generation) const;
    void compile(const LLNode *node, std::size_t height);
    bool emitOperation(const LLNode &node, std::size_t height);
    // The function record a call resolves to when its mathematics can run on doubles.
    const KesLanguageFunction *numberFunction(const LLNode &call, std::size_t arity);
    // Whether the static type of the node is fixed by the tree and resolved calls alone.
    bool typeIsResolved(const LLNode *node) const;
    // An operation whose operands are all constants is folded into the
    // constant it gives: the mathematics is the same function run() calls,
    // on the same doubles, so the result is the very same double.
    void push(Step step, std::size_t height)
    {
        const std::size_t operands = operandCount(step.kind);
        const std::size_t n = steps.size();
        if (operands > 0 && n >= operands
            && std::all_of(steps.end() - static_cast<std::ptrdiff_t>(operands), steps.end(),
                           [](const Step &s) { return s.kind == Step::Constant; })) {
            const double a = steps[n - operands].constant;
            const double b = operands == 2 ? steps[n - 1].constant : 0;
            steps.resize(n - operands);
            steps.push_back({Step::Constant, apply(step, a, b)});
        } else {
            // A last operand that is a slot (or, beside another operand, a
            // constant) is read by the operation itself.
            const Step::Kind last = n > 0 ? steps.back().kind : Step::Node;
            if (operands > 0 && (last == Step::Slot || (operands == 2 && last == Step::Constant))) {
                step.operand = last == Step::Slot ? Step::FromSlot : Step::FromConstant;
                step.constant = steps.back().constant;
                step.slot = steps.back().slot;
                steps.pop_back();
            }
            steps.push_back(step);
        }
        if (height > depth) depth = height;
    }
    static std::size_t operandCount(Step::Kind kind)
    {
        switch (kind) {
        case Step::Constant:
        case Step::Slot:
        case Step::Node: return 0;
        case Step::Negate:
        case Step::Unary: return 1;
        default: return 2;
        }
    }

public:
    // The operation of a step on its operands (b only for two).
    static double apply(const Step &step, double a, double b)
    {
        switch (step.kind) {
        case Step::Add: return a + b;
        case Step::Subtract: return a - b;
        case Step::Multiply: return a * b;
        case Step::Divide: return a / b;
        case Step::Modulo: return std::fmod(a, b);
        case Step::Negate: return -a;
        case Step::Unary: return step.unary(a);
        case Step::Binary: return step.binary(a, b);
        case Step::Constant:
        case Step::Slot:
        case Step::Node: break;
        }
        return step.constant;
    }
};

const LLNode::Program *LLNode::Program::make(const LLNode &root, const LLContext &context)
{
    auto program = std::make_unique<Program>();
    program->context = &context;
    program->sharedContext = context.weak_from_this();
    program->contextWasShared = !program->sharedContext.expired();
    program->boundGeneration.store(context.variablesGeneration(), std::memory_order_relaxed);
    // A property alone is a program of its slot: the context boxes such a
    // number as a double, as the program's result is.
    if (root.m_tag == LLTagPropertyAccess && slotFor(root, context)) program->compile(&root, 1);
    else if (!program->emitOperation(root, 1)) return nullptr;
    program->slotValues = std::make_unique<std::atomic<const double *>[]>(program->slotNodes.size());
    for (std::size_t i = 0; i < program->slotNodes.size(); ++i)
        program->slotValues[i].store(slotFor(*program->slotNodes[i], context), std::memory_order_relaxed);
    return program.release();
}

const double *LLNode::Program::slotFor(const LLNode &node, const LLContext &context)
{
    if (node.m_tag == LLTagVariable) return context.numberSlotForVariable(node.m_name);
    if (node.m_tag != LLTagPropertyAccess || node.m_subnodes.empty() || !node.m_subnodes[0]) return nullptr;
    const LLNode &base = *node.m_subnodes[0];
    return base.m_tag == LLTagVariable ? context.numberSlotForPropertyOfVariable(node.m_name, base.m_name) : nullptr;
}

void LLNode::Program::bind(const LLContext &c, std::uint64_t generation) const
{
    std::lock_guard lock(binding);
    if (boundGeneration.load(std::memory_order_acquire) == generation) return;
    bool all = true;
    for (std::size_t i = 0; i < slotNodes.size(); ++i) {
        const double *slot = slotFor(*slotNodes[i], c);
        all = all && slot;
        slotValues[i].store(slot, std::memory_order_relaxed);
    }
    bound.store(all, std::memory_order_release);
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

bool LLNode::Program::emitOperation(const LLNode &node, std::size_t height)
{
    auto sub = [&node](std::size_t i) -> const LLNode * { return i < node.m_subnodes.size() ? node.m_subnodes[i].get() : nullptr; };
    auto binaryStep = [&](Step::Kind kind) {
        compile(sub(0), height);
        compile(sub(1), height + 1);
        push({kind}, height);
        return true;
    };
    switch (node.m_tag) {
    case LLTagPi: push({Step::Constant, 3.141592653589793}, height); return true;
    case LLTagAdd: {
        const LLNode *left = sub(0);
        if (!left || !typeIsResolved(left) || left->typeInContext(*context) != LLTypeNumber) return false;
        return binaryStep(Step::Add);
    }
    case LLTagSubtract: return binaryStep(Step::Subtract);
    case LLTagMultiply: return binaryStep(Step::Multiply);
    case LLTagDivide: return binaryStep(Step::Divide);
    case LLTagModulo: return binaryStep(Step::Modulo);
    case LLTagNegate:
        compile(sub(0), height);
        push({Step::Negate}, height);
        return true;
    case LLTagFunctionCall: {
        if (const KesLanguageFunction *f = numberFunction(node, 1)) {
            compile(sub(1), height);
            Step step{Step::Unary};
            step.unary = f->unaryFunction();
            push(step, height);
            return true;
        }
        if (const KesLanguageFunction *f = numberFunction(node, 2)) {
            compile(sub(1), height);
            compile(sub(2), height + 1);
            Step step{Step::Binary};
            step.binary = f->binaryFunction();
            push(step, height);
            return true;
        }
        return false;
    }
    default: return false;
    }
}

void LLNode::Program::compile(const LLNode *node, std::size_t height)
{
    if (!node) { push({Step::Constant, 0}, height); return; }
    if (node->m_tag == LLTagNumber) { push({Step::Constant, LLDoubleValue(node->m_value.get())}, height); return; }
    if (node->m_tag == LLTagVariable || node->m_tag == LLTagPropertyAccess) {
        if (slotFor(*node, *context)) {
            Step step{Step::Slot};
            step.slot = static_cast<std::uint32_t>(slotNodes.size());
            slotNodes.push_back(node);
            push(step, height);
            return;
        }
    }
    if (emitOperation(*node, height)) return;
    Step step{Step::Node};
    step.node = node;
    push(step, height);
}

double LLNode::Program::run(const LLContext &c) const
{
    double local[64];
    std::vector<double> large;
    double *stack = local;
    if (depth > 64) {
        large.resize(depth);
        stack = large.data();
    }
    std::size_t top = 0; // the number of doubles on the stack
    const auto slot = [this](const Step &step) { return *slotValues[step.slot].load(std::memory_order_relaxed); };
    // The last operand of an operation; from the stack, it is popped.
    const auto last = [&](const Step &step) {
        switch (step.operand) {
        case Step::FromConstant: return step.constant;
        case Step::FromSlot: return slot(step);
        case Step::FromStack: break;
        }
        return stack[--top];
    };
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Constant: stack[top++] = step.constant; break;
        case Step::Slot: stack[top++] = slot(step); break;
        case Step::Node: stack[top++] = LLDoubleValue(step.node->evaluateNode(c).get()); break;
        case Step::Negate: {
            const double a = last(step);
            stack[top++] = -a;
            break;
        }
        case Step::Unary: {
            const double a = last(step);
            stack[top++] = step.unary(a);
            break;
        }
        case Step::Add: { const double b = last(step); stack[top - 1] = stack[top - 1] + b; break; }
        case Step::Subtract: { const double b = last(step); stack[top - 1] = stack[top - 1] - b; break; }
        case Step::Multiply: { const double b = last(step); stack[top - 1] = stack[top - 1] * b; break; }
        case Step::Divide: { const double b = last(step); stack[top - 1] = stack[top - 1] / b; break; }
        case Step::Modulo: { const double b = last(step); stack[top - 1] = std::fmod(stack[top - 1], b); break; }
        case Step::Binary: { const double b = last(step); stack[top - 1] = step.binary(stack[top - 1], b); break; }
        }
    }
    return stack[0];
}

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
    if (program && program->isFor(context)) return ns::Number::numberWithDouble(program->run(context));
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
