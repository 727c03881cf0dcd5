#pragma once
// The feedback form of a document window: a popover anchored to the
// toolbar's feedback button, holding an e-mail field, the message, and the
// window's screenshot and the document as optional attachments. The
// controller opens and closes the popover, prepares the attachments,
// validates the input, switches the form between its states and uploads
// everything as one form POST.

#include "document/KesDocument.h"

#include <QtCore/QPointer>

#include <memory>

class QWidget;

class KesFeedbackViewController : public std::enable_shared_from_this<KesFeedbackViewController> {
public:
    // The document is held weakly; the window is the document window the
    // form shows in and whose screenshot it attaches.
    KesFeedbackViewController(const KesDocumentPtr &document, QWidget *window);
    ~KesFeedbackViewController();
    KesFeedbackViewController(const KesFeedbackViewController &) = delete;
    KesFeedbackViewController &operator=(const KesFeedbackViewController &) = delete;

    // Closes the form when it is shown, else opens it beside the anchor (the
    // toolbar's feedback button).
    void toggleFeedbackForm(QWidget *anchor);
    bool isFormShown() const;

    KesDocumentPtr document() const { return m_document.lock(); }
    QWidget *window() const { return m_window; }

private:
    std::weak_ptr<KesDocument> m_document;
    QPointer<QWidget> m_window;
};
