/*
 * Turns a graph of platform objects into binary property list bytes and back. Writing takes two
 * passes: the first numbers the objects and records their references, the second emits them,
 * followed by the offset table and the trailer. Reading goes the other way: it checks the trailer,
 * then follows references from the top object through the offset table, building children before
 * their container. Both directions recurse under the same depth limit from the extensions and
 * report failure through the caller's error.
 */
#include "platform/core/NSPropertyList.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QtEndian>
#include <bit>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace ns {

namespace {

// The array also holds a terminating zero, so the code copies and compares kHeaderSize bytes, not
// sizeof.
constexpr char kMagic[] = "bplist00";
constexpr std::size_t kHeaderSize = 8;
// Six zero bytes, two one-byte sizes and three eight-byte numbers: 6 + 2 + 24 = 32.
constexpr std::size_t kTrailerSize = 32;

// The result is a power of two, which the integer markers rely on because they store its exponent.
// 255 takes one byte, 256 takes two.
int bytesFor(std::uint64_t value)
{
    if (value <= 0xff) return 1;
    if (value <= 0xffff) return 2;
    if (value <= 0xffffffffULL) return 4;
    return 8;
}

void appendBigEndian(QByteArray &out, std::uint64_t value, int size)
{
    // Starts with the highest byte: 0x1234 in two bytes becomes 0x12, 0x34.
    for (int i = size - 1; i >= 0; --i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// ---- Writing

class Writer {
public:
    Writer(const PropertyListExtensions &extensions, KesError *error) : m_extensions(extensions), m_error(error) {}

    QByteArray write(const KesObjectPtr &root)
    {
        // Objects are numbered in a first pass so that references have one width.
        if (!collect(root, 0)) return {};
        // Taken from the count, which is one above the highest index, so every reference fits.
        // With 256 objects references take two bytes, although index 255 would fit in one.
        const int refSize = bytesFor(m_objects.size());
        QByteArray body(kMagic, kHeaderSize);
        std::vector<std::uint64_t> offsets;
        offsets.reserve(m_objects.size());
        for (const Entry &entry : m_objects) {
            // The offset must be noted before the object is appended, since it is where the marker
            // will land. The offsets stay in index order, as the table needs.
            offsets.push_back(static_cast<std::uint64_t>(body.size()));
            writeObject(body, entry, refSize);
        }
        const std::uint64_t tableOffset = static_cast<std::uint64_t>(body.size());
        // The table starts after the last object, so a width that holds its offset holds every
        // object offset too.
        const int offsetSize = bytesFor(tableOffset);
        for (std::uint64_t offset : offsets) appendBigEndian(body, offset, offsetSize);
        // The trailer begins here, and its order must match the positions read() uses: sizes at
        // bytes 6 and 7, then object count, top index and table offset at 8, 16 and 24.
        body.append(QByteArray(6, '\0'));
        body.append(static_cast<char>(offsetSize));
        body.append(static_cast<char>(refSize));
        appendBigEndian(body, m_objects.size(), 8);
        // The top object is index 0 because collect enters the root first.
        appendBigEndian(body, 0, 8);
        appendBigEndian(body, tableOffset, 8);
        return body;
    }

private:
    struct Entry {
        // Not owned: the graph must stay alive and unchanged until write() returns.
        const KesObject *object;
        std::vector<std::size_t> refs; // arrays: elements; dictionaries: keys, then values
        QByteArray identifier;         // the 16 bytes of an identifier
    };

    bool fail(const QString &message)
    {
        KesSetError(m_error, PropertyListErrorDomain, PropertyListWriteInvalidError, message);
        return false;
    }

    // The index of the object's entry, after entering it and its contents.
    bool collect(const KesObjectPtr &object, int depth, std::size_t *index = nullptr)
    {
        if (!object) return fail(QStringLiteral("Property lists cannot hold nil"));
        if (depth > m_extensions.maximumDepth) return fail(QStringLiteral("The property list nests too deeply"));
        // The entry is made before its contents, so a parent has a lower index than its children:
        // an array of two strings becomes 0 with references 1 and 2. Entries are not shared, so an
        // object reached twice is written twice, and an array that contained itself would run into
        // the depth limit.
        const std::size_t me = m_objects.size();
        if (index) *index = me;
        m_objects.push_back({object.get(), {}, {}});
        if (const auto *array = dynamic_cast<const Array *>(object.get())) {
            std::vector<std::size_t> refs;
            for (const auto &element : array->objects()) {
                std::size_t i = 0;
                if (!collect(element, depth + 1, &i)) return false;
                refs.push_back(i);
            }
            // Reached by index because the recursive calls append to m_objects and may move its
            // storage; a reference taken earlier could dangle.
            m_objects[me].refs = std::move(refs);
            return true;
        }
        if (const auto *dictionary = dynamic_cast<const Dictionary *>(object.get())) {
            std::vector<std::size_t> keys, values;
            const auto allKeys = dictionary->allKeys();
            const auto allValues = dictionary->allValues();
            for (std::size_t k = 0; k < allKeys.size(); ++k) {
                if (!kes_isKind<String>(allKeys[k].get())) return fail(QStringLiteral("Property list dictionaries need string keys"));
                std::size_t i = 0;
                if (!collect(allKeys[k], depth + 1, &i)) return false;
                keys.push_back(i);
                if (!collect(allValues[k], depth + 1, &i)) return false;
                values.push_back(i);
            }
            // Indexes are given out pair by pair but stored with the keys first. For two pairs
            // under a root at 0, the keys are 1 and 3 and the values 2 and 4, so the references
            // read 1, 3, 2, 4.
            keys.insert(keys.end(), values.begin(), values.end());
            m_objects[me].refs = std::move(keys);
            return true;
        }
        if (kes_isKind<String>(object.get()) || kes_isKind<Number>(object.get()) || kes_isKind<Data>(object.get())) return true;
        if (m_extensions.allowsNull && kes_isKind<Null>(object.get())) return true;
        // Asked only about objects that no earlier test accepted. A result of any length but 16
        // counts as a refusal; the accepted bytes are kept so that the second pass need not ask
        // again.
        if (m_extensions.identifierBytes) {
            QByteArray bytes = m_extensions.identifierBytes(*object);
            if (bytes.size() == 16) {
                m_objects[me].identifier = std::move(bytes);
                return true;
            }
        }
        return fail(KesFormat("Property lists cannot hold objects of class %@", object->className()));
    }

    static void writeMarker(QByteArray &out, std::uint8_t type, std::size_t count)
    {
        // Counts up to 14 fit in the marker's low four bits; 15 there announces a separate
        // integer. A 20-character ASCII string starts 0x5f, 0x10, 0x14, and 300 elements in an
        // array start 0xaf, 0x11, 0x01, 0x2c.
        if (count < 15) {
            out.append(static_cast<char>(type | count));
            return;
        }
        out.append(static_cast<char>(type | 0x0f));
        const int size = bytesFor(count);
        // The low bits hold the exponent of the byte width: 1, 2, 4 and 8 bytes become 0x10, 0x11,
        // 0x12 and 0x13.
        out.append(static_cast<char>(0x10 | std::countr_zero(static_cast<unsigned>(size))));
        appendBigEndian(out, count, size);
    }

    static void writeObject(QByteArray &out, const Entry &entry, int refSize)
    {
        const KesObject *object = entry.object;
        // Tested first, because the object's class is known only to the extension and the branches
        // below would not recognise it.
        if (!entry.identifier.isEmpty()) {
            out.append(static_cast<char>(0x8f));
            out.append(entry.identifier);
            return;
        }
        if (kes_isKind<Null>(object)) {
            out.append('\0');
            return;
        }
        if (const auto *number = dynamic_cast<const Number *>(object)) {
            switch (number->kind()) {
            case Number::Kind::Bool: out.append(static_cast<char>(number->boolValue() ? 0x09 : 0x08)); return;
            case Number::Kind::Double: {
                out.append(static_cast<char>(0x23));
                appendBigEndian(out, std::bit_cast<std::uint64_t>(number->doubleValue()), 8);
                return;
            }
            case Number::Kind::Unsigned:
                // In eight bytes such a value would read back as negative, since that width is
                // signed. Smaller unsigned values are written as plain integers.
                if (number->unsignedIntegerValue() > static_cast<std::uint64_t>(INT64_MAX)) {
                    out.append(static_cast<char>(0x14)); // 16 bytes: the high half zero
                    appendBigEndian(out, 0, 8);
                    appendBigEndian(out, number->unsignedIntegerValue(), 8);
                    return;
                }
                [[fallthrough]];
            case Number::Kind::Integer: {
                // Widths below eight bytes read back as unsigned, so 200 can take the single byte
                // 0xc8, while -1 becomes 0x13 and eight bytes of 0xff.
                const std::int64_t v = number->integerValue();
                // Negative integers take all eight bytes, as the platform writes them.
                const int size = v < 0 ? 8 : bytesFor(static_cast<std::uint64_t>(v));
                out.append(static_cast<char>(0x10 | std::countr_zero(static_cast<unsigned>(size))));
                appendBigEndian(out, static_cast<std::uint64_t>(v), size);
                return;
            }
            }
        }
        if (const auto *string = dynamic_cast<const String *>(object)) {
            const QString &text = string->text();
            // One character at 0x80 or above moves the whole string to the two-byte form. The
            // count is then in UTF-16 units, so a character outside the basic plane counts as two.
            bool ascii = true;
            for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
            if (ascii) {
                writeMarker(out, 0x50, static_cast<std::size_t>(text.size()));
                out.append(text.toLatin1());
            } else {
                writeMarker(out, 0x60, static_cast<std::size_t>(text.size()));
                for (QChar c : text) appendBigEndian(out, c.unicode(), 2);
            }
            return;
        }
        if (const auto *data = dynamic_cast<const Data *>(object)) {
            writeMarker(out, 0x40, static_cast<std::size_t>(data->length()));
            out.append(data->bytes());
            return;
        }
        // Only arrays and dictionaries get this far, as collect refuses the rest. A dictionary's
        // count is its pairs, half of its references.
        const bool isArray = dynamic_cast<const Array *>(object) != nullptr;
        writeMarker(out, isArray ? 0xa0 : 0xd0, isArray ? entry.refs.size() : entry.refs.size() / 2);
        for (std::size_t ref : entry.refs) appendBigEndian(out, ref, refSize);
    }

    // Held by reference, so the extensions must outlive the writer.
    const PropertyListExtensions &m_extensions;
    KesError *m_error;
    std::vector<Entry> m_objects;
};

// ---- Reading

class Reader {
public:
    Reader(const QByteArray &data, const PropertyListExtensions &extensions, KesError *error)
        : m_data(reinterpret_cast<const std::uint8_t *>(data.constData())), m_size(static_cast<std::size_t>(data.size())), m_extensions(extensions),
          m_error(error) {}

    KesObjectPtr read()
    {
        // The size test comes first, so that neither the comparison nor the trailer reads past the
        // end; 40 bytes is the least accepted.
        if (m_size < kHeaderSize + kTrailerSize || std::memcmp(m_data, kMagic, kHeaderSize) != 0)
            return fail(QStringLiteral("The data is not a binary property list"));
        const std::uint8_t *trailer = m_data + m_size - kTrailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = qFromBigEndian<std::uint64_t>(trailer + 8);
        const std::uint64_t top = qFromBigEndian<std::uint64_t>(trailer + 16);
        m_tableOffset = qFromBigEndian<std::uint64_t>(trailer + 24);
        const std::size_t end = m_size - kTrailerSize;
        // Limits both widths to what readUInt can hold in 64 bits, and rules out zero before they
        // are used as divisors.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8) return fail(QStringLiteral("Bad integer sizes in the trailer"));
        // The order matters: the table offset is known to be at most end before it is subtracted.
        // Dividing the space avoids an overflow in count times width. In 100 bytes end is 68, so a
        // table at 60 with one-byte offsets allows at most 8 objects.
        if (m_count == 0 || top >= m_count || m_tableOffset < kHeaderSize || m_tableOffset > end ||
            m_count > (end - m_tableOffset) / m_offsetSize)
            return fail(QStringLiteral("The offset table lies outside the data"));
        // The count is bounded by the table's room by now, so a forged number cannot demand a
        // cache larger than the input justifies.
        m_cache.assign(m_count, nullptr);
        return object(top, 0);
    }

private:
    KesObjectPtr fail(const QString &message)
    {
        // Only the first failure sets the error; the nil it returns passes up through the
        // enclosing containers, and m_failed stops further objects from being read.
        if (!m_failed) KesSetError(m_error, PropertyListErrorDomain, PropertyListReadCorruptError, message);
        m_failed = true;
        return nullptr;
    }

    std::uint64_t readUInt(std::size_t at, int size) const
    {
        // Does no bounds check: callers establish the range with inBody, or through the table
        // check in read().
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) v = (v << 8) | m_data[at + i];
        return v;
    }

    // Whether [at, at + length) lies within the object area (before the offset table).
    bool inBody(std::size_t at, std::uint64_t length) const { return at <= m_tableOffset && length <= m_tableOffset - at; }

    // The count of a container or string: the marker's low bits, or an
    // integer object after it when they are all set. at moves past it.
    bool count(std::uint8_t marker, std::size_t &at, std::uint64_t &out)
    {
        // 0xd4 gives 4 and leaves at alone; 0x5f, 0x10, 0x14 gives 20 and moves at two bytes on,
        // to the first character. A false result sets no error, which is left to the end of parse.
        out = marker & 0x0f;
        if (out != 0x0f) return true;
        if (!inBody(at, 1)) return false;
        const std::uint8_t intMarker = m_data[at];
        if ((intMarker & 0xf0) != 0x10 || (intMarker & 0x0f) > 3) return false;
        const int size = 1 << (intMarker & 0x0f);
        if (!inBody(at + 1, static_cast<std::uint64_t>(size))) return false;
        out = readUInt(at + 1, size);
        at += 1 + static_cast<std::size_t>(size);
        return true;
    }

    KesObjectPtr object(std::uint64_t index, int depth)
    {
        if (m_failed) return nullptr;
        if (index >= m_count) return fail(QStringLiteral("An object reference lies outside the table"));
        // An object referred to from several places is parsed once and shared. This comes before
        // the depth test, so a finished object is returned at whatever depth it is met again.
        if (m_cache[index]) return m_cache[index];
        if (depth > m_extensions.maximumDepth) return fail(QStringLiteral("The property list nests too deeply"));
        // Holds the indexes now being parsed, from the top object down. Meeting one again means a
        // cycle; an array 0 that lists 0 fails here. The index is taken out afterwards, so
        // siblings may refer to the same object.
        if (!m_onPath.insert(index).second) return fail(QStringLiteral("The property list refers to itself"));
        KesObjectPtr result = parse(readUInt(static_cast<std::size_t>(m_tableOffset + index * m_offsetSize), m_offsetSize), depth);
        m_onPath.erase(index);
        if (result) m_cache[index] = result;
        return result;
    }

    KesObjectPtr parse(std::uint64_t offset, int depth)
    {
        // The lower bound keeps references out of the header, and inBody keeps the marker before
        // the offset table.
        if (offset < kHeaderSize || !inBody(static_cast<std::size_t>(offset), 1)) return fail(QStringLiteral("An object offset lies outside the data"));
        std::size_t at = static_cast<std::size_t>(offset);
        const std::uint8_t marker = m_data[at++];
        const std::uint8_t low = marker & 0x0f;
        // The high four bits pick the kind and the low four carry a size or count. A case that
        // breaks instead of returning ends at the shared failure below the switch.
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) return Number::numberWithBool(marker == 0x09);
            if (marker == 0x00 && m_extensions.allowsNull) return Null::null();
            break;
        case 0x8: {
            if (low != 0x0f || !m_extensions.objectForIdentifierBytes || !inBody(at, 16)) break;
            KesObjectPtr identifier = m_extensions.objectForIdentifierBytes(QByteArray(reinterpret_cast<const char *>(m_data + at), 16));
            if (identifier) return identifier;
            break;
        }
        case 0x1: {
            if (low > 4) break;
            const int size = 1 << low;
            if (!inBody(at, static_cast<std::uint64_t>(size))) break;
            if (size == 16) {
                // Only the platform's form of unsigned 64-bit values: the high half zero.
                if (readUInt(at, 8) != 0) break;
                return Number::numberWithUnsignedInteger(readUInt(at + 8, 8));
            }
            // 1, 2 and 4 bytes are unsigned; 8 bytes are signed (two's complement).
            return Number::numberWithInteger(static_cast<std::int64_t>(readUInt(at, size)));
        }
        case 0x2: {
            // Four-byte floats are accepted and widened, though the writer produces only the
            // eight-byte form.
            if (low == 2 && inBody(at, 4)) return Number::numberWithDouble(std::bit_cast<float>(static_cast<std::uint32_t>(readUInt(at, 4))));
            if (low == 3 && inBody(at, 8)) return Number::numberWithDouble(std::bit_cast<double>(readUInt(at, 8)));
            break;
        }
        case 0x4: {
            std::uint64_t n = 0;
            if (!count(marker, at, n) || !inBody(at, n)) break;
            return Data::data(QByteArray(reinterpret_cast<const char *>(m_data + at), static_cast<qsizetype>(n)));
        }
        case 0x5: {
            std::uint64_t n = 0;
            if (!count(marker, at, n) || !inBody(at, n)) break;
            return String::string(QString::fromLatin1(reinterpret_cast<const char *>(m_data + at), static_cast<qsizetype>(n)));
        }
        case 0x6: {
            std::uint64_t n = 0;
            // Comparing n with half the body first keeps n * 2 from wrapping round to a small
            // length that inBody would accept.
            if (!count(marker, at, n) || n > m_tableOffset / 2 || !inBody(at, n * 2)) break;
            QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
            for (std::uint64_t i = 0; i < n; ++i) text[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(readUInt(at + 2 * i, 2)));
            return String::string(text);
        }
        case 0xa:
        case 0xd: {
            const bool isArray = (marker >> 4) == 0xa;
            std::uint64_t n = 0;
            if (!count(marker, at, n)) break;
            const std::uint64_t refs = isArray ? n : 2 * n;
            // The test on n itself is needed because 2 * n may already have wrapped: n = 2^63
            // gives refs = 0, which the other two tests would pass. The division likewise protects
            // the product with m_refSize, and together they bound the reserve below.
            if (n > m_tableOffset || refs > m_tableOffset / m_refSize || !inBody(at, refs * m_refSize)) break;
            std::vector<KesObjectPtr> items;
            items.reserve(static_cast<std::size_t>(refs));
            for (std::uint64_t i = 0; i < refs; ++i) {
                KesObjectPtr item = object(readUInt(at + i * m_refSize, m_refSize), depth + 1);
                // The nested call has already recorded the failure, so nil is passed on as it is.
                if (!item) return nullptr;
                // In a dictionary the first n references are the keys, so only those are tested.
                if (!isArray && i < n && !kes_isKind<String>(item.get())) return fail(QStringLiteral("A dictionary key is not a string"));
                items.push_back(std::move(item));
            }
            if (isArray) return Array::arrayWithObjects(std::move(items));
            auto dictionary = MutableDictionary::dictionary();
            // Key i pairs with the item n places later: with n = 2, items 0 and 2 form the first
            // entry.
            for (std::uint64_t i = 0; i < n; ++i) dictionary->setObject(items[n + i], items[i]);
            return dictionary->copy();
        }
        default:
            break;
        }
        return fail(KesFormat("Unreadable object at offset %lu", static_cast<unsigned long>(offset)));
    }

    // Points into the caller's byte array, which must outlive the reader.
    const std::uint8_t *m_data;
    std::size_t m_size;
    const PropertyListExtensions &m_extensions;
    KesError *m_error;
    int m_offsetSize = 0;
    int m_refSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_tableOffset = 0;
    // Indexed by object number; nil marks an object that has not been completed.
    std::vector<KesObjectPtr> m_cache;
    std::unordered_set<std::uint64_t> m_onPath;
    bool m_failed = false;
};

} // namespace

QByteArray PropertyListSerialization::dataWithPropertyList(const KesObjectPtr &plist, KesError *error)
{
    // The default extensions refuse null and identifiers. The temporary lives until the call
    // returns, which is long enough because the writer that refers to it ends inside that call.
    return dataWithPropertyList(plist, PropertyListExtensions{}, error);
}

KesObjectPtr PropertyListSerialization::propertyListWithData(const QByteArray &data, KesError *error)
{
    return propertyListWithData(data, PropertyListExtensions{}, error);
}

QByteArray PropertyListSerialization::dataWithPropertyList(const KesObjectPtr &plist, const PropertyListExtensions &extensions, KesError *error)
{
    return Writer(extensions, error).write(plist);
}

KesObjectPtr PropertyListSerialization::propertyListWithData(const QByteArray &data, const PropertyListExtensions &extensions, KesError *error)
{
    Reader reader(data, extensions, error);
    return reader.read();
}

} // namespace ns
