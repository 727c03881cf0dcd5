/*
 * Turns PDF objects into platform values by recursion: a container is entered, its entries are
 * bridged one by one, and each entry that is a container starts the same again. A per-thread walk
 * record holds the containers currently open, and a scoped step adds and removes them, so cycles,
 * deep nesting and huge documents end in a logged omission instead of endless recursion. What
 * cannot be bridged comes back as nullptr and is left out of its parent. The array and dictionary
 * entry points may be called from outside or in the middle of a walk, and tell the two apart by
 * the recorded depth.
 */
#include "PDF/Bridge/VVPDFBridge.h"

#include "PDF/Bridge/VVPDFStream.h"
#include "PDF/Helpers/VVPDFAssert.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "PDF/Helpers/VVPDFMath.h"
#include "platform/core/NSScalars.h"
#include "platform/pdf/CGPDFDate.h"

#include <unordered_set>

namespace {

// Counts open containers only, as scalars take no step: 512 may be nested, the next one is
// refused.
constexpr int kBridgeDepthLimit = 512;
constexpr std::size_t kBridgeObjectBudget = 1000000;

// The objects on the path being bridged, the depth and the objects bridged
// by the current top-level call, on this thread.
struct BridgeWalk {
    // Holds only the containers still open, not those already finished, so an object shared by two
    // siblings is bridged twice and not taken for a cycle.
    std::unordered_multiset<std::uint64_t> onPath;
    int depth = 0;
    std::size_t bridged = 0;
    // Keeps the log to one line once the budget is spent, however many containers are refused
    // after it.
    bool budgetLogged = false;
};
thread_local BridgeWalk bridgeWalk;

// Enters one object; false (logged) when it must be left out.
class BridgeStep {
public:
    explicit BridgeStep(std::uint64_t identity) : m_identity(identity)
    {
        BridgeWalk &walk = bridgeWalk;
        // Depth 0 means a new top-level call, so the budget starts afresh; nested steps go on
        // counting.
        if (walk.depth == 0) {
            walk.bridged = 0;
            walk.budgetLogged = false;
        }
        // An identity of 0 is not tracked, so for such objects only the depth and the budget end a
        // cycle.
        if (identity != 0 && walk.onPath.count(identity)) {
            VVLogImportError("Failed to bridge object: reference cycle.");
            return;
        }
        if (walk.depth >= kBridgeDepthLimit) {
            VVLogImportError("Failed to bridge object: nested deeper than %d levels.", kBridgeDepthLimit);
            return;
        }
        if (++walk.bridged > kBridgeObjectBudget) {
            if (!walk.budgetLogged) VVLogImportError("Failed to bridge object: more than %lu objects.", (unsigned long)kBridgeObjectBudget);
            walk.budgetLogged = true;
            return;
        }
        // Set only after every check has passed: the destructor undoes depth and path for entered
        // steps alone, so a refused step must not have changed them.
        m_entered = true;
        ++walk.depth;
        if (identity != 0) walk.onPath.insert(identity);
    }
    ~BridgeStep()
    {
        if (!m_entered) return;
        BridgeWalk &walk = bridgeWalk;
        --walk.depth;
        // Has to happen when the container is finished, or its next appearance elsewhere would
        // look like a cycle.
        if (m_identity != 0) walk.onPath.erase(walk.onPath.find(m_identity));
    }
    // A copy would leave the same object twice and upset the depth.
    BridgeStep(const BridgeStep &) = delete;
    BridgeStep &operator=(const BridgeStep &) = delete;
    bool entered() const { return m_entered; }

private:
    std::uint64_t m_identity;
    bool m_entered = false;
};

ns::MutableArrayPtr bridgeArrayEntries(const cg::PDFObject &array);
ns::MutableDictionaryPtr bridgeDictionaryEntries(const cg::PDFObject &dictionary);

// Text and binary strings both come back as raw bytes, since a PDF string does not say which it
// is. One that starts with "D:" but does not parse as a date does too.
KesObjectPtr bridgeString(const QByteArray &bytes)
{
    if (bytes.startsWith("D:")) {
        if (ns::DatePtr date = cg::PDFDateFromString(bytes)) return date;
    }
    return ns::Data::data(bytes);
}

} // namespace

// nullptr means the object could not be bridged, whereas a PDF null becomes ns::Null and stays in
// its container.
KesObjectPtr VVPDFBridgeObject(const cg::PDFObject &object)
{
    if (!object.isValid()) return nullptr;
    const cg::PDFObjectType type = object.type();
    const bool container =
        type == cg::PDFObjectType::Array || type == cg::PDFObjectType::Dictionary || type == cg::PDFObjectType::Stream;
    if (container) {
        // The step lives until the return value has been built, so it covers everything bridged
        // beneath this container.
        BridgeStep step(object.identity());
        if (!step.entered()) return nullptr;
        switch (type) {
        case cg::PDFObjectType::Array: return bridgeArrayEntries(object);
        case cg::PDFObjectType::Dictionary: return bridgeDictionaryEntries(object);
        // Only streams get here, because container admits just three types.
        default: return VVPDFStream::streamWithUnderlying(object);
        }
    }
    switch (type) {
    case cg::PDFObjectType::Null: return ns::Null::null();
    case cg::PDFObjectType::Boolean: {
        bool value = false;
        return object.getBoolean(&value) ? ns::Number::numberWithBool(value) : nullptr;
    }
    case cg::PDFObjectType::Integer: {
        std::int64_t value = 0;
        return object.getInteger(&value) ? ns::Number::numberWithInteger(value) : nullptr;
    }
    case cg::PDFObjectType::Real: {
        double value = 0;
        return object.getNumber(&value) ? ns::Number::numberWithDouble(VVClampToLimit(value)) : nullptr;
    }
    case cg::PDFObjectType::Name: {
        QByteArray name;
        return object.getName(&name) ? ns::String::string(QString::fromUtf8(name)) : nullptr;
    }
    case cg::PDFObjectType::String: {
        QByteArray bytes;
        return object.getString(&bytes) ? bridgeString(bytes) : nullptr;
    }
    default: VVLogImportError("Cannot bridge object of unknown type."); return nullptr;
    }
}

namespace {

ns::MutableArrayPtr bridgeArrayEntries(const cg::PDFObject &array)
{
    auto result = ns::MutableArray::array();
    const std::size_t count = array.arrayCount();
    for (std::size_t i = 0; i < count; ++i) {
        KesObjectPtr value = VVPDFBridgeObject(array.arrayObjectAtIndex(i));
        if (!value) {
            // Past the budget, the one line said so already.
            if (!bridgeWalk.budgetLogged) VVLogImportError("Failed to get object from array.");
            // Skipping closes the gap: if the second of three elements fails, the third ends up at
            // index 1, so indices may differ from the PDF array.
            continue;
        }
        result->addObject(std::move(value));
    }
    return result;
}

ns::MutableDictionaryPtr bridgeDictionaryEntries(const cg::PDFObject &dictionary)
{
    auto result = ns::MutableDictionary::dictionary();
    dictionary.enumerateDictionary(
        [&](const QByteArray &key, const cg::PDFObject &value) { VVPDFBridgeDictionaryFunction(key.constData(), value, result); });
    return result;
}

} // namespace

// Called from outside the bridge, the container itself is the walk's first
// step; from inside, VVPDFBridgeObject has taken that step already.
ns::MutableArrayPtr VVPDFBridgeArray(const cg::PDFObject &array)
{
    // A second step for the same array would find its identity already on the path and report a
    // cycle.
    if (bridgeWalk.depth > 0) return bridgeArrayEntries(array);
    BridgeStep step(array.identity());
    // Falls back to an empty array, so callers get a container and not nullptr.
    return step.entered() ? bridgeArrayEntries(array) : ns::MutableArray::array();
}

ns::MutableDictionaryPtr VVPDFBridgeDictionary(const cg::PDFObject &dictionary)
{
    if (bridgeWalk.depth > 0) return bridgeDictionaryEntries(dictionary);
    BridgeStep step(dictionary.identity());
    return step.entered() ? bridgeDictionaryEntries(dictionary) : ns::MutableDictionary::dictionary();
}

void VVPDFBridgeDictionaryFunction(const char *key, const cg::PDFObject &object, const ns::MutableDictionaryPtr &dictionary)
{
    VV_PARAMETER_ASSERT(key != nullptr, "cKey");
    // Checked here because VVPDFBridgeObject would quietly return nullptr for an invalid object
    // and the entry would just vanish.
    VV_PARAMETER_ASSERT(object.isValid(), "objectRef");
    VV_PARAMETER_ASSERT(dictionary != nullptr, "[dictionary isKindOfClass: [NSMutableDictionary class]]");
    const QString name = QString::fromUtf8(key);
    // Skipped at every nesting level. Parent points back up the PDF tree, so following it would
    // pull in the ancestors of the object asked for. Code that needs either entry must read it
    // from the PDF object.
    if (name == QLatin1String("Parent") || name == QLatin1String("Annots")) return;
    // A value that cannot be bridged leaves its key absent.
    if (KesObjectPtr value = VVPDFBridgeObject(object)) dictionary->setObject(std::move(value), ns::String::string(name));
}
