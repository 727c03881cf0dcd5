#include "foundation/KesJSONDecoder+Batch.h"

ns::ArrayPtr KesJSONDecoder::decodeObjectsFromArrayOfJSONs(const std::vector<QByteArray> &jsons, KesJSONDecoderDelegate *delegate, KesError *error)
{
    Batch batch(jsons.size());
    batch.jsons = &jsons;
    std::size_t textBytes = 0;
    for (const QByteArray &json : jsons) textBytes += static_cast<std::size_t>(json.size());
    // Each text's "#r", by its bytes when it names an identifier (the
    // batch's texts[i].id), else as text (few batches have any).
    std::vector<QString> names;
    const auto nameText = [&](std::size_t i, QString name) {
        if (names.empty()) names.resize(jsons.size());
        names[i] = std::move(name);
    };
    const auto nameOf = [&](std::size_t i) { return names.empty() ? QString() : names[i]; };
    const auto refuse = [&](const KesError &refusal) {
        KesLog("%@: Decoding Error: %@", QStringLiteral("KesJSONDecoder"), refusal.message);
        if (error) *error = refusal;
    };
    const auto sharedName = [](const QString &name) {
        return KesError{KesCodingErrorDomain, KesCodingError_Malformed, KesFormat("Two stored objects share the identifier %@", name), {}};
    };
    // The named texts enter the index together after the texts are read
    // (Batch::addAll); the first text refused otherwise ends the reading,
    // and is refused unless a named text before it repeats an identifier,
    // so the first refusal in order is the one given.
    std::vector<std::uint64_t> named;
    named.reserve(jsons.size());
    KesError stopped;
    for (std::size_t i = 0; i < jsons.size(); ++i) {
        // Each text's first read waits on memory (the texts together are
        // larger than the caches): the texts a few ahead are asked for now,
        // their buffer's header (its capacity) and first lines.
        constexpr std::size_t kTextsAhead = 8;
        if (i + kTextsAhead < jsons.size()) {
            const char *ahead = jsons[i + kTextsAhead].constData();
            const auto lines = std::min<std::size_t>(static_cast<std::size_t>(jsons[i + kTextsAhead].size()) / 64 + 1, 4);
            __builtin_prefetch(ahead - 32);
            for (std::size_t line = 0; line < lines; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        Batch::Text &entry = batch.texts[i];
        KesError parseError;
        KesObjectPtr tree;
        bool shaped = false;
        bool parsed = false;
        {
            // A small text parses into the batch's memory, kept when the
            // text is one of the batch's; a large one into a pooled document.
            const auto size = static_cast<std::size_t>(jsons[i].size());
            simdjson::dom::document *placed = batch.kept.place(size);
            std::optional<PooledText> pooled;
            if (!placed) pooled.emplace(size);
            element root;
            parsed = parseText(jsons[i], placed ? *placed : pooled->document, root);
            if (parsed && root.type() == element_type::OBJECT) {
                // The last of each key counts, as when the object is read.
                element reference, tag;
                bool hasReference = false, hasTag = false;
                for (auto field : objectOf(root)) {
                    if (field.key.size() != 2 || field.key[0] != '#') continue;
                    if (field.key[1] == 'r') { reference = field.value; hasReference = true; }
                    else if (field.key[1] == 'c') { tag = field.value; hasTag = true; }
                }
                const bool tagged = hasTag && tag.type() == element_type::STRING && !stringOf(tag).empty();
                if (tagged && hasReference && reference.type() == element_type::STRING && !stringOf(reference).empty()) {
                    // Read while the document still holds the text.
                    const std::string_view cosmosID = stringOf(reference);
                    shaped = true;
                    if (const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(cosmosID)) {
                        entry.id = *id;
                        entry.named = true;
                    } else {
                        nameText(i, textOf(cosmosID));
                    }
                    if (placed && batch.kept.keep(entry.keptTape, entry.keptStrings)) {
                        // The tag's bytes lie in the kept string bytes.
                        const std::string_view tagText = stringOf(tag);
                        entry.keptTag = tagText.data();
                        entry.keptTagSize = static_cast<std::uint32_t>(tagText.size());
                    }
                }
            }
        }
        if (!parsed) {
            tree = JSONTreeWithData(jsons[i], &parseError);
            if (const auto *object = dynamic_cast<const ns::Dictionary *>(tree.get())) {
                const QString cosmosID = stringFor(*object, kReferenceKey);
                shaped = !stringFor(*object, JSON_CLASS_KEY).isEmpty() && !cosmosID.isEmpty();
                if (const std::optional<KesID> id = shaped ? KesIDFromStringRepresentation(cosmosID) : std::nullopt) {
                    entry.id = *id;
                    entry.named = true;
                } else {
                    nameText(i, cosmosID);
                }
            }
        }
        if ((parsed || tree) && !shaped)
            parseError = KesError{KesCodingErrorDomain, KesCodingError_Malformed,
                                  QStringLiteral("A stored object must be a JSON object with a class tag \"#c\" and an identifier \"#r\""), {}};
        if (!parseError.isNull()) {
            stopped = parseError;
            break;
        }
        if (entry.named) {
            named.push_back(batch.entryOf(i));
        } else if (!batch.add(nameOf(i), i)) {
            stopped = sharedName(nameOf(i));
            break;
        }
        if (tree) batch.treeAt(i) = std::move(tree);
        entry.parsed = parsed;
    }
    if (const std::size_t repeated = batch.addAll(named); repeated != Batch::npos) {
        refuse(sharedName(KesIDGetStringRepresentation(batch.texts[repeated].id)));
        return nullptr;
    }
    if (!stopped.isNull()) {
        refuse(stopped);
        return nullptr;
    }

    Reading reading(textBytes);
    KesJSONDecoder decoder(delegate);
    decoder.m_batch = &batch;
    const ReadingScope scope(decoder, reading);
    const bool byID = TextReading::asksByID(decoder);
    auto result = ns::MutableArray::array();
    result->storage().reserve(jsons.size());
    batch.result = &result->storage();
    // The texts' live objects are asked for a run ahead, as an array's
    // references are (TextReading::elements); on a first reading few are
    // live, and the others are asked again in turn, from memory now near.
    // Most texts are decoded already when their turn comes (a reference
    // named them): the object decoded is what the delegate would answer,
    // when it answers created objects, and it is not asked.
    const bool ownObjects = byID && delegate && delegate->answersCreatedObjects();
    constexpr std::size_t kAhead = 16;
    std::size_t asked[kAhead];
    KesObjectPtr live[kAhead];
    for (std::size_t i = 0; i < jsons.size(); ++i) {
        Batch::Text &entry = batch.texts[i];
        if (byID && delegate && i % kAhead == 0) {
            KesID run[kAhead];
            std::size_t count = 0;
            for (std::size_t k = 0; k < kAhead; ++k) {
                asked[k] = kAhead;
                if (i + k < jsons.size() && batch.texts[i + k].named && !(ownObjects && batch.texts[i + k].state == 2)) {
                    asked[k] = count;
                    run[count++] = batch.texts[i + k].id;
                }
            }
            for (std::size_t k = 0; k < kAhead; ++k) live[k] = nullptr;
            if (count) delegate->objectsForIDs(decoder, run, count, live);
        }
        KesObjectPtr object;
        if (entry.named && byID && ownObjects && entry.state == 2) {
            // Moved rather than copied: the object's counts are far from
            // here by now (a text's references decode most texts before
            // their turn), and the batch would count it down again when it ends.
            object = std::move(entry.object);
            entry.state = 3;
        } else if (entry.named && byID) {
            const std::size_t k = delegate ? asked[i % kAhead] : kAhead;
            // Each text is the only one of its identifier.
            object = k < kAhead && live[k] ? std::move(live[k]) : TextReading::reference(decoder, entry.id, i);
        } else {
            // An identifier's own text, when the delegate is asked by text.
            object = decoder.resolveReference(entry.named ? KesIDGetStringRepresentation(entry.id) : nameOf(i));
        }
        if (decoder.failed() || !object) {
            if (error) *error = decoder.failed() ? decoder.error() : KesError{KesCodingErrorDomain, KesCodingError_Malformed, QStringLiteral("Could not read an object"), {}};
            return nullptr;
        }
        result->addObject(std::move(object));
    }
    return result;
}
