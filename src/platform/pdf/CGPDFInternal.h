#pragma once
// What the units of this area that include qpdf share: a document's reader
// state, an object handle's insides, the guard every call into qpdf runs in
// and the wrapping of qpdf's objects into handles. Private to the area.

#include "platform/core/KesLog.h"
#include "platform/pdf/CGPDFDocument.h"

// qpdf's smart pointers as std::shared_ptr, as the area's build asks:
// also for a unit outside the area that compiles this header on its own.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>

namespace cg {

struct PDFDocument::State {
    QByteArray bytes; // qpdf reads the buffer in place: it lives as long as the reader
    QPDF qpdf;
    int warningsLogged = 0;

    // Logs what qpdf warned about since the last call, at most 100 lines a
    // document, so a badly damaged file cannot flood the log.
    void logWarnings()
    {
        if (!qpdf.anyWarnings()) return;
        for (const QPDFExc &warning : qpdf.getWarnings()) {
            if (warningsLogged < 100) KesLog("PDF reader warning: %@", QString::fromUtf8(warning.what()));
            else if (warningsLogged == 100) KesLogText(QStringLiteral("PDF reader warning: further warnings left out."));
            ++warningsLogged;
        }
    }
};

struct PDFObject::Handle {
    std::shared_ptr<PDFDocument::State> state; // null for in-memory objects
    QPDFObjectHandle object;
};

// Runs the body; an exception becomes the fallback (logged), and qpdf's
// warnings since the last call go to the log.
template <class T, class F>
T guarded(const std::shared_ptr<PDFDocument::State> &state, T fallback, F &&body)
{
    T result = fallback;
    try {
        result = body();
    } catch (const std::exception &error) {
        KesLog("PDF reader error: %@", QString::fromUtf8(error.what()));
        result = fallback;
    } catch (...) {
        KesLogText(QStringLiteral("PDF reader error: unknown failure."));
        result = fallback;
    }
    if (state) state->logWarnings();
    return result;
}

inline PDFObject wrap(const std::shared_ptr<PDFDocument::State> &state, const QPDFObjectHandle &object)
{
    if (!object.isInitialized()) return PDFObject();
    return PDFObject(std::make_shared<const PDFObject::Handle>(PDFObject::Handle{state, object}));
}

// The reader state an object belongs to (none for in-memory objects).
inline const std::shared_ptr<PDFDocument::State> &stateOf(const PDFObject &object)
{
    static const std::shared_ptr<PDFDocument::State> none;
    return object.handle() ? object.handle()->state : none;
}

// The qpdf object behind a handle (an uninitialised one for an invalid handle).
inline QPDFObjectHandle qpdfObjectOf(const PDFObject &object)
{
    return object.handle() ? object.handle()->object : QPDFObjectHandle();
}

} // namespace cg
