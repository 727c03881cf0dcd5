/*
 * Builds a plain view with one centred, word-wrapped label and keeps the text it shows. The
 * factory fixes the order of the set-up: the view to substitute is handed over first, then the
 * view is loaded, and then it takes the other's place. After that the message can be set as often
 * as needed.
 */
#include "timelines/controllers/KesEmptyTimelinesController.h"

#include "artwork/KesArtSheet.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

std::shared_ptr<KesEmptyTimelinesController> KesEmptyTimelinesController::timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute)
{
    auto controller = std::shared_ptr<KesEmptyTimelinesController>(new KesEmptyTimelinesController());
    controller->setViewToSubstitute(viewToSubstitute);
    controller->view();
    controller->substituteViewIfPossible();
    controller->setup();
    return controller;
}

KesEmptyTimelinesController::~KesEmptyTimelinesController() = default;

QLabel *KesEmptyTimelinesController::messageLabel() const { return m_messageLabel.data(); }

QWidget *KesEmptyTimelinesController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(nibName());
    const cg::RGBA top = KesArtSheet::backgroundGradientTop()->rgba();
    QPalette palette = view->palette();
    QColor background;
    background.setRgbF(float(top.r), float(top.g), float(top.b), 1);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.5f));
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(view);
    auto *label = new QLabel(view);
    label->setObjectName(QStringLiteral("messageLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    m_messageLabel = label;
    return view;
}

void KesEmptyTimelinesController::setMessage(const QString &message)
{
    m_message = message;
    // The label is made in loadView, so the view is asked for first; without that a message set
    // early would reach m_message but no label.
    view();
    if (m_messageLabel) m_messageLabel->setText(message);
}
