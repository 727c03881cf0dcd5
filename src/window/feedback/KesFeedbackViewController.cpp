#include "window/feedback/KesFeedbackViewController.h"

#include <QtWidgets/QWidget>

KesFeedbackViewController::KesFeedbackViewController(const KesDocumentPtr &document, QWidget *window) : m_document(document), m_window(window) {}

KesFeedbackViewController::~KesFeedbackViewController() = default;

void KesFeedbackViewController::toggleFeedbackForm(QWidget *anchor) { (void)anchor; }

bool KesFeedbackViewController::isFormShown() const { return false; }
