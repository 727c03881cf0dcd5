#include "foundation/KesJSONDecoder+Batch.h"

// The values' allocator and what makes values with it live here, with internal
// linkage, so that the readings that make most values compile it in place.
namespace {

// Allocates from the current arena, which is set whenever this allocator is
// used; it holds nothing itself, so that a value's block (which keeps a copy
// of it) grows by nothing.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U> &) {}
    T *allocate(std::size_t n)
    {
        static_assert(alignof(T) <= ValueArena::kAlign && sizeof(T) <= ValueArena::kLargestValue);
        if (n != 1) throw std::bad_alloc();
        return static_cast<T *>(currentArena->allocate(sizeof(T)));
    }
    void deallocate(T *p, std::size_t) { ValueArena::deallocate(p); }
    template <class U>
    bool operator==(const ArenaAllocator<U> &) const { return true; }
};

// A decoded value, made in the reading's arena when it has one.
template <class T, class... Args>
std::shared_ptr<T> makeValue(Args &&...args)
{
    if (!currentArena) return std::make_shared<T>(std::forward<Args>(args)...);
    return std::allocate_shared<T>(ArenaAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace

// The number of a decoded value, as Number's own constructors make it
// (booleans are its two shared numbers, unsigned values that fit are integers).
ns::NumberPtr kes_json_decoding::numberOf(const element &value)
{
    using Kind = ns::Number::Kind;
    switch (value.type()) {
    case element_type::INT64: {
        const std::int64_t v = scalarOf<std::int64_t>(value);
        return makeValue<ns::Number>(Kind::Integer, v, static_cast<std::uint64_t>(v), static_cast<double>(v));
    }
    case element_type::UINT64: {
        const std::uint64_t v = scalarOf<std::uint64_t>(value);
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return makeValue<ns::Number>(Kind::Integer, static_cast<std::int64_t>(v), v, static_cast<double>(v));
        return makeValue<ns::Number>(Kind::Unsigned, static_cast<std::int64_t>(v), v, static_cast<double>(v));
    }
    case element_type::DOUBLE: return makeValue<ns::Number>(Kind::Double, 0, 0, scalarOf<double>(value));
    case element_type::BOOL: return ns::Number::numberWithBool(scalarOf<bool>(value));
    default: return nullptr;
    }
}

// Short texts shared through the reading's cells.
ns::StringPtr kes_json_decoding::Reading::string(std::string_view utf8)
{
    if (utf8.size() > kShortText) return makeValue<ns::String>(textOf(utf8));
    if (m_cells.empty()) m_cells.resize(m_cellCount);
    Cell &cell = m_cells[std::hash<std::string_view>{}(utf8) & (m_cellCount - 1)];
    if (!cell.string || std::string_view(cell.text, cell.size) != utf8) {
        cell.string = makeValue<ns::String>(textOf(utf8));
        std::memcpy(cell.text, utf8.data(), utf8.size());
        cell.size = static_cast<std::uint8_t>(utf8.size());
    }
    return cell.string;
}

// MARK: Reading parsed texts

namespace {

struct DepthGuard {
    int &depth;
    explicit DepthGuard(int &d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

} // namespace

KesObjectPtr KesJSONDecoder::TextReading::object(KesJSONDecoder &decoder, const element &json)
{
    const element_type type = json.type();
    if (decoder.failed() || type == element_type::NULL_VALUE) return nullptr;
    if (decoder.m_depth >= MaximumDepth) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The JSON value nests deeper than %d levels", MaximumDepth));
        return nullptr;
    }
    DepthGuard guard(decoder.m_depth);
    switch (type) {
    case element_type::STRING: return string(decoder, stringOf(json));
    case element_type::ARRAY: return array(decoder, &json);
    case element_type::OBJECT: {
        const simdjson::dom::object object = objectOf(json);
        // One pass over the fields for the three keys that say what the object is.
        element reference, tag;
        bool hasReference = false, hasTag = false, hasNumber = false;
        for (auto field : object) {
            if (field.key.size() != 2 || field.key[0] != '#') continue;
            if (field.key[1] == 'r') { reference = field.value; hasReference = true; }
            else if (field.key[1] == 'c') { tag = field.value; hasTag = true; }
            else if (field.key[1] == 'n') hasNumber = true;
        }
        if (hasReference && !hasTag) {
            if (reference.type() != element_type::STRING) {
                decoder.fail(KesCodingError_Malformed, KesFormat("A reference must be a string (found %@)", classNameOf(reference)));
                return nullptr;
            }
            const std::string_view cosmosID = stringOf(reference);
            if (asksByID(decoder)) {
                if (const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(cosmosID)) return TextReading::reference(decoder, *id);
            } else if (decoder.m_delegate) {
                if (KesObjectPtr live = decoder.m_delegate->liveObjectForUTF8CosmosID(decoder, cosmosID)) return live;
            }
            return decoder.resolveReference(textOf(cosmosID));
        }
        if (hasNumber) return decoder.readNumberValue(treeOf(object));
        if (!hasTag || tag.type() != element_type::STRING) {
            decoder.fail(KesCodingError_Malformed, hasTag ? QStringLiteral("The class tag \"#c\" must be a string") : QStringLiteral("A JSON object has no class tag \"#c\""));
            return nullptr;
        }
        return taggedObject(decoder, object, text(decoder, stringOf(tag)), false);
    }
    default: return numberOf(json);
    }
}

bool KesJSONDecoder::TextReading::elements(KesJSONDecoder &decoder, const element *json, std::vector<KesObjectPtr> &out)
{
    if (!json) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A JSON array is missing"));
        return false;
    }
    if (json->type() != element_type::ARRAY) {
        decoder.fail(KesCodingError_Malformed, KesFormat("Expected a JSON array (found %@)", classNameOf(*json)));
        return false;
    }
    const simdjson::dom::array elements = arrayOf(*json);
    out.reserve(out.size() + elements.size());
    const auto append = [&](KesObjectPtr object, std::size_t i) {
        if (!object) {
            if (!decoder.failed()) decoder.fail(KesCodingError_Malformed, KesFormat("Unexpected null at index %lu of a JSON array", i));
            return false;
        }
        out.push_back(std::move(object));
        return true;
    };
    std::size_t i = 0;
    // The run's room is on the stack, so that deep nesting takes the plain road.
    // (Well within the depth limit, which a reference meets like any value.)
    constexpr int kRunDepth = 32;
    static_assert(kRunDepth < MaximumDepth);
    if (!decoder.m_delegate || !decoder.m_delegate->answersByIdentifier() || elements.size() < 2 || decoder.m_depth > kRunDepth) {
        for (element e : elements)
            if (!append(TextReading::object(decoder, e), i++)) return false;
        return true;
    }
    // References come in runs (a layer's sublayers, a model's scenes): the
    // live objects of up to a run of them are asked for together, so that the
    // delegate's lookups overlap instead of waiting on memory one by one.
    // A reference answered nil (not live yet) is read on its own, in turn,
    // as is every other element; an answered object stays the identifier's
    // object while it is held, so reading in order answers the same.
    constexpr std::size_t kRun = 32;
    // A place answered by the last long array's object (asked[] beyond the run).
    constexpr std::size_t kRemembered = kRun + 1;
    element run[kRun];
    std::size_t asked[kRun];
    KesID ids[kRun];
    KesObjectPtr live[kRun];
    // Only long arrays are remembered, so that the short ones read between
    // two root layers (a model's scenes, a layer's fills) leave the memory be.
    constexpr std::size_t kLongArray = 64;
    constexpr std::size_t kTextSize = Batch::kIdentifierTextSize;
    Batch *const batch = elements.size() >= kLongArray ? decoder.m_batch : nullptr;
    // The last long array's places, taken out for the reading (an array
    // read inside this one, a new sublayer's own, starts afresh) and made
    // this one's as it is read: a place that repeats the last array's text
    // keeps its text and object, any other is written anew. The last
    // array's objects that this one does not repeat are held until it is
    // read, as the whole last array was.
    Batch::ReferenceRun places;
    std::vector<KesObjectPtr> unrepeated;
    const auto forget = [&](std::size_t place) {
        if (places.objects[place]) unrepeated.push_back(std::move(places.objects[place]));
    };
    if (batch) {
        places = std::move(batch->lastRun);
        batch->lastRun = {};
        for (std::size_t place = elements.size(); place < places.objects.size(); ++place) forget(place);
        places.texts.resize(elements.size());
        places.objects.resize(elements.size());
    }
    auto it = elements.begin();
    const auto end = elements.end();
    while (it != end) {
        std::size_t count = 0, idCount = 0;
        for (; it != end && count < kRun; ++it, ++count) {
            run[count] = *it;
            asked[count] = kRun;
            std::string_view cosmosID;
            const std::size_t place = i + count;
            if (!referenceText(run[count], cosmosID)) {
                if (batch) forget(place);
                continue;
            }
            if (batch) {
                // Only an identifier text was answered live, so the same
                // bytes name the same identifier.
                if (cosmosID.size() == kTextSize && places.objects[place] &&
                    std::memcmp(places.texts[place].data(), cosmosID.data(), kTextSize) == 0) {
                    asked[count] = kRemembered;
                    // Its count goes up below, a run from now, and would
                    // wait on memory: the counts of a make_shared object
                    // are just before it (for any other the hint is wasted).
                    __builtin_prefetch(reinterpret_cast<const char *>(places.objects[place].get()) - sizeof(void *), 1);
                    continue;
                }
                forget(place);
                if (cosmosID.size() == kTextSize) std::memcpy(places.texts[place].data(), cosmosID.data(), kTextSize);
            }
            if (const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(cosmosID)) {
                ids[idCount] = *id;
                asked[count] = idCount++;
            }
        }
        if (idCount) decoder.m_delegate->objectsForIDs(decoder, ids, idCount, live);
        // The references answered nil are read from the batch below, one by
        // one: their slots are asked for together.
        if (decoder.m_batch)
            for (std::size_t k = 0; k < idCount; ++k)
                if (!live[k]) decoder.m_batch->prefetch(ids[k]);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t place = i;
            KesObjectPtr object;
            if (asked[k] == kRemembered) {
                object = places.objects[place];
            } else if (asked[k] < kRun && live[asked[k]]) {
                object = std::move(live[asked[k]]);
                if (batch) places.objects[place] = object;
            } else if (asked[k] < kRun) {
                // What object() does with a reference to an identifier,
                // from the identifier read above.
                if (!decoder.failed()) {
                    DepthGuard guard(decoder.m_depth);
                    object = TextReading::reference(decoder, ids[asked[k]]);
                }
            } else {
                object = TextReading::object(decoder, run[k]);
            }
            if (!append(std::move(object), i++)) return false;
        }
        for (std::size_t k = 0; k < idCount; ++k) live[k] = nullptr;
    }
    if (batch) batch->lastRun = std::move(places);
    return true;
}

ns::MutableArrayPtr KesJSONDecoder::TextReading::array(KesJSONDecoder &decoder, const element *json)
{
    auto out = makeValue<ns::MutableArray>();
    if (!elements(decoder, json, out->storage())) return nullptr;
    return out;
}

ns::StringPtr KesJSONDecoder::TextReading::string(KesJSONDecoder &decoder, std::string_view utf8)
{
    if (Reading *reading = readingOf(decoder)) return reading->string(utf8);
    return std::make_shared<const ns::String>(textOf(utf8));
}

QString KesJSONDecoder::TextReading::text(KesJSONDecoder &decoder, std::string_view utf8)
{
    if (Reading *reading = readingOf(decoder)) return reading->string(utf8)->text();
    return textOf(utf8);
}

// The tag's text is shared through the reading, as the class names of
// inline objects are: a batch's texts name a few classes many times.
QString KesJSONDecoder::TextReading::classTag(KesJSONDecoder &decoder, const simdjson::dom::object &json)
{
    element tag;
    bool found = false;
    for (auto field : json) {
        if (field.key.size() == 2 && field.key[0] == '#' && field.key[1] == 'c') {
            tag = field.value;
            found = true;
        }
    }
    if (!found || tag.type() != element_type::STRING) return QString();
    return text(decoder, stringOf(tag));
}

KesObjectPtr KesJSONDecoder::TextReading::taggedObject(KesJSONDecoder &decoder, const simdjson::dom::object &json, const QString &className, bool ownText)
{
    const KesCodingClassPtr type =
        KesCodingRegistry::classNamed(className, ownText ? KesCodingAliasScope::OwnTexts : KesCodingAliasScope::InlineObjects);
    if (!type) {
        decoder.fail(KesCodingError_UnknownClass, KesFormat("Unknown class %@", className));
        return nullptr;
    }
    KesObjectPtr object;
    if (type->isKesJSONPrimitive()) {
        const KesJSONFoundationForm form = KesJSONFoundationFormOfReader(type->objectWithKesJSONRepresentation);
        object = form != KesJSONFoundationForm::None ? foundationForm(decoder, form, json, className)
                                                     : type->objectWithKesJSONRepresentation(treeOf(json), decoder);
    } else {
        const ns::Dictionary *savedTree = decoder.m_current;
        const TextObject *savedText = decoder.m_currentText;
        const ListedFields fields(json);
        TextObject current;
        current.object = json;
        current.first = fields.first;
        current.count = fields.count;
        current.keyBits = fields.keyBits;
        current.repeatedKey = fields.repeatedKey;
        decoder.m_current = nullptr;
        decoder.m_currentText = &current;
        object = type->initWithCoder ? type->initWithCoder(decoder) : nullptr;
        decoder.m_current = savedTree;
        decoder.m_currentText = savedText;
    }
    if (!object && !decoder.failed()) decoder.fail(KesCodingError_Malformed, KesFormat("Could not read an object of class %@", className));
    return decoder.failed() ? nullptr : object;
}

// The foundation's readers of the same forms, reading the text in place.
KesObjectPtr KesJSONDecoder::TextReading::foundationForm(KesJSONDecoder &decoder, KesJSONFoundationForm form, const simdjson::dom::object &json,
                                                         const QString &className)
{
    const char *formName = form == KesJSONFoundationForm::Set ? "NSSet"
                           : form == KesJSONFoundationForm::Dictionary ? "NSDictionary"
                           : form == KesJSONFoundationForm::Data ? "NSData"
                                                                 : "NSIndexSet";
    if (className != QLatin1String(formName)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The %s form must have the class tag \"%s\"", formName, formName));
        return nullptr;
    }
    element value;
    switch (form) {
    case KesJSONFoundationForm::Set: {
        List values(decoder);
        if (!elements(decoder, lookUp(json, QStringLiteral("values"), value) ? &value : nullptr, values.objects)) return nullptr;
        ns::KesOrderedTable members;
        // Inserting keeps the first of equal members.
        for (auto &v : values.objects) members.insert(std::move(v), nullptr);
        return makeValue<ns::Set>(std::move(members));
    }
    case KesJSONFoundationForm::Dictionary: {
        List values(decoder), keys(decoder);
        if (!elements(decoder, lookUp(json, QStringLiteral("values"), value) ? &value : nullptr, values.objects)) return nullptr;
        if (!elements(decoder, lookUp(json, QStringLiteral("keys"), value) ? &value : nullptr, keys.objects)) return nullptr;
        // As the foundation's reader pairs them (KesDictionaryFromDecodedKeysAndValues).
        if (keys.objects.size() != values.objects.size()) {
            decoder.fail(KesCodingError_Malformed,
                         KesFormat("The NSDictionary form has %lu keys but %lu values", keys.objects.size(), values.objects.size()));
            return nullptr;
        }
        ns::KesOrderedTable entries;
        for (std::size_t i = 0; i < keys.objects.size(); ++i) entries.insert(std::move(keys.objects[i]), std::move(values.objects[i]));
        return makeValue<ns::Dictionary>(std::move(entries));
    }
    case KesJSONFoundationForm::Data: {
        const bool present = lookUp(json, QStringLiteral("data"), value);
        if (!present || value.type() != element_type::STRING) {
            decoder.fail(KesCodingError_Malformed, present ? QStringLiteral("The NSData form's \"data\" must be a string")
                                                           : QStringLiteral("The NSData form has no \"data\""));
            return nullptr;
        }
        const std::string_view text = stringOf(value);
        // Strict base64: the standard alphabet with padding, nothing ignored,
        // exactly the text that encoding the bytes gives back. Decoded from
        // the parsed text in place.
        bool valid = isCanonicalBase64(text);
        QByteArray bytes;
        if (valid) {
            // Read through a constant view, so the parser's buffer is never decoded into.
            const QByteArray encoded = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
            auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
            valid = static_cast<bool>(decoded);
            bytes = std::move(decoded.decoded);
        }
        if (!valid) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("The NSData form's \"data\" is not valid Base64"));
            return nullptr;
        }
        return makeValue<ns::Data>(std::move(bytes));
    }
    case KesJSONFoundationForm::IndexSet: {
        const bool present = lookUp(json, QStringLiteral("indexes"), value);
        if (!present || value.type() != element_type::ARRAY) {
            decoder.fail(KesCodingError_Malformed, present ? QStringLiteral("The NSIndexSet form's \"indexes\" must be an array")
                                                           : QStringLiteral("The NSIndexSet form has no \"indexes\""));
            return nullptr;
        }
        auto out = makeValue<ns::MutableIndexSet>();
        for (element e : arrayOf(value)) {
            if (e.type() == element_type::INT64) {
                const std::int64_t i = scalarOf<std::int64_t>(e);
                if (i >= 0 && static_cast<std::uint64_t>(i) < ns::IndexSet::npos) {
                    out->addIndex(static_cast<std::uint64_t>(i));
                    continue;
                }
            } else if (const ns::NumberPtr n = numberOf(e)) {
                const bool valid = !n->isBoolean()
                    && (n->isIntegral() ? n->kind() == ns::Number::Kind::Unsigned || n->integerValue() >= 0
                                        : n->doubleValue() >= 0 && std::floor(n->doubleValue()) == n->doubleValue())
                    && n->unsignedIntegerValue() < ns::IndexSet::npos;
                if (valid) {
                    out->addIndex(n->unsignedIntegerValue());
                    continue;
                }
            }
            decoder.fail(KesCodingError_Malformed, KesFormat("The NSIndexSet form holds %@, which is not an index", treeOf(e)));
            return nullptr;
        }
        return out;
    }
    case KesJSONFoundationForm::None: break;
    }
    return nullptr;
}

bool KesJSONDecoder::TextReading::asksByID(const KesJSONDecoder &decoder) { return !decoder.m_delegate || decoder.m_delegate->answersByIdentifier(); }

// resolveReference's steps for the text of the identifier, asked by its
// bytes: the delegate accepts it, and its text is made only for a message.
KesObjectPtr KesJSONDecoder::TextReading::reference(KesJSONDecoder &decoder, const KesID &id, std::size_t known)
{
    KesJSONDecoderDelegate *delegate = decoder.m_delegate;
    // The batch's slot is asked for while the delegate looks (each waits
    // on memory, and most references the delegate does not answer go there).
    if (decoder.m_batch && known == Batch::npos) decoder.m_batch->prefetch(id);
    if (delegate) {
        if (KesObjectPtr live = delegate->objectForID(decoder, id)) return live;
    }
    if (decoder.m_batch) {
        if (const std::size_t i = known != Batch::npos ? known : decoder.m_batch->find(id); i != Batch::npos) {
            bool fresh = false;
            KesObjectPtr object = batchObject(decoder, i, id, fresh);
            if (fresh && object && delegate) delegate->didCreateObjectForID(decoder, object, id);
            return object;
        }
    }
    decoder.fail(KesCodingError_Reference, KesFormat("No object for the reference %@", KesIDGetStringRepresentation(id)));
    return nullptr;
}

namespace {
QString messageTextOf(const QString &cosmosID) { return cosmosID; }
QString messageTextOf(const KesID &id) { return KesIDGetStringRepresentation(id); }
} // namespace

template <class CosmosIDText>
KesObjectPtr KesJSONDecoder::TextReading::batchObject(KesJSONDecoder &decoder, std::size_t i, const CosmosIDText &cosmosID, bool &fresh)
{
    Batch &batch = *decoder.m_batch;
    Batch::Text &entry = batch.texts[i];
    if (entry.state == 2) return entry.object;
    if (entry.state == 3) return (*batch.result)[i];
    if (entry.state == 1) {
        decoder.fail(KesCodingError_Reference, KesFormat("The object %@ refers to itself", messageTextOf(cosmosID)));
        return nullptr;
    }
    entry.state = 1;
    KesObjectPtr object;
    bool read = false;
    if (entry.parsed && entry.keptTape) {
        const KeptText kept(entry.keptTape, entry.keptStrings);
        const simdjson::dom::object json = objectOf(kept.document.root());
        object = taggedObject(decoder, json, text(decoder, std::string_view(entry.keptTag, entry.keptTagSize)), true);
        read = true;
    } else if (entry.parsed) {
        // The text parsed when the batch was checked, and parses
        // again the same (short of memory, its tree reads the same).
        PooledText text(static_cast<std::size_t>((*batch.jsons)[i].size()));
        if (parseText((*batch.jsons)[i], text.document, text.root)) {
            const simdjson::dom::object json = objectOf(text.root);
            object = taggedObject(decoder, json, classTag(decoder, json), true);
            read = true;
        }
    }
    if (!read) {
        KesObjectPtr &tree = batch.treeAt(i);
        if (!tree) tree = JSONTreeWithData((*batch.jsons)[i], nullptr);
        const auto *dictionary = dynamic_cast<const ns::Dictionary *>(tree.get());
        if (!dictionary) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("Could not read an object"));
            return nullptr;
        }
        object = decoder.decodeTaggedObject(*dictionary, stringFor(*dictionary, JSON_CLASS_KEY), true);
    }
    entry.state = 2;
    entry.object = object;
    fresh = true;
    return object;
}

namespace {

// The registered number class, asked of the registry again only after a
// registration: a document's values are mostly plain numbers.
const KesCodingClass *numberClass()
{
    thread_local std::uint64_t generation = 0;
    thread_local KesCodingClassPtr known;
    const std::uint64_t now = KesCodingRegistry::generation();
    if (generation != now || !known) {
        known = KesCodingRegistry::classNamed(QStringLiteral("KesNumber"));
        generation = now;
    }
    return known.get();
}

} // namespace

// readNumberValue of the value's number, read straight from the value when
// the number class reads plain numbers by their value.
KesObjectPtr KesJSONDecoder::TextReading::numberValue(KesJSONDecoder &decoder, const element &value)
{
    const element_type type = value.type();
    const KesCodingClass *reader = type == element_type::BOOL ? nullptr : numberClass();
    if (!reader || !reader->isKesJSONPrimitive() || !reader->objectWithPlainNumber) return decoder.readNumberValue(numberOf(value));
    const double number = type == element_type::DOUBLE  ? scalarOf<double>(value)
                          : type == element_type::INT64 ? static_cast<double>(scalarOf<std::int64_t>(value))
                                                        : static_cast<double>(scalarOf<std::uint64_t>(value));
    KesObjectPtr object = reader->objectWithPlainNumber(number, decoder);
    if (!object && !decoder.failed()) decoder.fail(KesCodingError_Malformed, QStringLiteral("Could not read a number"));
    return decoder.failed() ? nullptr : object;
}

// The batch's objects by their identifier's text, as the keyed decoder's
// resolveReference asks for them.
template KesObjectPtr KesJSONDecoder::TextReading::batchObject<QString>(KesJSONDecoder &, std::size_t, const QString &, bool &);
