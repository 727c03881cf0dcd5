#pragma once
// The platform's content-stream scanner over qpdf's tokenizer. A content
// stream is a page's contents (one stream or an array, read as one), or a
// form's or a tiling-pattern cell's stream with the resources the caller
// gives. The scanner reads it operator by operator: the operands before an
// operator are stacked, the operator's callback (looked up by its symbol in
// an operator table) pops them last first, and whatever it leaves is thrown
// away before the next operator. An operator the table lacks is skipped with
// its operands.
//
// Inline images: "BI" is called like any operator; the dictionary operands,
// "ID" and the image data are collected by the scanner, which hands "EI" one
// stream object with that dictionary and the data. The data is bounded by
// what the dictionary declares ("L", or the size of unfiltered samples);
// otherwise it ends at the "EI" qpdf finds.
//
// A tokenizer error (an unterminated string, array or dictionary, a bad
// token, an inline image that never ends, nesting past 512 levels) stops the
// scan, which answers failure. qpdf's exceptions never leave this area.

#include "platform/pdf/CGPDFDocument.h"
#include "platform/pdf/CGPDFObject.h"

#include <QtCore/QString>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cg {

class PDFScanner;

// Called for every occurrence of a registered operator: the scanner, the
// scanner's info pointer and the key registered with the symbol.
using PDFOperatorCallback = void (*)(PDFScanner &scanner, void *info, const void *key);

class PDFOperatorTable {
public:
    struct Entry {
        PDFOperatorCallback callback = nullptr;
        const void *key = nullptr;
    };
    // Registers (or replaces) the callback of a symbol, compared case-sensitively.
    void setCallback(const QByteArray &symbol, PDFOperatorCallback callback, const void *key);
    // The entry of a symbol, or nullptr.
    const Entry *entryForSymbol(const std::string &symbol) const;
    std::size_t count() const { return m_entries.size(); }

private:
    std::unordered_map<std::string, Entry> m_entries;
};

class PDFContentStream;
using PDFContentStreamRef = std::shared_ptr<const PDFContentStream>;

class PDFContentStream {
public:
    // The page's "Contents": a stream or an array of streams; none reads as
    // empty. Contents the file lost (a reference to an object it lacks) or of
    // another kind cannot be read: the streams before them still are.
    static PDFContentStreamRef createWithPage(const PDFPage &page);
    // A form's or pattern cell's stream with its resources and the content it is drawn in.
    static PDFContentStreamRef createWithStream(const PDFObject &stream, const PDFObject &resources,
                                                const PDFContentStreamRef &parent);
    // The content stream of raw bytes (tests and benchmarks): inline images
    // of it have no document to live in and reach "EI" as no operand.
    static PDFContentStreamRef createWithData(const QByteArray &bytes);

    const std::vector<PDFObject> &streams() const { return m_streams; }
    const PDFObject &resources() const { return m_resources; }
    const PDFContentStreamRef &parent() const { return m_parent; }

    // Every stream's decoded data, one after the other with a line break
    // between them; false when one of them (or what follows the last) cannot
    // be read, with the data of the streams before it.
    bool readData(QByteArray *data) const;

    PDFContentStream(std::vector<PDFObject> streams, PDFObject resources, PDFContentStreamRef parent, QByteArray bytes,
                     bool fromBytes, bool lost = false);

private:
    std::vector<PDFObject> m_streams;
    PDFObject m_resources;
    PDFContentStreamRef m_parent;
    QByteArray m_bytes;
    bool m_fromBytes = false;
    bool m_lost = false; // contents after the streams could not be read
};

class PDFScanner {
public:
    // Arrays and dictionaries nested deeper than this stop the scan.
    static constexpr int kNestingLimit = 512;

    PDFScanner(PDFContentStreamRef stream, const PDFOperatorTable &table, void *info);
    ~PDFScanner();
    PDFScanner(const PDFScanner &) = delete;
    PDFScanner &operator=(const PDFScanner &) = delete;

    // Reads the whole stream once; false when the tokenizer stopped it or
    // part of the stream could not be read (failure() says why). What could
    // be read before that is still scanned.
    bool scan();
    // The last operand not popped yet; false when none is left for this operator.
    bool popObject(PDFObject *object);
    std::size_t operandCount() const;
    const QString &failure() const { return m_failure; }
    const PDFContentStreamRef &contentStream() const { return m_stream; }
    void *info() const { return m_info; }

    struct Operands;

private:
    PDFContentStreamRef m_stream;
    const PDFOperatorTable &m_table;
    void *m_info;
    std::unique_ptr<Operands> m_operands;
    QString m_failure;
};

} // namespace cg
