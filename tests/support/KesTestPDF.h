#pragma once
// Reads PDF documents back through the tools that other programs read them
// with: poppler's pdfinfo (page sizes), pdftoppm (the page as pixels),
// pdftotext, pdffonts and pdfimages, and qpdf for the uncompressed content
// streams (which operators draw the page). Each tool runs with an argument
// list, never through a shell, on a copy of the bytes in a folder of its own.

#include <QtCore/QByteArray>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

struct KesTestPDFTool {
    bool ok = false;
    QString output; // standard output, or what went wrong
};

// Runs a tool on the document: its path stands for the argument "%PDF%",
// or comes last; "%DIR%" is the tool's own folder.
KesTestPDFTool kesTestPDFRun(const QString &program, QStringList arguments, const QByteArray &pdf);
// Whether the tools are installed (scripts/debian-packages.txt).
bool kesTestPDFToolsAvailable();

// A field of pdfinfo's listing ("Title", "Producer" …), read as UTF-8;
// null when the document has none.
QString kesTestPDFInfo(const QByteArray &pdf, const QString &field);
int kesTestPDFPageCount(const QByteArray &pdf);
// The first page's size in points, as pdfinfo reads it.
QSizeF kesTestPDFPageSize(const QByteArray &pdf);
// The first page rendered at the resolution (pdftoppm, PNG), antialiased;
// null when it could not be.
QImage kesTestPDFRender(const QByteArray &pdf, int dpi);
// The same for page `page` (1 for the first), its crop box.
QImage kesTestPDFRenderPage(const QByteArray &pdf, int page, int dpi);
QString kesTestPDFText(const QByteArray &pdf);
// pdffonts' table rows (the lines after its two heading lines).
QStringList kesTestPDFFonts(const QByteArray &pdf);
// pdfimages -list rows of the images drawn (their alpha masks left out).
QStringList kesTestPDFImages(const QByteArray &pdf);
// The whole document as text with every stream uncompressed (qpdf --qdf):
// the content streams' operators and the objects they name.
QString kesTestPDFContent(const QByteArray &pdf);
