// The one unit that includes qpdf: documents, pages, objects and stream data.
// Every call into qpdf runs inside guarded(), which turns an exception into a
// plain failure and hands qpdf's warnings to the log.

#include "platform/pdf/CGPDFDocument.h"

#include "platform/core/KesLog.h"
#include "platform/pdf/CGPDFInternal.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QtCore/QFile>
#include <cmath>
#include <stdexcept>

namespace cg {

namespace {

// qpdf keeps the leading slash in the names it returns, while a PDFObject gives them out without
// it: "/Type" becomes "Type". One slash is removed; an empty name, or one without a slash, comes
// back as it is.
QByteArray withoutSlash(const std::string &name)
{
    return QByteArray::fromStdString(!name.empty() && name.front() == '/' ? name.substr(1) : name);
}

// A rectangle of four finite numbers, standardised; the null rectangle otherwise.
Rect rectFromArray(QPDFObjectHandle array)
{
    // A malformed box gives the null rectangle, not a partly filled one, so that open() can test
    // for it and fall back to the media box or the default size.
    if (!array.isArray() || array.getArrayNItems() != 4) return Rect::null();
    double v[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isNumber()) return Rect::null();
        v[i] = item.getNumericValue();
        if (!std::isfinite(v[i])) return Rect::null();
    }
    // The array holds two opposite corners, not an origin and a size. Corners in the other order
    // first give negative sizes: [100 200 0 0] becomes origin (100, 200) with size -100 by -200,
    // which standardising turns into origin (0, 0) with size 100 by 200.
    return Rect(v[0], v[1], v[2] - v[0], v[3] - v[1]).standardized();
}

// The stream data collected with a ceiling: writing past it throws, which
// stops qpdf's decoding.
class CappedBuffer final : public Pipeline {
public:
    explicit CappedBuffer(std::size_t limit) : Pipeline("capped buffer", nullptr), limit(limit) {}
    void write(unsigned char const *data, size_t length) override
    {
        // The test comes before the append, so the buffer never grows past the limit; a stream of
        // exactly limit bytes still passes.
        if (static_cast<std::size_t>(bytes.size()) + length > limit) {
            // Set before the throw, so that streamData() can tell an oversized stream from an
            // undecodable one even if the exception ends as a plain false on its way through the
            // pipeline.
            overflow = true;
            throw std::length_error("stream data exceeds the limit");
        }
        bytes.append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(length));
    }
    void finish() override {}
    std::size_t limit;
    QByteArray bytes;
    bool overflow = false;
};

// Brings the shapes such an entry can have to one list: an array gives its elements, a missing or
// null entry an empty list, and a single name or dictionary a list of one. decode() reads the
// filters' parameters with it too.
std::vector<QPDFObjectHandle> filtersOf(QPDFObjectHandle dictionary, const char *key)
{
    QPDFObjectHandle value = dictionary.getKey(key);
    if (value.isArray()) return value.getArrayAsVector();
    if (value.isNull()) return {};
    return {value};
}

// Decodes the stream, or the stream's raw data through the first filters
// only; false when qpdf cannot decode it.
bool decode(QPDF *qpdf, QPDFObjectHandle stream, std::size_t keptFilters, CappedBuffer *out)
{
    QPDFObjectHandle source = stream;
    // The value -1, cast to an unsigned size, asks for the whole stream to be decoded as it
    // stands; other values count the leading filters to undo.
    if (keptFilters != static_cast<std::size_t>(-1)) {
        QPDFObjectHandle dictionary = stream.getDict();
        std::vector<QPDFObjectHandle> filters = filtersOf(dictionary, "/Filter");
        std::vector<QPDFObjectHandle> parameters = filtersOf(dictionary, "/DecodeParms");
        // The caller passes one less than the number of filters, so this drops the last one.
        // Parameters pair with filters by position and are cut to the same length; a shorter list
        // stays as it is.
        filters.resize(keptFilters);
        if (parameters.size() > keptFilters) parameters.resize(keptFilters);
        std::shared_ptr<Buffer> raw = stream.getRawStreamData();
        const std::string rawBytes(reinterpret_cast<const char *>(raw->getBuffer()), raw->getSize());
        // With no filter left to undo, the raw bytes are the answer: a stream whose one filter is
        // /DCTDecode yields its JPEG data. Writing through the capped buffer keeps the limit in
        // force here too.
        if (keptFilters == 0) {
            out->write(reinterpret_cast<const unsigned char *>(rawBytes.data()), rawBytes.size());
            return true;
        }
        // A new stream carries the shortened filter list, so qpdf does the partial decoding and
        // the dictionary of the document's own stream stays unchanged.
        source = QPDFObjectHandle::newStream(qpdf, rawBytes);
        source.getDict().replaceKey("/Filter", QPDFObjectHandle::newArray(filters));
        if (!parameters.empty()) source.getDict().replaceKey("/DecodeParms", QPDFObjectHandle::newArray(parameters));
    }
    bool attempted = false;
    // This decode level covers qpdf's general and its specialised lossless filters, but not lossy
    // ones such as DCT. The attempted flag tells whether filtering took place at all; without it,
    // bytes that are still encoded could pass for decoded ones.
    const bool ok = source.pipeStreamData(out, &attempted, 0, qpdf_dl_specialized, false, false);
    return ok && attempted && !out->overflow;
}

} // namespace

// MARK: - Objects

PDFObjectType PDFObject::type() const
{
    if (!m_handle) return PDFObjectType::Unknown;
    return guarded(m_handle->state, PDFObjectType::Unknown, [&] {
        QPDFObjectHandle o = m_handle->object;
        switch (o.getTypeCode()) {
        case ::ot_null: return PDFObjectType::Null;
        case ::ot_boolean: return PDFObjectType::Boolean;
        case ::ot_integer: return PDFObjectType::Integer;
        case ::ot_real: return PDFObjectType::Real;
        case ::ot_name: return PDFObjectType::Name;
        case ::ot_string: return PDFObjectType::String;
        case ::ot_array: return PDFObjectType::Array;
        case ::ot_dictionary: return PDFObjectType::Dictionary;
        case ::ot_stream: return PDFObjectType::Stream;
        // Operators, such as those made by operatorNamed(), end up here.
        default: return PDFObjectType::Unknown;
        }
    });
}

// The typed getters share one pattern: the type is checked first and the output is written only on
// success, so a value the caller has preset survives a false answer. No conversion takes place
// between types.
bool PDFObject::getBoolean(bool *value) const
{
    if (!m_handle) return false;
    return guarded(m_handle->state, false, [&] {
        QPDFObjectHandle o = m_handle->object;
        if (!o.isBool()) return false;
        *value = o.getBoolValue();
        return true;
    });
}

bool PDFObject::getInteger(std::int64_t *value) const
{
    if (!m_handle) return false;
    return guarded(m_handle->state, false, [&] {
        QPDFObjectHandle o = m_handle->object;
        if (!o.isInteger()) return false;
        *value = static_cast<std::int64_t>(o.getIntValue());
        return true;
    });
}

bool PDFObject::getNumber(double *value) const
{
    if (!m_handle) return false;
    return guarded(m_handle->state, false, [&] {
        QPDFObjectHandle o = m_handle->object;
        if (!o.isNumber()) return false;
        const double v = o.getNumericValue();
        // NaN compares false with everything and would slip through range checks further up, so it
        // counts as no number.
        if (std::isnan(v)) return false;
        *value = v;
        return true;
    });
}

bool PDFObject::getName(QByteArray *value) const
{
    if (!m_handle) return false;
    return guarded(m_handle->state, false, [&] {
        QPDFObjectHandle o = m_handle->object;
        if (!o.isName()) return false;
        *value = withoutSlash(o.getName());
        return true;
    });
}

bool PDFObject::getString(QByteArray *value) const
{
    if (!m_handle) return false;
    return guarded(m_handle->state, false, [&] {
        QPDFObjectHandle o = m_handle->object;
        if (!o.isString()) return false;
        *value = QByteArray::fromStdString(o.getStringValue());
        return true;
    });
}

std::size_t PDFObject::arrayCount() const
{
    if (!m_handle) return 0;
    return guarded(m_handle->state, std::size_t(0), [&] {
        QPDFObjectHandle o = m_handle->object;
        // qpdf counts in int; the clamp at 0 keeps a negative count from turning into a huge
        // unsigned one.
        return o.isArray() ? static_cast<std::size_t>(std::max(0, o.getArrayNItems())) : std::size_t(0);
    });
}

PDFObject PDFObject::arrayObjectAtIndex(std::size_t index) const
{
    if (!m_handle) return PDFObject();
    return guarded(m_handle->state, PDFObject(), [&] {
        QPDFObjectHandle o = m_handle->object;
        // The index is compared as a size before it is narrowed to int, so an index too large for
        // int is refused and not wrapped into range.
        if (!o.isArray() || index >= static_cast<std::size_t>(std::max(0, o.getArrayNItems()))) return PDFObject();
        return wrap(m_handle->state, o.getArrayItem(static_cast<int>(index)));
    });
}

std::vector<QByteArray> PDFObject::dictionaryKeys() const
{
    if (!m_handle) return {};
    return guarded(m_handle->state, std::vector<QByteArray>(), [&] {
        QPDFObjectHandle o = m_handle->object;
        std::vector<QByteArray> keys;
        // A stream is not a dictionary to qpdf, so it gives no keys here; its entries are reached
        // through streamDictionary().
        if (!o.isDictionary()) return keys;
        for (const std::string &key : o.getKeys()) keys.push_back(withoutSlash(key));
        return keys;
    });
}

PDFObject PDFObject::dictionaryObjectForKey(const QByteArray &key) const
{
    if (!m_handle) return PDFObject();
    return guarded(m_handle->state, PDFObject(), [&] {
        QPDFObjectHandle o = m_handle->object;
        const std::string name = "/" + key.toStdString();
        // hasKey() answers false for an entry whose value is null, so such an entry reads as an
        // invalid object, the same as a missing one.
        if (!o.isDictionary() || !o.hasKey(name)) return PDFObject();
        return wrap(m_handle->state, o.getKey(name));
    });
}

void PDFObject::enumerateDictionary(const std::function<void(const QByteArray &key, const PDFObject &value)> &body) const
{
    if (!m_handle) return;
    // The entries are gathered first, so that the body runs outside the guard.
    using Entries = std::vector<std::pair<QByteArray, PDFObject>>;
    // If reading fails part way, the fallback replaces the partial list, and the body is then not
    // called at all.
    const Entries entries = guarded(m_handle->state, Entries(), [&] {
        Entries result;
        QPDFObjectHandle o = m_handle->object;
        if (!o.isDictionary()) return result;
        for (auto item : o.ditems()) result.emplace_back(withoutSlash(item.first), wrap(m_handle->state, item.second));
        return result;
    });
    for (const auto &[key, value] : entries) body(key, value);
}

PDFObject PDFObject::streamDictionary() const
{
    if (!m_handle) return PDFObject();
    return guarded(m_handle->state, PDFObject(), [&] {
        QPDFObjectHandle o = m_handle->object;
        if (!o.isStream()) return PDFObject();
        return wrap(m_handle->state, o.getDict());
    });
}

PDFStreamData PDFObject::streamData(std::size_t limit) const
{
    // Decoding needs the document's QPDF object, so in-memory objects without a state have no
    // stream data.
    if (!m_handle || !m_handle->state) return {};
    return guarded(m_handle->state, PDFStreamData(), [&] {
        PDFStreamData result;
        QPDFObjectHandle o = m_handle->object;
        if (!o.isStream()) return result;
        std::vector<QPDFObjectHandle> filters = filtersOf(o.getDict(), "/Filter");
        std::size_t kept = static_cast<std::size_t>(-1);
        // Only the last filter decides the format, since it is the one that stays on the data. For
        // [/FlateDecode /DCTDecode] kept becomes 1: Flate is undone and JPEG data remains. If the
        // last filter is neither DCT nor JPX, kept stays at -1 and the whole list is decoded.
        if (!filters.empty() && filters.back().isName()) {
            const std::string last = filters.back().getName();
            if (last == "/DCTDecode" || last == "/DCT") result.format = PDFDataFormat::JPEGEncoded;
            else if (last == "/JPXDecode") result.format = PDFDataFormat::JPEG2000;
            if (result.format != PDFDataFormat::Raw) kept = filters.size() - 1;
        }
        CappedBuffer buffer(limit);
        bool ok = false;
        // The overflow exception is caught here, before guarded() would log it as a general reader
        // error; the message below names the limit instead.
        try {
            ok = decode(&m_handle->state->qpdf, o, kept, &buffer);
        } catch (const std::length_error &) {
            ok = false;
        }
        if (buffer.overflow) {
            KesLog("PDF reader error: stream data past %lu bytes left out.", static_cast<unsigned long>(limit));
            return PDFStreamData();
        }
        // A fresh result is returned on failure, so no partial bytes and no format already chosen
        // above reach the caller.
        if (!ok) return PDFStreamData();
        result.ok = true;
        result.bytes = std::move(buffer.bytes);
        return result;
    });
}

std::uint64_t PDFObject::identity() const
{
    if (!m_handle) return 0;
    return guarded(m_handle->state, std::uint64_t(0), [&] {
        const QPDFObjGen og = m_handle->object.getObjGen();
        // Direct objects have no object number, and 0 is kept for them. The first real number, 1,
        // already gives 1048576, so the two cases cannot collide.
        if (og.getObj() <= 0) return std::uint64_t(0);
        // The object number sits above the 20 bits left for the generation: object 12, generation
        // 1 gives 12 * 1048576 + 1 = 12582913. The document is not part of the value, so
        // identities compare only within one document.
        return (static_cast<std::uint64_t>(og.getObj()) << 20) ^ static_cast<std::uint64_t>(og.getGen() & 0xFFFFF);
    });
}

PDFObject PDFObject::arrayWithObjects(const std::vector<PDFObject> &objects)
{
    std::shared_ptr<PDFDocument::State> state;
    std::vector<QPDFObjectHandle> items;
    // Invalid objects are skipped, so later ones move up an index. The array takes the first state
    // found among its elements; with none, as for an empty list, it becomes an object without a
    // document.
    for (const PDFObject &object : objects) {
        if (!object.isValid()) continue;
        if (!state) state = object.m_handle->state;
        items.push_back(object.m_handle->object);
    }
    return wrap(state, QPDFObjectHandle::newArray(items));
}

PDFObject PDFObject::operatorNamed(const QByteArray &name)
{
    return wrap(nullptr, QPDFObjectHandle::newOperator(name.toStdString()));
}

// MARK: - Documents

PDFDocument::PDFDocument(std::shared_ptr<State> state) : m_state(std::move(state)) {}

const PDFPage *PDFDocument::page(std::size_t number) const
{
    // Page numbers start at 1, so 0 must be refused before the subtraction. The pointer leads into
    // the document's own list and is good for as long as the document is held.
    if (number < 1 || number > m_pages.size()) return nullptr;
    return &m_pages[number - 1];
}

PDFDocumentRef PDFDocument::open(std::shared_ptr<State> state, const QString &description)
{
    auto document = guarded(state, std::shared_ptr<PDFDocument>(), [&] {
        QPDF &qpdf = state->qpdf;
        // Keeps qpdf from printing warnings itself; they stay collected until guarded() logs them.
        qpdf.setSuppressWarnings(true);
        // Lets qpdf rebuild the cross-reference table of a damaged file instead of giving up at
        // once.
        qpdf.setAttemptRecovery(true);
        // The buffer is handed over without a copy, so the bytes in the state must not change from
        // here on. The description names the input in qpdf's messages, and the last argument is
        // the empty user password.
        qpdf.processMemoryFile(description.toStdString().c_str(), state->bytes.constData(),
                               static_cast<size_t>(state->bytes.size()), "");
        auto result = std::make_shared<PDFDocument>(state);
        return result;
    });
    // A failed parse ends here, before the second guard reads from a reader that holds no
    // document.
    if (!document) return nullptr;
    // Everything the document holds is read once, here.
    const bool ok = guarded(state, false, [&] {
        QPDF &qpdf = state->qpdf;
        PDFDocument &d = *document;
        const std::string version = qpdf.getPDFVersion();
        int major = 1, minor = 0;
        // One number read is enough: "1.7" gives 1 and 7, while "2" gives 2 with the minor version
        // left at 0. If nothing can be read, the members keep their defaults.
        if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) >= 1) {
            d.m_major = major;
            d.m_minor = minor;
        }
        // Each wrapped object holds the state, so it outlives the PDFDocument it came from; the
        // state does not point back, so no ownership cycle arises. Without an /Info entry this is
        // a valid handle of type Null.
        d.m_info = wrap(state, qpdf.getTrailer().getKey("/Info"));
        d.m_encrypted = qpdf.isEncrypted();
        d.m_unlocked = true; // opened: not encrypted, or the empty password opened it
        d.m_allowsCopying = qpdf.allowExtractAll();
        d.m_allowsPrinting = qpdf.allowPrintLowRes();
        const std::vector<QPDFObjectHandle> &pages = qpdf.getAllPages();
        d.m_pages.reserve(pages.size());
        for (QPDFObjectHandle page : pages) {
            QPDFPageObjectHelper helper(page);
            PDFPage record;
            // The size before the push is the page's index, so adding 1 gives the number under
            // which page() finds it.
            record.number = d.m_pages.size() + 1;
            record.dictionary = wrap(state, page);
            Rect media = rectFromArray(helper.getMediaBox());
            if (media.isNull()) media = Rect(0, 0, 612, 792); // the standard's default, US Letter
            Rect crop = rectFromArray(helper.getCropBox());
            // The crop box is cut to the media box: for a 612 by 792 page, a box from (-10, -10)
            // to (300, 400) becomes (0, 0) to (300, 400). One that lies wholly outside leaves
            // nothing, and the next line then uses the media box.
            crop = crop.isNull() ? media : crop.intersection(media);
            if (crop.isNull()) crop = media;
            record.mediaBox = media;
            record.cropBox = crop;
            // getAttribute() looks on the page and then up the page tree; false asks it not to
            // copy a shared value into the page, as this is only reading.
            QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
            if (rotate.isInteger()) {
                const long long r = rotate.getIntValue();
                // The remainder keeps the sign in C++, hence the second step: -90 gives 270 and
                // 450 gives 90. Taking the remainder first also keeps the addition from
                // overflowing. A result that is no quarter turn, such as 45, counts as 0.
                const long long normal = ((r % 360) + 360) % 360;
                record.rotation = normal % 90 == 0 ? static_cast<int>(normal) : 0;
            }
            QPDFObjectHandle resources = page.getKey("/Resources");
            // A page without its own dictionary takes the one inherited from the page tree; if
            // that is missing too, the record holds an invalid object.
            if (!resources.isDictionary()) resources = helper.getAttribute("/Resources", false);
            record.resources = resources.isDictionary() ? wrap(state, resources) : PDFObject();
            d.m_pages.push_back(record);
        }
        return true;
    });
    // A failure while reading the pages gives no document at all, rather than one with part of its
    // pages.
    if (!ok) return nullptr;
    return document;
}

PDFDocumentRef PDFDocument::createWithData(const QByteArray &bytes)
{
    auto state = std::make_shared<State>();
    // The state takes its own QByteArray, which keeps the data in place for qpdf after the
    // caller's array is gone.
    state->bytes = bytes;
    return open(std::move(state), QStringLiteral("PDF data"));
}

bool PDFDocument::dataNeedsPassword(const QByteArray &bytes)
{
    // A reader of its own opens the data the same way as open(), but outside guarded(), because
    // the error code is needed and a failure here should not reach the log.
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        qpdf.setAttemptRecovery(true);
        qpdf.processMemoryFile("PDF data", bytes.constData(), static_cast<size_t>(bytes.size()), "");
        return false;
    } catch (const QPDFExc &error) {
        // qpdf reports a refused password with its own code; damage and other errors answer false.
        return error.getErrorCode() == qpdf_e_password;
    } catch (...) {
        return false;
    }
}

PDFDocumentRef PDFDocument::createWithFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        KesLog("PDF reader error: cannot read %@.", path);
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->bytes = file.readAll();
    return open(std::move(state), path);
}

} // namespace cg
