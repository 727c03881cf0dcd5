#pragma once
// The record of one built-in function: its name, its signature and the
// block that computes the result from already evaluated arguments. A
// function of one or two numbers that gives a number also keeps its plain
// mathematics, which checked trees call on doubles without boxing them.

#include "language/LLNode.h"

#include <functional>
#include <vector>

class LLContext;
class KesLanguageFunction;
using KesLanguageFunctionPtr = std::shared_ptr<const KesLanguageFunction>;

class KesLanguageFunction final : public KesObject {
public:
    using Block = std::function<KesObjectPtr(const std::vector<KesObjectPtr> &arguments, const LLContext &context)>;

    using Unary = double (*)(double);
    using Binary = double (*)(double, double);

    KesLanguageFunction(QString identifier, std::vector<LLType> argumentTypes, LLType returnType, Block functionBlock,
                        Unary unary = nullptr, Binary binary = nullptr)
        : m_identifier(std::move(identifier)), m_argumentTypes(std::move(argumentTypes)), m_returnType(returnType),
          m_functionBlock(std::move(functionBlock)), m_unary(unary), m_binary(binary)
    {
    }
    static KesLanguageFunctionPtr functionWithIdentifier(QString identifier, std::vector<LLType> argumentTypes,
                                                         LLType returnType, Block functionBlock)
    {
        return std::make_shared<const KesLanguageFunction>(std::move(identifier), std::move(argumentTypes), returnType,
                                                           std::move(functionBlock));
    }

    const QString &identifier() const { return m_identifier; }
    // One entry per argument; its count is the arity.
    const std::vector<LLType> &argumentTypes() const { return m_argumentTypes; }
    LLType returnType() const { return m_returnType; }
    const Block &functionBlock() const { return m_functionBlock; }
    // The block's mathematics on doubles (the block answers the number of
    // its result); nullptr for the other functions. It must depend on its
    // arguments alone: a checked tree computes calls of constants once.
    Unary unaryFunction() const { return m_unary; }
    Binary binaryFunction() const { return m_binary; }

    QString className() const override { return QStringLiteral("KesLanguageFunction"); }

private:
    QString m_identifier;
    std::vector<LLType> m_argumentTypes;
    LLType m_returnType;
    Block m_functionBlock;
    Unary m_unary;
    Binary m_binary;
};
