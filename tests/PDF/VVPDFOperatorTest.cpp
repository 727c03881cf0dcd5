/*
 * Checks the shared operator table, the lookups into it and the way an operator reaches its
 * handler. The table is compared with kFamilies below, so adding, removing or reordering operators
 * means changing both. The later tests go from a symbol or callback name to a handler that pops
 * its operands from the content, and then look at the description, the log and the pending
 * operations. Two of them install their own handlers through VVPDFTestHandlers to watch single
 * operators.
 */
#include "PDF/Operators/VVPDFOperator.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "VVPDFContentFixtures.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

namespace {

// The families and their operators' symbols, in table order.
const std::vector<std::pair<QString, QStringList>> kFamilies = {
    {"Compatibility", {"BX", "EX"}},
    {"PathConstruction", {"m", "l", "c", "v", "y", "h", "re"}},
    {"PathPainting", {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"}},
    {"ClippingPath", {"W", "W*"}},
    {"GraphicsState", {"q", "Q", "cm", "w", "J", "j", "M", "d", "ri", "i", "gs"}},
    {"Color", {"CS", "cs", "SC", "sc", "SCN", "scn", "G", "g", "RG", "rg", "K", "k"}},
    {"TextObject", {"BT", "ET"}},
    {"TextState", {"Tc", "Tw", "Tz", "TL", "Tf", "Tr", "Ts"}},
    {"TextPositioning", {"Td", "TD", "Tm", "T*"}},
    {"TextShowing", {"Tj", "'", "\"", "TJ"}},
    {"XObject", {"Do"}},
    {"InlineImage", {"BI", "EI"}},
    {"MarkedContent", {"MP", "DP", "BMC", "BDC", "EMC"}},
    {"Shading", {"sh"}},
};

} // namespace

TEST(VVPDFOperatorTest, knowsTheSeventyOperatorsOfTheFourteenFamiliesOnce)
{
    const VVPDFOperatorArray &known = VVPDFOperator::knownOperators();
    ASSERT_EQ(known.size(), 70u);
    // Comparing addresses shows that repeated calls hand out the same array and do not build a new
    // one.
    EXPECT_EQ(&known, &VVPDFOperator::knownOperators());
    QSet<QString> symbols, callbacks;
    for (const VVPDFOperatorPtr &op : known) {
        symbols.insert(op->symbol());
        callbacks.insert(op->callback()->name());
        EXPECT_FALSE(op->name().isEmpty());
        // All operators share one scanner function, so the callback's name is what tells them
        // apart. That is why the names must be unique too.
        EXPECT_EQ(op->callback()->function(), &VVPDFOperator::scannerCallback);
    }
    // A set drops duplicates, so 70 entries here prove that no symbol, and below no callback name,
    // occurs twice.
    EXPECT_EQ(symbols.size(), 70);
    EXPECT_EQ(callbacks.size(), 70);
    for (const auto &[family, members] : kFamilies) {
        QStringList found;
        for (const VVPDFOperatorPtr &op : known)
            if (op->category() == family) found << op->symbol();
        // The lists are compared in order, so moving an operator within its family fails here even
        // though lookups would still work.
        EXPECT_EQ(found, members) << family.toStdString();
    }
}

TEST(VVPDFOperatorTest, findsOperatorsBySymbolAndCallbackName)
{
    struct Case {
        const char *symbol;
        const char *name; // nullptr: no operator
        const char *callback;
    };
    // The cases pair symbols that differ in case or by a star, such as b, B, b* and B*, because a
    // lookup that ignored either would mix up different painting operators. RE must find nothing
    // although re exists.
    const Case cases[] = {
        {"b", "Close, Fill and Stroke", "closeAndFillAndStroke"},
        {"B", "Fill and Stroke", "fillAndStroke"},
        {"b*", "Close, Fill Even-Odd and Stroke", "closeAndFillEvenOddAndStroke"},
        {"B*", "Fill Even-Odd and Stroke", "fillEvenOddAndStroke"},
        {"re", "Rectangle", "rect"},
        {"\"", "Show Text on New Line with Spacing", "showTextOnNewLineWithSpacing"},
        {"'", "Show Text on New Line", "showTextOnNewLine"},
        {"EI", "Inline Image", "endInlineImage"},
        {"d0", nullptr, nullptr},
        {"d1", nullptr, nullptr},
        {"RE", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const VVPDFOperatorPtr op = VVPDFOperator::operatorForSymbol(QString::fromUtf8(c.symbol));
        if (!c.name) {
            EXPECT_EQ(op, nullptr) << c.symbol;
            continue;
        }
        ASSERT_NE(op, nullptr) << c.symbol;
        EXPECT_EQ(op->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(op->callback()->name(), QString::fromUtf8(c.callback));
        // Looking up the callback name must lead back to the same object, not merely to an equal
        // one.
        EXPECT_EQ(VVPDFOperator::operatorForCallbackName(QString::fromUtf8(c.callback)), op);
    }
    EXPECT_EQ(VVPDFOperator::operatorForCallbackName(QStringLiteral("x")), nullptr);
}

TEST(VVPDFOperatorTest, invokingGivesTheDisplayNameAndTheHandlersDescription)
{
    VVPDFContentPtr content = VVPDFContent::contentWithPage(nullptr);
    VVPDFTestHandlers handlers;
    // This handler leaves the description untouched, so the result is the bare display name. The
    // next one fills it in, and the text is appended after a colon.
    handlers.set(QStringLiteral("h"), [](VVPDFContent &, QString &) {});
    handlers.set(QStringLiteral("w"), [](VVPDFContent &c, QString &description) {
        description = QStringLiteral("%1").arg(c.popNumber());
    });
    EXPECT_EQ(VVPDFOperator::operatorForSymbol(QStringLiteral("h"))->invokeInContext(*content), QStringLiteral("Close"));
    // The operand has to be on the stack before the operator is invoked, as it would be after
    // scanning "3 w".
    content->pushObject(ns::Number::numberWithDouble(3));
    EXPECT_EQ(VVPDFOperator::operatorForSymbol(QStringLiteral("w"))->invokeInContext(*content), QStringLiteral("Set Line Width: 3"));
}

TEST(VVPDFOperatorTest, anUnknownCallbackIsLoggedAndThePendingOperationsStillRun)
{
    VVPDFContentPtr content = VVPDFContent::contentWithPage(nullptr);
    int runs = 0;
    // The operation waits in the content until an operator is dispatched. Even a dispatch that
    // finds no operator must run it once and empty the list, or it would carry over to a later
    // operator.
    content->addOperation([&](VVPDFContent &) { ++runs; });
    KesLogCapture log;
    VVPDFOperator::handleOperatorForCallbackName(QStringLiteral("x"), content.get());
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0], QStringLiteral("PDF Import Error: Operator for callback \u201Cx\u201D is unknown"));
    EXPECT_TRUE(content->pendingOperations().empty());
}

TEST(VVPDFOperatorTest, theDispatcherAssertsItsContext)
{
    auto notAContent = ns::String::string(QStringLiteral("page"));
    // The context is passed as a general pointer, so a wrong object still compiles and has to be
    // caught at run time. The cast only removes const.
    EXPECT_KES_ASSERTION(VVPDFOperator::handleOperatorForCallbackName(QStringLiteral("close"), const_cast<ns::String *>(notAContent.get())),
                         "[context isKindOfClass: [VVPDFContent class]]");
    EXPECT_KES_ASSERTION(VVPDFOperator::handleOperatorForCallbackName(QStringLiteral("close"), nullptr),
                         "[context isKindOfClass: [VVPDFContent class]]");
}

TEST(VVPDFOperatorTest, aNewTableHoldsEveryOperatorAndTheGlyphMetricOperatorsAreSkipped)
{
    EXPECT_EQ(VVPDFContent::newOperatorTable()->count(), 70u);
    EXPECT_EQ(VVPDFContent::newOperatorTable()->entryForSymbol("d0"), nullptr);

    VVPDFTestHandlers handlers;
    QStringList seen;
    handlers.set(QStringLiteral("w"), [&](VVPDFContent &c, QString &) { seen << QString::number(c.popNumber()); });
    // The operands of d0 and d1 must be dropped along with the operators. If 10 0 or the six
    // numbers before d1 stayed behind or upset the stack, the two w handlers would not see exactly
    // 1 and 2.
    const VVPDFTestPage page = vvTestPage("1 w 10 0 d0 10 0 0 0 10 10 d1 2 w");
    ASSERT_NE(page.page, nullptr);
    KesLogCapture log;
    const VVPDFContentPtr content = vvScannedContent(page);
    EXPECT_EQ(seen, QStringList({"1", "2"}));
    EXPECT_TRUE(page.page->internalIssues().empty());
    EXPECT_FALSE(log.contains("Failed to pop"));
}
