/*
 * Turns the text lines of the current call stack into records and prints a short stack from them.
 * Each record parses its line in its constructor, the full line first and then the symbol name
 * found in it. The scans share one position and must run in the order of the columns; a field
 * whose scan fails keeps its default.
 */
#include "foundation/KesBacktrace.h"

#include "platform/system/KesBundle.h"
#include "platform/system/KesCallStack.h"

namespace {

// A forward scanner over a line, optionally skipping white space before each scan.
class Scanner {
public:
    Scanner(const QString &text, bool skipsWhiteSpace) : m_text(text), m_skip(skipsWhiteSpace) {}
    bool scanUnsigned(std::uint64_t *out)
    {
        skip();
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text[end].isDigit()) ++end;
        if (end == m_pos) return false;
        *out = m_text.mid(m_pos, end - m_pos).toULongLong();
        m_pos = end;
        return true;
    }
    bool scanHex(std::uint64_t *out)
    {
        skip();
        qsizetype p = m_pos;
        // The prefix is stepped over in a local position, so 0x with no digit after it fails and
        // stays unread.
        if (m_text.mid(p, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) p += 2;
        qsizetype end = p;
        while (end < m_text.size() && isxdigit(m_text[end].toLatin1())) ++end;
        if (end == p) return false;
        *out = m_text.mid(p, end - p).toULongLong(nullptr, 16);
        m_pos = end;
        return true;
    }
    // The text before the marker (or to the end); fails when it is empty.
    bool scanUpTo(const QString &marker, QString *out)
    {
        skip();
        qsizetype end = m_text.indexOf(marker, m_pos);
        // Without the marker the whole rest is taken, and the later scans of that line fail.
        if (end < 0) end = m_text.size();
        if (end == m_pos) return false;
        *out = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return true;
    }
    bool scanString(const QString &s)
    {
        skip();
        if (!m_text.mid(m_pos).startsWith(s)) return false;
        m_pos += s.size();
        return true;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool peek(const QString &s) const { return m_text.mid(m_pos).startsWith(s); }

private:
    void skip()
    {
        if (m_skip)
            while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    }
    // Held by reference: the scanned string must outlive the scanner.
    const QString &m_text;
    bool m_skip;
    qsizetype m_pos = 0;
};

} // namespace

KesBacktraceCall::KesBacktraceCall(const QString &line) : m_originalString(line) { parseFullString(); }

void KesBacktraceCall::parseFullString()
{
    if (m_originalString.isEmpty()) return;
    // For "3 App 0x1f -[Foo bar:] + 42" this gives index 3, module App, address 31, symbol -[Foo
    // bar:] and offset 42.
    Scanner s(m_originalString, true);
    std::uint64_t value = 0;
    QString text;
    if (s.scanUnsigned(&value)) m_index = value;
    if (s.scanUpTo(QStringLiteral(" 0x"), &text)) m_moduleName = text.trimmed();
    if (s.scanHex(&value)) m_address = value;
    if (s.scanUpTo(QStringLiteral(" + "), &text)) m_symbolName = text.trimmed();
    // The separator's own white space is skipped before matching "+".
    if (s.scanString(QStringLiteral("+")) && s.scanUnsigned(&value)) m_instructionOffset = value;
    parseSymbolName();
}

void KesBacktraceCall::parseSymbolName()
{
    if (m_symbolName.isEmpty()) return;
    Scanner s(m_symbolName, false);
    QString prefix, text;
    // A plain name such as main has no bracket: the first scan takes it whole, the second fails,
    // and class and method stay empty. In "__8-[Foo bar:]_block_invoke" the prefix is "__8-", the
    // class Foo and the method "bar:".
    if (!s.scanUpTo(QStringLiteral("["), &prefix) || !s.scanString(QStringLiteral("["))) return;
    if (s.scanUpTo(QStringLiteral(" "), &text)) m_className = text.trimmed();
    if (s.scanUpTo(QStringLiteral("]"), &text)) m_methodName = text.trimmed();
    if (s.scanString(QStringLiteral("]"))) m_isAnonymousBlock = s.peek(QStringLiteral("_block_invoke"));
}

__attribute__((noinline)) std::vector<KesBacktraceCall> KesBacktrace::calls()
{
    std::vector<KesBacktraceCall> out;
    for (const QString &line : KesCallStackSymbols()) out.emplace_back(line);
    return out;
}

__attribute__((noinline)) QString KesBacktrace::caller()
{
    const auto list = calls();
    // Frame 1 is this function, 2 the one that asks and 3 its caller; inlining this function or
    // calls() would shift the index.
    return list.size() > 3 ? list[3].symbolName() : QString();
}

QString KesBacktrace::prettyCallStack() { return prettyCallStack(calls(), KesBundle::executableName()); }

QString KesBacktrace::prettyCallStack(const std::vector<KesBacktraceCall> &calls, const QString &executableName)
{
    QString out;
    bool skipped = false;
    for (const auto &call : calls) {
        if (call.moduleName() != executableName) {
            skipped = true;
            continue;
        }
        // The backtrace's own frames: the bracketed form, or a member function's qualified name.
        if (call.symbolName() == QLatin1String("main") || call.className() == QLatin1String("KesBacktrace") ||
            call.symbolName().startsWith(QLatin1String("KesBacktrace::")))
            continue;
        // A run of other modules' frames becomes one line of dots, written only when a kept frame
        // follows, so such frames at the outer end leave no mark.
        if (skipped) {
            out += QStringLiteral("...\n");
            skipped = false;
        }
        out += call.symbolName() + QLatin1Char('\n');
    }
    return out;
}
