#pragma once
// A development tool: the current call stack parsed into records, and a
// compact stack of the application's own frames.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

class KesBacktraceCall {
public:
    explicit KesBacktraceCall(const QString &line = QString());

    bool isAnonymousBlock() const { return m_isAnonymousBlock; }
    const QString &originalString() const { return m_originalString; }
    std::uint64_t index() const { return m_index; }
    const QString &moduleName() const { return m_moduleName; }
    std::uint64_t address() const { return m_address; }
    const QString &symbolName() const { return m_symbolName; }
    std::uint64_t instructionOffset() const { return m_instructionOffset; }
    const QString &className() const { return m_className; }
    const QString &methodName() const { return m_methodName; }

    void parseFullString();
    void parseSymbolName();

private:
    bool m_isAnonymousBlock = false;
    QString m_originalString;
    std::uint64_t m_index = 0;
    QString m_moduleName;
    std::uint64_t m_address = 0;
    QString m_symbolName;
    std::uint64_t m_instructionOffset = 0;
    QString m_className;
    QString m_methodName;
};

class KesBacktrace {
public:
    // Innermost first; index 0 is calls() itself.
    static std::vector<KesBacktraceCall> calls();
    // The symbol of the caller of the function that asks, or an empty text.
    static QString caller();
    static QString prettyCallStack();
    // The compact stack of given calls for an executable name.
    static QString prettyCallStack(const std::vector<KesBacktraceCall> &calls, const QString &executableName);
};
