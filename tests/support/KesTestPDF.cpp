/*
 * Checks PDF bytes by writing them to a temporary folder, running a command-line tool on the copy
 * and parsing what it prints or writes. Most queries go through kesTestPDFRun, which substitutes
 * the placeholders, waits for the tool and returns its success flag with one string, either text
 * or a base64 picture. The text and content queries start their own process instead. Each call has
 * a fresh folder that is removed on return, so results are read into memory before then.
 */
#include "KesTestPDF.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

namespace {
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, as does an error, where write() returns -1. The file is
    // closed when it goes out of scope, so the bytes are flushed before a tool is started on them.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

KesTestPDFTool kesTestPDFRun(const QString &program, QStringList arguments, const QByteArray &pdf)
{
    KesTestPDFTool result;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    if (!dir.isValid() || !writeFile(path, pdf)) {
        result.output = QStringLiteral("the document could not be written");
        return result;
    }
    bool placed = false;
    for (QString &argument : arguments) {
        // The folder is replaced anywhere inside an argument, so "%DIR%/page" works, while "%PDF%"
        // must be the whole argument to be recognised.
        argument.replace(QStringLiteral("%DIR%"), dir.path());
        if (argument == QStringLiteral("%PDF%")) argument = path, placed = true;
    }
    if (!placed) arguments << path;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(program, arguments);
    // The limit is 60 seconds. waitForFinished() also returns false when the program could not be
    // started, so a missing tool ends here too.
    if (!process.waitForFinished(60000)) {
        process.kill();
        result.output = program + QStringLiteral(" did not finish");
        return result;
    }
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.ok) result.output += QString::fromUtf8(process.readAllStandardError());
    // pdftoppm writes its picture next to the document: keep it as output.
    const QString picture = dir.filePath(QStringLiteral("page.png"));
    // The picture replaces whatever was printed. It is base64 because the output is a QString,
    // which could not carry raw PNG bytes through a UTF-8 decoding; the render functions decode it
    // again.
    if (QFile::exists(picture)) {
        QFile file(picture);
        if (file.open(QIODevice::ReadOnly)) result.output = QString::fromLatin1(file.readAll().toBase64());
    }
    return result;
}

bool kesTestPDFToolsAvailable()
{
    for (const char *tool : {"pdfinfo", "pdftoppm", "pdftotext", "pdffonts", "pdfimages", "qpdf"})
        if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty()) return false;
    return true;
}

QString kesTestPDFInfo(const QByteArray &pdf, const QString &field)
{
    const KesTestPDFTool info = kesTestPDFRun(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf);
    if (!info.ok) return QString();
    // The field name is escaped so that its characters match literally, and the multiline option
    // lets ^ and $ match at each line of the listing. A line "Pages:   3" yields "3" for the field
    // "Pages".
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(info.output);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// A failed run or an absent field gives a null string, which toInt() turns into 0.
int kesTestPDFPageCount(const QByteArray &pdf) { return kesTestPDFInfo(pdf, QStringLiteral("Pages")).toInt(); }

QSizeF kesTestPDFPageSize(const QByteArray &pdf)
{
    // "375 x 667 pts"
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts")).match(kesTestPDFInfo(pdf, QStringLiteral("Page size")));
    // Without a match the result is a default QSizeF, which is invalid (-1 by -1) rather than
    // zero-sized.
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

QImage kesTestPDFRender(const QByteArray &pdf, int dpi)
{
    // With -singlefile the tool adds only ".png" to the given root, without a page number, so the
    // picture lands at page.png, the name kesTestPDFRun looks for.
    const KesTestPDFTool tool = kesTestPDFRun(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("%PDF%"),
         QStringLiteral("%DIR%/page")},
        pdf);
    if (!tool.ok) return QImage();
    return QImage::fromData(QByteArray::fromBase64(tool.output.toLatin1()), "PNG");
}

QImage kesTestPDFRenderPage(const QByteArray &pdf, int page, int dpi)
{
    // The first and last page are the same number, so exactly one page is rendered.
    const KesTestPDFTool tool = kesTestPDFRun(QStringLiteral("pdftoppm"),
                                              {QStringLiteral("-cropbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-r"),
                                               QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("%PDF%"),
                                               QStringLiteral("%DIR%/page")},
                                              pdf);
    if (!tool.ok) return QImage();
    return QImage::fromData(QByteArray::fromBase64(tool.output.toLatin1()), "PNG");
}

QString kesTestPDFText(const QByteArray &pdf)
{
    // The text to standard output ("-" after the document).
    QProcess process;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    if (!writeFile(path, pdf)) return QString();
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList kesTestPDFFonts(const QByteArray &pdf)
{
    QStringList rows = kesTestPDFRun(QStringLiteral("pdffonts"), {}, pdf).output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines or fewer means headings without any font rows, or no table at all, and gives an
    // empty list.
    return rows.size() > 2 ? rows.mid(2) : QStringList();
}

QStringList kesTestPDFImages(const QByteArray &pdf)
{
    const QStringList rows = kesTestPDFRun(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf).output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Rows 0 and 1 are the headings. Column padding varies, so simplified() collapses it to single
    // spaces before the split: "1 0 image 100 50" has "image" at index 2.
    QStringList images;
    // The third column is the row's type: "image", or "smask" for an image's alpha.
    for (qsizetype i = 2; i < rows.size(); ++i)
        if (rows[i].simplified().section(QLatin1Char(' '), 2, 2) == QStringLiteral("image")) images << rows[i];
    return images;
}

QString kesTestPDFContent(const QByteArray &pdf)
{
    QTemporaryDir dir;
    // qpdf writes its result to a second file, which kesTestPDFRun would not pick up, so input and
    // output paths are set here.
    const QString in = dir.filePath(QStringLiteral("in.pdf")), out = dir.filePath(QStringLiteral("out.pdf"));
    if (!writeFile(in, pdf)) return QString();
    QProcess process;
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), in, out});
    process.waitForFinished(60000);
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // Latin-1 maps each byte to one character, so binary stream data keeps its length and position
    // among the operators.
    return QString::fromLatin1(file.readAll());
}
