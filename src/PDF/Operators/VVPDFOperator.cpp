/*
 * Builds the table of content-stream operators and dispatches each one the scanner meets. The
 * family build operations give the operators, which are stamped with their category and kept in
 * one list for the life of the process; a hash by callback name is made from that list on first
 * use. addToTable registers an operator's callback object as the scanner's key, and
 * scannerCallback gets the same pointer back, reads its name and passes it to the dispatcher. The
 * dispatcher finds the operator, runs its handler on the content and then runs the content's
 * pending operations.
 */
#include "PDF/Operators/VVPDFOperator.h"

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Helpers/VVPDFAssert.h"
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Helpers/VVPDFLog.h"

#include <QtCore/QHash>

namespace {

// The families: the name each build operation is known by, and the
// operation. One line per family; the list of operators is made from these.
struct VVPDFOperatorFamily {
    // Becomes the category of every operator in the family, and so shows up in description().
    const char *name;
    std::vector<std::shared_ptr<VVPDFOperator>> (*build)();
};

// The order here is the order of the known list, so it also decides which operator
// operatorForSymbol finds first if two share a symbol.
const VVPDFOperatorFamily kVVPDFOperatorFamilies[] = {
    {"Compatibility", &VVPDFOperator::buildCompatibilityOperators},
    {"PathConstruction", &VVPDFOperator::buildPathConstructionOperators},
    {"PathPainting", &VVPDFOperator::buildPathPaintingOperators},
    {"ClippingPath", &VVPDFOperator::buildClippingPathOperators},
    {"GraphicsState", &VVPDFOperator::buildGraphicsStateOperators},
    {"Color", &VVPDFOperator::buildColorOperators},
    {"TextObject", &VVPDFOperator::buildTextObjectOperators},
    {"TextState", &VVPDFOperator::buildTextStateOperators},
    {"TextPositioning", &VVPDFOperator::buildTextPositioningOperators},
    {"TextShowing", &VVPDFOperator::buildTextShowingOperators},
    {"XObject", &VVPDFOperator::buildXObjectOperators},
    {"InlineImage", &VVPDFOperator::buildInlineImageOperators},
    {"MarkedContent", &VVPDFOperator::buildMarkedContentOperators},
    {"Shading", &VVPDFOperator::buildShadingOperators},
};

// The operators by callback name, made from the known list once.
const QHash<QString, VVPDFOperatorPtr> &operatorsByCallbackName()
{
    // Built on the first lookup and kept for good, like the list it is made from. An insert under
    // an existing name replaces the earlier entry, so callback names have to be unique.
    static const QHash<QString, VVPDFOperatorPtr> *const table = [] {
        auto *result = new QHash<QString, VVPDFOperatorPtr>();
        for (const VVPDFOperatorPtr &op : VVPDFOperator::knownOperators()) result->insert(op->callback()->name(), op);
        return result;
    }();
    return *table;
}

} // namespace

std::shared_ptr<VVPDFOperator> VVPDFOperator::operatorWithName(const QString &name, const QString &symbol,
                                                               VVPDFOperatorCallbackPtr callback, VVPDFOperatorHandler handler)
{
    return std::make_shared<VVPDFOperator>(name, symbol, std::move(callback), std::move(handler));
}

std::shared_ptr<VVPDFOperator> VVPDFOperator::operatorWithName(const QString &name, const QString &symbol,
                                                               const QString &callbackName, VVPDFOperatorHandler handler)
{
    // Only the name sets these callbacks apart, as they all share scannerCallback.
    return operatorWithName(name, symbol, VVPDFOperatorCallback::callbackWithName(callbackName, &VVPDFOperator::scannerCallback),
                            std::move(handler));
}

VVPDFOperator::VVPDFOperator(QString name, QString symbol, VVPDFOperatorCallbackPtr callback, VVPDFOperatorHandler handler)
    : m_name(std::move(name)), m_symbol(std::move(symbol)), m_handler(std::move(handler)), m_callback(std::move(callback))
{
}

// The category is set here, while the operators are still held as non-const; the list then hands
// them out as pointers to const.
VVPDFOperatorArray VVPDFOperator::buildOperators()
{
    VVPDFOperatorArray result;
    for (const VVPDFOperatorFamily &family : kVVPDFOperatorFamilies) {
        for (std::shared_ptr<VVPDFOperator> &op : family.build()) {
            op->m_category = QString::fromLatin1(family.name);
            result.push_back(std::move(op));
        }
    }
    return result;
}

const VVPDFOperatorArray &VVPDFOperator::knownOperators()
{
    // Never destroyed: handlers may still be looked up while the process exits.
    static const VVPDFOperatorArray *const operators = new VVPDFOperatorArray(buildOperators());
    return *operators;
}

VVPDFOperatorPtr VVPDFOperator::operatorForCallbackName(const QString &name)
{
    // QHash::value gives a default-made pointer, which is null, for a name it does not hold.
    return operatorsByCallbackName().value(name);
}

VVPDFOperatorPtr VVPDFOperator::operatorForSymbol(const QString &symbol)
{
    // Walks the whole list, unlike the hashed lookup by callback name that dispatch uses.
    for (const VVPDFOperatorPtr &op : knownOperators())
        if (op->symbol() == symbol) return op;
    return nullptr;
}

void VVPDFOperator::handleOperatorForCallbackName(const QString &name, KesObject *context)
{
    // The cast below is unchecked, so the kind has to be established first.
    VV_PARAMETER_ASSERT(kes_isKind<VVPDFContent>(context), "[context isKindOfClass: [VVPDFContent class]]");
    VVPDFContent &content = static_cast<VVPDFContent &>(*context);
    QString description;
    if (const VVPDFOperatorPtr op = operatorForCallbackName(name)) description = op->invokeInContext(content);
    // An operator that was found answers at least its display name, so an empty description stands
    // for a failed lookup. Pending operations run even then.
    if (description.isEmpty()) VVLogImportError("Operator for callback %@ is unknown", VVQuotedString(name));
    content.executePendingOperations();
}

void VVPDFOperator::scannerCallback(cg::PDFScanner &, void *info, const void *key)
{
    // The key is the pointer that addToTable registered. A null key becomes an empty name and goes
    // through the dispatcher like any other.
    const auto *callback = static_cast<const VVPDFOperatorCallback *>(key);
    handleOperatorForCallbackName(callback ? callback->name() : QString(), static_cast<KesObject *>(info));
}

void VVPDFOperator::addToTable(cg::PDFOperatorTable &table) const
{
    // The callback is registered as a raw pointer, so this operator must outlive any scan that
    // uses the table. Those in the known list do, since they are never destroyed.
    table.setCallback(m_symbol.toUtf8(), m_callback->function(), m_callback.get());
}

QString VVPDFOperator::invokeInContext(VVPDFContent &content) const
{
    QString description;
    if (m_handler) m_handler(content, description);
    // With a handler that sets "3", Tr gives "Set Text Rendering Mode: 3"; with no handler or no
    // description the display name stands alone.
    return description.isEmpty() ? m_name : m_name + QStringLiteral(": ") + description;
}

VVPDFOperatorHandler VVPDFOperator::replaceHandlerForTesting(const QString &symbol, VVPDFOperatorHandler handler)
{
    const VVPDFOperatorPtr op = operatorForSymbol(symbol);
    if (!op) return nullptr;
    // Writes to the shared operator, so the change holds for the whole process until the old
    // handler is put back. No lock is taken, so no other thread may be running operators
    // meanwhile.
    auto &held = const_cast<VVPDFOperator &>(*op).m_handler;
    std::swap(held, handler);
    return handler;
}

QString VVPDFOperator::description() const
{
    // For Tj this reads "Show Text (Tj, TextShowing, showText)".
    return QStringLiteral("%1 (%2, %3, %4)").arg(m_name, m_symbol, m_category, m_callback->name());
}

// The count is captured by value, so the handler can outlive this call. A count of 0 or less pops
// nothing.
VVPDFOperatorHandler VVPDFPopOperandsHandler(int count)
{
    return [count](VVPDFContent &content, QString &) {
        for (int i = 0; i < count; ++i) content.popObject();
    };
}
