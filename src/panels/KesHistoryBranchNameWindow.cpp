/*
 * Builds the sheet's widgets and turns its two buttons into the response that ends the sheet. The
 * window neither begins nor deletes itself: the code that began the sheet gets the response and
 * reads the name from the text field, which still holds it at that point.
 */
#include "panels/KesHistoryBranchNameWindow.h"

#include "platform/ui/KesAlertSound.h"
#include "platform/ui/KesSheet.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

KesHistoryBranchNameWindow::KesHistoryBranchNameWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KesHistoryBranchNameWindow"));
    // These texts stand until setTitle replaces them, so the window can also be shown as built.
    m_title = new QLabel(QStringLiteral("Please type name of the new branch"), this);
    m_name = new QLineEdit(QStringLiteral("New Branch"), this);
    m_name->setObjectName(QStringLiteral("branchNameTextfield"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_confirm = new QPushButton(QStringLiteral("Add Branch"), this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    // Return in the name field presses the default button and so passes the same empty-name check
    // as a click.
    m_confirm->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, [this] { addBranch(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelAddingBranch(); });
    m_name->selectAll();
}

void KesHistoryBranchNameWindow::setTitle(const QString &title, const QString &defaultBranchName, const QString &confirmButtonTitle)
{
    m_title->setText(title);
    m_name->setText(defaultBranchName);
    m_confirm->setText(confirmButtonTitle);
    // QLineEdit drops its selection in setText, so the new default is selected again for typing to
    // replace it.
    m_name->selectAll();
}

QString KesHistoryBranchNameWindow::branchName() const { return m_name->text(); }

void KesHistoryBranchNameWindow::setBranchName(const QString &name) { m_name->setText(name); }

void KesHistoryBranchNameWindow::addBranch()
{
    if (m_name->text().isEmpty()) {
        KesBeep();
        return;
    }
    KesSheet::endSheet(*this, KesModalResponseOK);
}

void KesHistoryBranchNameWindow::cancelAddingBranch() { KesSheet::endSheet(*this, KesModalResponseAbort); }
