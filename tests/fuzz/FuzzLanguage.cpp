// Feeds arbitrary text through every stage of the expression language: the
// entry in both readings, the lenient scanner with comments, and the tree
// operations of whatever parses. Any crash, assertion or hang is a fault.

#include "foundation/KesJSONDecoder.h"
#include "language/KesLanguageContext.h"
#include "language/KesLanguageEvaluator.h"
#include "language/LLParser.h"
#include "language/LLScanner.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte chooses how the rest becomes text: UTF-8, or raw UTF-16
    // units (lone surrogates and U+0000 included).
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    auto context = KesLanguageContext::context();

    // Stored trees are outside input too: decode the bytes as a coded node
    // and walk whatever comes out.
    if (mode == 0xFF) {
        KesRegisterLanguageClasses();
        KesError decodingError;
        const KesObjectPtr object = KesJSONDecoder::objectFromJSONData(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), &decodingError);
        if (const auto node = kes_cast<LLNode>(object)) {
            (void)node->description();
            (void)node->positionWithSubnodes();
            if (!node->checkStructureInContext(*context) && !node->checkTypesInContext(*context))
                (void)node->evaluateInContext(*context);
        }
        return 0;
    }
    QString text;
    if (mode & 1) {
        text = QString(reinterpret_cast<const QChar *>(data), static_cast<qsizetype>(size / 2));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    }

    (void)KesLanguageEvaluator::evaluateExpression(text);
    (void)KesLanguageEvaluator::doubleValueOfExpression(text);

    const bool comma = mode & 2;
    (void)LLScanner::tokensByScanningCode(text, nullptr, true, comma, nullptr);
    LLError error;
    auto tokens = LLScanner::tokensByScanningCode(text, nullptr, (mode & 4) != 0, comma, &error);
    if (!tokens) return 0;
    LLNodePtr tree = LLParser::nodeByParsingTokens(*tokens, &error);
    if (!tree) return 0;
    (void)tree->description();
    (void)tree->positionWithSubnodes();
    (void)tree->allVariablesAndFunctions();
    (void)tree->isEquivalentTo(tree.get());
    (void)tree->typeInContext(*context);
    (void)tree->checkStructureInContext(*context);
    (void)tree->checkTypesInContext(*context);
    // Evaluation of an unchecked tree must be safe too.
    (void)tree->evaluateInContext(*context);
    return 0;
}
