#pragma once
// SVG text into a one-page PDF of the SVG's size, which the import then reads
// as a PDF. The text is laid out in a 50 × 50 view, its svg element measured
// and the view printed into one page of that size without margins
// (platform/svg, over librsvg and cairo). The conversion is asynchronous: it
// starts in a later turn of the main queue and calls the completion exactly
// once, on the main thread, never before convertSVGString has returned, with
// the PDF data, or with none when the text does not load (it does not parse,
// or holds no svg element). A converter runs once and keeps itself alive
// while it runs, so the caller need not hold it.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace svg { class Document; struct PrintInfo; }

class KesSVGToPDFConverter;
using KesSVGToPDFConverterPtr = std::shared_ptr<KesSVGToPDFConverter>;

class KesSVGToPDFConverter : public std::enable_shared_from_this<KesSVGToPDFConverter> {
public:
    using Completion = std::function<void(const std::optional<QByteArray> &pdfData)>;

    static void convertSVGString(const QString &svgString, Completion completion);
    static KesSVGToPDFConverterPtr converterWithSVGString(const QString &svgString, Completion completion);
    KesSVGToPDFConverter(QString svgString, Completion completion);
    ~KesSVGToPDFConverter();

    const QString &svgString() const { return m_svgString; }
    const std::optional<QByteArray> &pdfData() const { return m_pdfData; }
    bool isConverting() const { return m_isConverting; }
    bool isDone() const { return m_isDone; }

    // Asserts "!self.isConverting" and "!self.isDone": a converter runs once.
    void startConversion();

    // The steps, in the order the load calls them.
    void webViewDidFinishLoad();
    void webViewDidFailLoad();
    // The view takes the svg element's scroll size (asserts "element != nil").
    void resizeWebView();
    void printIntoPDF();
    svg::PrintInfo makePrintInfo() const;
    void finishConversion();

private:
    void load();

    QString m_svgString;
    Completion m_completionHandler;
    std::optional<QByteArray> m_pdfData;
    bool m_isConverting = false;
    bool m_isDone = false;
    // What stands for the web view: the loaded document and the view's size.
    std::unique_ptr<svg::Document> m_webView;
    double m_viewWidth = 50;
    double m_viewHeight = 50;
    // The converter itself while it runs.
    KesSVGToPDFConverterPtr m_retainCycle;
};
