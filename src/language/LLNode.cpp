/*
 * Builds and works on immutable expression trees: each node holds a tag, an optional value, its
 * subnodes, a source range and an opaque source object. Nodes are shared through const pointers,
 * so a rewrite makes new nodes along the changed paths and reuses the rest. Printing, comparison,
 * name collection and range computation all recurse through the subnodes. The coder functions
 * store only the constructor's arguments; decoding passes them through the constructor again,
 * which recomputes the height and the cached name.
 */
#include "language/LLNode.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesJSONPrimitive.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
// Picks the tags whose text the constructor caches. Property access counts here, though
// collectNames leaves it out.
bool standsForName(long tag) { return tag == LLTagVariable || tag == LLTagFunctionName || tag == LLTagPropertyAccess; }
} // namespace

LLNode::LLNode(long tag, KesObjectPtr value, LLNodeArray subnodes, LLRange position, KesObjectPtr source)
    : m_tag(tag), m_value(std::move(value)), m_subnodes(std::move(subnodes)), m_position(position),
      m_source(std::move(source))
{
    // The arguments have been moved from by now, so the body must read the members. Null subnodes
    // add nothing to the height.
    std::size_t height = 0;
    for (const LLNodePtr &subnode : m_subnodes)
        if (subnode) height = std::max(height, subnode->height());
    // A leaf has height 1, and a node above leaves only has height 2.
    m_height = height + 1;
    if (standsForName(m_tag)) m_name = KesDescribe(m_value);
}

QString LLNode::nameText() const { return standsForName(m_tag) ? m_name : KesDescribe(m_value); }

// LLNode::~LLNode is with the evaluation, which owns the node's program.

LLNodePtr LLNode::nodeWithTag(long tag, KesObjectPtr value, LLNodeArray subnodes, LLRange position, KesObjectPtr source)
{
    // Shared ownership from the start is what lets nodeByReplacingSubnodes hand out the node
    // itself through shared_from_this.
    return std::make_shared<const LLNode>(tag, std::move(value), std::move(subnodes), position, std::move(source));
}

LLNodePtr LLNode::yes()
{
    return nodeWithTag(LLTagTrue, nullptr, {}, LLRange{0, 0}, nullptr);
}

// Formats with a fixed number of digits, then trims: with two digits at most, 2.5 goes from "2.50"
// to "2.5" and 3 from "3.00" to "3". The cap of 340 also keeps the cast to int from turning a huge
// unsigned count negative.
QString LLNode::stringFromFloat(double value, unsigned maxFractionDigits)
{
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("+\u221E") : QStringLiteral("-\u221E");
    // The C library rounds the exact binary value to the nearest, ties to even,
    // as the platform's decimal formatter does; the zeros it pads with go.
    QString text = QString::asprintf("%.*f", static_cast<int>(std::min(maxFractionDigits, 340u)), value);
    // Without this test, a whole number printed with no fraction digits, such as "100", would lose
    // its own zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

namespace {

QString headForTag(long tag, const KesObjectPtr &value)
{
    switch (tag) {
    case LLTagFunctionCall: return QStringLiteral("");
    case LLTagConditional: return QStringLiteral("if");
    case LLTagTrue: return QStringLiteral("TRUE");
    case LLTagFalse: return QStringLiteral("FALSE");
    case LLTagPi: return QStringLiteral("PI");
    case LLTagAdd: return QStringLiteral("+");
    case LLTagSubtract: return QStringLiteral("-");
    case LLTagMultiply: return QStringLiteral("*");
    case LLTagDivide: return QStringLiteral("/");
    case LLTagModulo: return QStringLiteral("%");
    case LLTagNegate: return QStringLiteral("unary-");
    case LLTagEqual: return QStringLiteral("==");
    case LLTagNotEqual: return QStringLiteral("!=");
    case LLTagLess: return QStringLiteral("<");
    case LLTagLessOrEqual: return QStringLiteral("<=");
    case LLTagGreater: return QStringLiteral(">");
    case LLTagGreaterOrEqual: return QStringLiteral(">=");
    case LLTagAnd: return QStringLiteral("&&");
    case LLTagOr: return QStringLiteral("||");
    case LLTagNot: return QStringLiteral("!");
    case LLTagPropertyAccess: return KesFormat(".%@", value);
    default: return QStringLiteral("(null)");
    }
}

} // namespace

// Prints a Lisp-like form. A sum of leaves a and b stays on one line as (+ a b); once a subnode
// has subnodes of its own, each operand goes on its own line, indented by four spaces. The
// separator comes before each operand, so the format needs no space after the head.
QString LLNode::description() const
{
    if (m_tag == LLTagVariable || m_tag == LLTagFunctionName || m_tag == LLTagNumber) return KesDescribe(m_value);
    if (m_tag == LLTagString) return KesFormat("'%@'", m_value);

    bool nested = false;
    for (const LLNodePtr &subnode : m_subnodes)
        if (subnode && !subnode->subnodes().empty()) nested = true;
    const QString separator = nested ? QStringLiteral("\n    ") : QStringLiteral(" ");
    QString list;
    for (const LLNodePtr &subnode : m_subnodes) {
        list += separator;
        // Indenting the line breaks already inside a subnode's text makes the indentation grow by
        // four spaces per level.
        list += KesDescribe(subnode.get()).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    }
    return KesFormat("(%@%@)", headForTag(m_tag, m_value), list);
}

// Compares structure only: position and source are ignored, so the same expression at two places
// in a text is equivalent. Order of subnodes matters.
bool LLNode::isEquivalentTo(const LLNode *other) const
{
    if (!other) return false;
    if (m_tag != other->m_tag) return false;
    if (m_value != other->m_value && !(m_value && m_value->isEqual(other->m_value.get()))) return false;
    if (m_subnodes.size() != other->m_subnodes.size()) return false;
    for (std::size_t i = 0; i < m_subnodes.size(); ++i) {
        const LLNode *a = m_subnodes[i].get();
        const LLNode *b = other->m_subnodes[i].get();
        // Settles shared subtrees without descending, and also pairs of nulls; a null against a
        // node fails on the next line.
        if (a == b) continue;
        if (!a || !a->isEquivalentTo(b)) return false;
    }
    return true;
}

LLNodePtr LLNode::nodeByReplacingSubnodes(LLNodeArray subnodes) const
{
    // This compares the subnode pointers, not their structure. An unchanged list returns this very
    // node, so untouched subtrees stay shared.
    if (subnodes == m_subnodes) return std::static_pointer_cast<const LLNode>(shared_from_this());
    return std::make_shared<const LLNode>(m_tag, m_value, std::move(subnodes), m_position, m_source);
}

// Works bottom-up: a subnode's own subnodes are rewritten before the mapping sees it, and what the
// mapping returns is not descended into again. Neither function is applied to the node this is
// called on, so a caller who wants the root mapped must do that itself.
LLNodePtr LLNode::replacingObjectsByTransitiveMapping(const Mapping &mapping, const Prune &prune) const
{
    LLNodeArray replaced;
    replaced.reserve(m_subnodes.size());
    for (const LLNodePtr &subnode : m_subnodes) {
        // A pruned subnode is kept whole, with nothing below it visited. Nulls are kept too, so
        // the other operands hold their index, and they must be tested before prune is called.
        if (!subnode || prune(subnode)) {
            replaced.push_back(subnode);
            continue;
        }
        replaced.push_back(mapping(subnode->replacingObjectsByTransitiveMapping(mapping, prune)));
    }
    return nodeByReplacingSubnodes(std::move(replaced));
}

void LLNode::collectNames(std::vector<QString> &names) const
{
    // Names are gathered parent first, then left to right, each once at its first appearance: a +
    // b * a gives a, b.
    if ((m_tag == LLTagVariable || m_tag == LLTagFunctionName) && m_value) {
        const QString name = KesDescribe(m_value);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    for (const LLNodePtr &subnode : m_subnodes)
        if (subnode) subnode->collectNames(names);
}

std::vector<QString> LLNode::allVariablesAndFunctions() const
{
    std::vector<QString> names;
    collectNames(names);
    return names;
}

LLRange LLNode::positionWithSubnodes() const
{
    // Unsigned arithmetic throughout: an empty range at 0 has a last index
    // that compares larger than any other.
    std::uint64_t first = m_position.location;
    // The last index is inclusive. A node at {4, 1} with subnodes at {2, 1} and {6, 3} has first 2
    // and last 8, giving {2, 7}. With an empty range at 0 anywhere in the tree, first is 0 and
    // last is the largest value, so the length wraps to 0 and the result is {0, 0}.
    std::uint64_t last = m_position.location + m_position.length - 1;
    for (const LLNodePtr &subnode : m_subnodes) {
        if (!subnode) continue;
        const LLRange r = subnode->positionWithSubnodes();
        first = std::min(first, r.location);
        last = std::max(last, r.location + r.length - 1);
    }
    return LLRange{first, last - first + 1};
}

namespace {

// Encoding and decoding share these keys; changing one makes data stored under the old key
// unreadable here.
const QString kNodeTag = QStringLiteral("nodeTag");
const QString kValue = QStringLiteral("value");
const QString kSubnodes = QStringLiteral("subnodes");
const QString kPositionLocation = QStringLiteral("positionLocation");
const QString kPositionLength = QStringLiteral("positionLength");
const QString kSource = QStringLiteral("source");

// Nodes offer no defaults: every key is written.
const KesDefaultProvider noDefaults;

} // namespace

void LLNode::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeInteger(m_tag, kNodeTag, coder, noDefaults);
    KesDefaultCoding::encodeObject(m_value, kValue, coder, noDefaults);
    ns::Array::Storage subnodes(m_subnodes.begin(), m_subnodes.end());
    KesDefaultCoding::encodeObject(ns::Array::arrayWithObjects(std::move(subnodes)), kSubnodes, coder, noDefaults);
    // The unsigned range is stored as signed and cast back in initWithCoder.
    coder.encodeInteger(static_cast<std::int64_t>(m_position.location), kPositionLocation);
    coder.encodeInteger(static_cast<std::int64_t>(m_position.length), kPositionLength);
    // The source is opaque; one that cannot be stored (such as the entry's
    // marker object) is written as nothing rather than failing the coder.
    const bool storable = m_source && (KesAsCodable(m_source.get()) || KesIsJSONPrimitive(m_source.get()));
    KesDefaultCoding::encodeObject(storable ? m_source : nullptr, kSource, coder, noDefaults);
}

// Returns null on failure, with the error left in the decoder. Missing subnodes make a leaf, but
// an entry that is not a node, or is null, fails the whole decoding.
LLNodePtr LLNode::initWithCoder(KesDecoder &decoder)
{
    // A missing integer key reads as 0.
    auto integer = [&decoder](const QString &key) -> std::int64_t {
        return decoder.containsValueForKey(key) ? decoder.decodeIntegerForKey(key) : 0;
    };
    const std::int64_t tag =
        decoder.containsValueForKey(kNodeTag) ? KesDefaultCoding::decodeInteger(kNodeTag, decoder, noDefaults) : 0;
    KesObjectPtr value = KesDefaultCoding::decodeObject(kValue, decoder, noDefaults);
    const KesObjectPtr storedSubnodes = KesDefaultCoding::decodeObject(kSubnodes, decoder, noDefaults);
    LLNodeArray subnodes;
    if (storedSubnodes) {
        const auto array = kes_cast<ns::Array>(storedSubnodes);
        if (!array) {
            decoder.fail(KesCodingError_Malformed, KesFormat("The subnodes of a node must be an array (found %@)", storedSubnodes->className()));
            return nullptr;
        }
        subnodes.reserve(array->count());
        for (const KesObjectPtr &object : *array) {
            LLNodePtr subnode = kes_cast<LLNode>(object);
            if (!subnode) {
                decoder.fail(KesCodingError_Malformed, KesFormat("A subnode must be a node (found %@)", object ? object->className() : QStringLiteral("nothing")));
                return nullptr;
            }
            subnodes.push_back(std::move(subnode));
        }
    }
    const std::int64_t location = integer(kPositionLocation);
    const std::int64_t length = integer(kPositionLength);
    KesObjectPtr source = KesDefaultCoding::decodeObject(kSource, decoder, noDefaults);
    // The decode calls above report errors through the decoder rather than by their result, so one
    // check here, before the node is built, covers them all.
    if (decoder.failed()) return nullptr;
    return nodeWithTag(static_cast<long>(tag), std::move(value), std::move(subnodes),
                       LLRange{static_cast<std::uint64_t>(location), static_cast<std::uint64_t>(length)}, std::move(source));
}

void KesRegisterLanguageClasses()
{
    // Repeated or concurrent calls register once, and later callers wait until the first has
    // finished.
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterFoundationClasses();
        KesRegisterCodableClass<LLNode>(QStringLiteral("LLNode"));
    });
}
