#pragma once
// The objects of a PDF document as its reader hands them out: typed values
// (null, boolean, integer, real, name, string, array, dictionary, stream)
// with indirect references already resolved. A PDFObject is a small handle
// that keeps its document alive, so it stays valid as long as it is held.
// Reading never throws: an object that cannot be read answers false or an
// invalid object, and the reader's warnings go to the log.
//
// Used by the PDF library's bridge (src/PDF/Bridge), which turns these into
// plain platform values.

#include <QtCore/QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cg {

// The platform's object types, with its numbering; Unknown stands for what
// a reader may hold that is none of them (an operator, an inline image).
enum class PDFObjectType { Unknown = 0, Null = 1, Boolean, Integer, Real, Name, String, Array, Dictionary, Stream };

// How stream data is handed over: decoded (Raw), or still JPEG (DCT) or JPEG
// 2000 (JPX) encoded.
enum class PDFDataFormat { Raw, JPEGEncoded, JPEG2000 };

// Decoded stream data beyond this many bytes reads as missing.
inline constexpr std::size_t kPDFStreamDataLimit = std::size_t(256) << 20;

struct PDFStreamData {
    bool ok = false; // false: the data could not be read or decoded
    QByteArray bytes;
    PDFDataFormat format = PDFDataFormat::Raw;
};

class PDFObject {
public:
    PDFObject() = default; // an invalid object
    bool isValid() const { return m_handle != nullptr; }
    PDFObjectType type() const;

    bool getBoolean(bool *value) const;
    bool getInteger(std::int64_t *value) const;
    // An integer or a real, as a double.
    bool getNumber(double *value) const;
    // A name without its slash, as its bytes (UTF-8 by convention).
    bool getName(QByteArray *value) const;
    // A string's raw bytes.
    bool getString(QByteArray *value) const;

    // Arrays: the count and an element (invalid out of range).
    std::size_t arrayCount() const;
    PDFObject arrayObjectAtIndex(std::size_t index) const;

    // Dictionaries, and the dictionary of a stream: keys without their slash.
    std::vector<QByteArray> dictionaryKeys() const;
    PDFObject dictionaryObjectForKey(const QByteArray &key) const;
    // Every entry in key order, without a lookup per key.
    void enumerateDictionary(const std::function<void(const QByteArray &key, const PDFObject &value)> &body) const;

    // Streams: the stream's dictionary, and its data with every filter
    // applied but DCT and JPX (whose data stays encoded); data past
    // the limit (kPDFStreamDataLimit unless given), or filters the reader
    // cannot decode (CCITT, JBIG2), read as not ok.
    PDFObject streamDictionary() const;
    PDFStreamData streamData(std::size_t limit = kPDFStreamDataLimit) const;

    // Nonzero for an object that has an object number in its file (the same
    // number for every handle of it); 0 for a direct object.
    std::uint64_t identity() const;

    // In-memory objects (the content scanner's operands, tests): an array of
    // the objects given, and an operator token, which is of unknown type.
    static PDFObject arrayWithObjects(const std::vector<PDFObject> &objects);
    static PDFObject operatorNamed(const QByteArray &name);

    struct Handle;
    explicit PDFObject(std::shared_ptr<const Handle> handle) : m_handle(std::move(handle)) {}
    const std::shared_ptr<const Handle> &handle() const { return m_handle; }

private:
    std::shared_ptr<const Handle> m_handle;
};

} // namespace cg
