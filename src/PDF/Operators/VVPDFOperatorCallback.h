#pragma once
// The name and scanner function of one content-stream operator. The name is
// unique over all operators and is the dispatch key; the function is the one
// the scanner's operator table calls for the operator's symbol. Every
// operator shares one function (the scanner hands it the operator's callback
// as its key), so no operator needs a function of its own. Immutable.

#include "platform/core/KesObject.h"
#include "platform/pdf/CGPDFScanner.h"

class VVPDFOperatorCallback;
using VVPDFOperatorCallbackPtr = std::shared_ptr<const VVPDFOperatorCallback>;

class VVPDFOperatorCallback final : public KesObject {
public:
    static VVPDFOperatorCallbackPtr callbackWithName(const QString &name, cg::PDFOperatorCallback function)
    {
        return std::make_shared<const VVPDFOperatorCallback>(name, function);
    }
    VVPDFOperatorCallback(QString name, cg::PDFOperatorCallback function) : m_name(std::move(name)), m_function(function) {}

    const QString &name() const { return m_name; }
    cg::PDFOperatorCallback function() const { return m_function; }
    QString className() const override { return QStringLiteral("VVPDFOperatorCallback"); }

private:
    QString m_name;
    cg::PDFOperatorCallback m_function;
};
