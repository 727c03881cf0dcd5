#pragma once
// The vocabulary of the content interpreter: every content-stream operator it
// understands, with its display name ("Move To"), family ("PathConstruction"),
// symbol ("m"), scanner callback and handler. The list of all operators is
// built once per process from the family build operations (one static table
// in VVPDFOperator.cpp: adding a family is adding one line there); each
// family's operators are made in the source of that family.
//
// Every operator found by the scanner goes through the dispatcher, which
// runs its handler and then the content's pending operations. Operators that
// a handler runs itself (through the content's invokeOperators and
// pushOperands) do not pass through it, so pending operations run once,
// after the outermost operator.

#include "PDF/Operators/VVPDFOperatorCallback.h"
#include "platform/color/CGColorSpace.h"

#include <functional>
#include <optional>
#include <vector>

class VVPDFContent;
class VVPDFOperator;
using VVPDFOperatorPtr = std::shared_ptr<const VVPDFOperator>;
using VVPDFOperatorArray = std::vector<VVPDFOperatorPtr>;
// Does the operator's work on the content; may set a description of the
// call (diagnostic text only).
using VVPDFOperatorHandler = std::function<void(VVPDFContent &content, QString &description)>;

class VVPDFOperator final : public KesObject {
public:
    // The operator with its display name, symbol, callback and handler.
    static std::shared_ptr<VVPDFOperator> operatorWithName(const QString &name, const QString &symbol,
                                                           VVPDFOperatorCallbackPtr callback, VVPDFOperatorHandler handler);
    // The same with a callback of that name over the shared scanner function.
    static std::shared_ptr<VVPDFOperator> operatorWithName(const QString &name, const QString &symbol,
                                                           const QString &callbackName, VVPDFOperatorHandler handler);
    VVPDFOperator(QString name, QString symbol, VVPDFOperatorCallbackPtr callback, VVPDFOperatorHandler handler);

    // All operators (70), built once; any thread may read them.
    static const VVPDFOperatorArray &knownOperators();
    // Builds the list from the family table (used only by knownOperators).
    static VVPDFOperatorArray buildOperators();

    // The families, each in the order of its table.
    static std::vector<std::shared_ptr<VVPDFOperator>> buildCompatibilityOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildPathConstructionOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildPathPaintingOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildClippingPathOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildGraphicsStateOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildColorOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildTextObjectOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildTextStateOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildTextPositioningOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildTextShowingOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildXObjectOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildInlineImageOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildMarkedContentOperators();
    static std::vector<std::shared_ptr<VVPDFOperator>> buildShadingOperators();

    // The operator with that callback name, or nullptr.
    static VVPDFOperatorPtr operatorForCallbackName(const QString &name);
    // The first known operator with that symbol (case-sensitive), or nullptr.
    static VVPDFOperatorPtr operatorForSymbol(const QString &symbol);
    // The dispatcher: the context must be a VVPDFContent (asserted).
    static void handleOperatorForCallbackName(const QString &name, KesObject *context);
    // The scanner function every operator registers: its key is the
    // operator's callback, its info pointer the content (as a KesObject).
    static void scannerCallback(cg::PDFScanner &scanner, void *info, const void *key);

    // Helpers of the families.
    static QString descriptionOfColor(const std::optional<cg::Color> &color);
    static QString keyFromInlineImageKeyAbbreviation(const QString &key);
    static QString valueFromInlineImageValueAbbreviation(const QString &value);

    // Registers the operator's function under its symbol.
    void addToTable(cg::PDFOperatorTable &table) const;
    // Runs the handler: the display name, then ": " and the handler's
    // description when it gave one.
    QString invokeInContext(VVPDFContent &content) const;

    const QString &name() const { return m_name; }
    const QString &category() const { return m_category; }
    const QString &symbol() const { return m_symbol; }
    const VVPDFOperatorHandler &handler() const { return m_handler; }
    const VVPDFOperatorCallbackPtr &callback() const { return m_callback; }

    // Tests put handlers of their own in place of a known operator's; the
    // old handler is answered so that it can be put back.
    static VVPDFOperatorHandler replaceHandlerForTesting(const QString &symbol, VVPDFOperatorHandler handler);

    QString className() const override { return QStringLiteral("VVPDFOperator"); }
    QString description() const override;

private:
    QString m_name;
    QString m_category;
    QString m_symbol;
    VVPDFOperatorHandler m_handler;
    VVPDFOperatorCallbackPtr m_callback;
};

// Stand-in handlers of the families whose work comes later: they pop the
// operator's operands and do nothing else.
VVPDFOperatorHandler VVPDFPopOperandsHandler(int count);
