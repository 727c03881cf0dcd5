/*
 * Builds PDF files as plain text and, through qpdf, reworks finished ones. kesTestPDFWrite
 * collects object bodies in one vector where index i holds object i + 1, then joins them while
 * noting each byte offset for the cross-reference table. The qpdf functions share one path: parse
 * the bytes in memory, change something, write to memory and copy the result out, with any
 * exception turned into an empty array. kesTestPDFWithObjectLost instead edits the text directly
 * and depends on the exact line layout that kesTestPDFWrite produces.
 */
#include "KesTestPDFWriter.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <random>

namespace {

// Twelve significant digits drop binary rounding noise: 0.1 + 0.2 is written as 0.3.
QByteArray number(double v) { return QByteArray::number(v, 'g', 12); }

// QRectF's top becomes the lower y and its bottom the upper y, so the default media box gives "[0
// 0 612 792]".
QByteArray rectText(const QRectF &r)
{
    return "[" + number(r.left()) + " " + number(r.top()) + " " + number(r.right()) + " " + number(r.bottom()) + "]";
}

} // namespace

QByteArray kesTestPDFStream(const QByteArray &entries, const QByteArray &data)
{
    // /Length counts the data alone, not the line break added before "endstream": "abc" gives
    // /Length 3.
    return "<< " + entries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Hexadecimal needs no escaping of parentheses, backslashes or line breaks; empty input gives
// "<>".
QByteArray kesTestPDFHexString(const QByteArray &bytes) { return "<" + bytes.toHex().toUpper() + ">"; }

QByteArray kesTestPDFWrite(const KesTestPDFDocument &document)
{
    std::vector<QByteArray> bodies = document.objects;
    // Numbers continue after the caller's objects, so their references stay valid. With two
    // objects the catalog is 3, the page tree 4, the first page 5 and its content stream 6.
    const int catalog = int(bodies.size()) + 1;
    const int pagesRoot = catalog + 1;
    bodies.push_back("<< /Type /Catalog /Pages " + QByteArray::number(pagesRoot) + " 0 R >>");
    bodies.push_back(QByteArray()); // the page tree, once the kids are known
    QByteArray kids;
    for (const KesTestPDFPage &page : document.pages) {
        // Each page appends exactly two bodies, the page and then its stream, so both numbers are
        // known before either is added. Adding another body in between would break the references.
        const int pageNumber = int(bodies.size()) + 1;
        const int contentNumber = pageNumber + 1;
        QByteArray body = "<< /Type /Page /Parent " + QByteArray::number(pagesRoot) + " 0 R /MediaBox " + rectText(page.mediaBox);
        if (page.cropBox) body += " /CropBox " + rectText(*page.cropBox);
        // The test is for presence, not value, so a rotation of 0 still writes "/Rotate 0".
        if (page.rotation) body += " /Rotate " + QByteArray::number(*page.rotation);
        if (!page.resources.isEmpty()) body += " /Resources " + page.resources;
        body += " /Contents " + page.contents.value_or(QByteArray::number(contentNumber) + " 0 R") + " " + page.entries + " >>";
        bodies.push_back(body);
        bodies.push_back(kesTestPDFStream(page.contentEntries, page.content));
        kids += QByteArray::number(pageNumber) + " 0 R ";
    }
    // Fills the slot reserved above; the index is one less than the object number. Without pages
    // it holds an empty /Kids and a /Count of 0.
    bodies[pagesRoot - 1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(document.pages.size()) + " "
                            + document.pagesEntries + " >>";
    // Zero stands for no dictionary, as object 0 is the head of the free list. The dictionary
    // comes last, so adding it shifts no other number.
    int infoNumber = 0;
    if (!document.info.isEmpty()) {
        bodies.push_back("<< " + document.info + " >>");
        infoNumber = int(bodies.size());
    }
    // The bytes above 127 mark the file as binary. With version "1.7" these two lines take 15
    // bytes, so object 1 starts at offset 15.
    QByteArray out = "%PDF-" + document.version + "\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The offset has to be taken before the object is appended, since it names the object's
        // first byte.
        offsets.push_back(out.size());
        out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The count is one more than the objects because entry 0 is the free one. Every entry is
    // exactly 20 bytes, including the space before the line break, as readers find entries by
    // multiplying.
    out += "xref\n0 " + QByteArray::number(qulonglong(bodies.size() + 1)) + "\n0000000000 65535 f \n";
    // Offset 15 becomes "0000000015 00000 n ".
    for (qsizetype offset : offsets) out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qulonglong(bodies.size() + 1)) + " /Root " + QByteArray::number(catalog) + " 0 R";
    if (infoNumber) out += " /Info " + QByteArray::number(infoNumber) + " 0 R";
    out += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray kesTestPDFEncrypted(const QByteArray &pdf, const QByteArray &userPassword, const QByteArray &ownerPassword)
{
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        // qpdf reads from this buffer without copying it, so the bytes must outlive the QPDF
        // object.
        qpdf.processMemoryFile("test", pdf.constData(), size_t(pdf.size()));
        QPDFWriter writer(qpdf);
        writer.setOutputMemory();
        // The flags refuse text extraction and printing, allow the other operations and encrypt
        // the metadata too. Passwords are passed as C strings, so one ends at its first zero byte.
        writer.setR6EncryptionParameters(userPassword.constData(), ownerPassword.constData(), true, false, true, true, true, true,
                                         qpdf_r3p_none, true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // The constructor copies the bytes, so the result outlives qpdf's buffer.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (...) {
        return QByteArray();
    }
}

QByteArray kesTestPDFWithCropBox(const QByteArray &pdf, int pageIndex, const QRectF &box)
{
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        qpdf.processMemoryFile("test", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFObjectHandle> pages = qpdf.getAllPages();
        // A negative index, or one equal to the page count, gives an empty result.
        if (pageIndex < 0 || std::size_t(pageIndex) >= pages.size()) return QByteArray();
        // The handle refers to the document's own page object, so the writer sees the change. An
        // entry on the page itself also overrides a crop box inherited from the page tree.
        pages[std::size_t(pageIndex)].replaceKey(
            "/CropBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(box.left(), box.top(), box.right(), box.bottom())));
        QPDFWriter writer(qpdf);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (...) {
        return QByteArray();
    }
}

QByteArray kesTestPDFWithJPEGImage(const QByteArray &pdf, int width, int height, const QByteArray &jpeg)
{
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        qpdf.processMemoryFile("test", pdf.constData(), size_t(pdf.size()));
        bool replaced = false;
        // Walking all objects rather than the pages' resources also reaches images used only
        // inside forms.
        for (QPDFObjectHandle object : qpdf.getAllObjects()) {
            if (!object.isStream()) continue;
            QPDFObjectHandle dictionary = object.getDict();
            if (!dictionary.getKey("/Subtype").isNameAndEquals("/Image")) continue;
            // The type is checked before the value is read, so an image with a missing or odd
            // width is passed over.
            if (!dictionary.getKey("/Width").isInteger() || dictionary.getKey("/Width").getIntValue() != width) continue;
            if (!dictionary.getKey("/Height").isInteger() || dictionary.getKey("/Height").getIntValue() != height) continue;
            // The JPEG bytes go in as they are, and the null drops decode parameters that belonged
            // to the former filter.
            object.replaceStreamData(std::string(jpeg.constData(), size_t(jpeg.size())), QPDFObjectHandle::newName("/DCTDecode"),
                                     QPDFObjectHandle::newNull());
            // These entries described the former pixels. The JPEG must have three components of 8
            // bits to agree with the new ones.
            dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
            dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            dictionary.removeKey("/SMask");
            dictionary.removeKey("/Interpolate");
            replaced = true;
        }
        if (!replaced) return QByteArray();
        QPDFWriter writer(qpdf);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (...) {
        return QByteArray();
    }
}

QByteArray kesTestPDFWithObjectLost(const QByteArray &pdf, int objectNumber)
{
    QByteArray out = pdf;
    // The leading line break keeps object 1 from matching inside "11 0 obj".
    const QByteArray header = "\n" + QByteArray::number(objectNumber) + " 0 obj\n";
    const qsizetype start = out.indexOf(header);
    if (start < 0) return out;
    const qsizetype end = out.indexOf("endobj\n", start);
    if (end < 0) return out;
    // The range skips that leading line break and ends after the six letters of "endobj". With
    // start 14 and end 40, the 31 bytes from 15 to 45 turn to spaces; the equal length keeps later
    // offsets right.
    const qsizetype from = start + 1, length = end + 6 - from;
    out.replace(from, length, QByteArray(length, ' '));
    return out;
}

QByteArray kesTestPDFBrokenXref(const QByteArray &pdf)
{
    QByteArray out = pdf;
    const qsizetype xref = out.lastIndexOf("xref\n");
    if (xref < 0) return out;
    qsizetype at = out.indexOf(" 65535 f \n", xref);
    if (at < 0) return out;
    at += 10;
    // Every in-use entry points 7 bytes off its object.
    while (at + 20 <= out.size() && out.mid(at + 17, 2) == "n ") {
        const qlonglong offset = out.mid(at, 10).toLongLong() + 7;
        out.replace(at, 10, QByteArray::number(offset).rightJustified(10, '0'));
        at += 20;
    }
    return out;
}

QByteArray kesTestPDFRandomBytes(int length, unsigned seed)
{
    // The standard fixes this generator's output, so a seed gives the same bytes on every
    // platform. One draw per byte makes a shorter result a prefix of a longer one.
    std::mt19937 generator(seed);
    QByteArray out(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) out[i] = char(generator() & 0xFF);
    return out;
}
