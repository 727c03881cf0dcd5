#pragma once
// Writes small PDF documents for the PDF reading suites: pages with their
// boxes, rotation, resources and content-stream text, extra indirect objects
// (numbered 1, 2, … in the order given, so a test can refer to "1 0 R"), an
// information dictionary, and damaged and encrypted variants. The objects are
// written by hand with an exact cross-reference table; encryption goes
// through qpdf's writer. No test framework, so benchmarks may use it too.

#include <QtCore/QByteArray>
#include <QtCore/QRectF>
#include <optional>
#include <vector>

struct KesTestPDFPage {
    QRectF mediaBox{0, 0, 612, 792};
    std::optional<QRectF> cropBox;
    std::optional<int> rotation;
    QByteArray resources; // a dictionary's text, or an object reference; empty: none
    QByteArray content;   // the content stream's data (its text, unless contentEntries filter it)
    QByteArray contentEntries; // more entries of the content stream's dictionary, as text ("/Filter …")
    QByteArray entries;   // more entries of the page dictionary, as text
    // The page's /Contents in place of a reference to its content stream
    // (which is still written, as the object after the page).
    std::optional<QByteArray> contents;
};

struct KesTestPDFDocument {
    QByteArray version = "1.7";
    std::vector<QByteArray> objects; // bodies of objects 1 … n
    std::vector<KesTestPDFPage> pages;
    QByteArray info;          // entries of the information dictionary, as text; empty: none
    QByteArray pagesEntries;  // more entries of the page tree's root, as text
};

QByteArray kesTestPDFWrite(const KesTestPDFDocument &document);
// A stream object's body: the dictionary's entries, the exact /Length, the data.
QByteArray kesTestPDFStream(const QByteArray &entries, const QByteArray &data);
// A PDF string of raw bytes in hexadecimal ("<FEFF0041>").
QByteArray kesTestPDFHexString(const QByteArray &bytes);
// The document rewritten by qpdf with AES-256 encryption; empty on failure.
QByteArray kesTestPDFEncrypted(const QByteArray &pdf, const QByteArray &userPassword, const QByteArray &ownerPassword);
// The document rewritten by qpdf with the page's crop box (PDF points, the
// rectangle's top its lower y); empty on failure.
QByteArray kesTestPDFWithCropBox(const QByteArray &pdf, int pageIndex, const QRectF &box);
// The document rewritten by qpdf with every image of the pixel size holding
// the JPEG bytes instead (DCT-encoded, device RGB, no soft mask); empty when
// no image has that size.
QByteArray kesTestPDFWithJPEGImage(const QByteArray &pdf, int width, int height, const QByteArray &jpeg);
// The document with every offset of its cross-reference table made wrong.
QByteArray kesTestPDFBrokenXref(const QByteArray &pdf);
// The document with the object's body blanked out, as a file cut short or
// badly repaired loses it: its cross-reference entry points at spaces, and
// every other object stays where it was. Unchanged when there is no such object.
QByteArray kesTestPDFWithObjectLost(const QByteArray &pdf, int objectNumber);
// Deterministic noise.
QByteArray kesTestPDFRandomBytes(int length, unsigned seed);
