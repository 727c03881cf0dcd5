#pragma once
// The sheet that asks for a branch's name: a question, the editable name,
// Cancel and a confirm button. Confirming an empty name beeps and keeps the
// sheet open; any other name (blanks too) ends it with OK (1); Cancel ends it
// with the abort response (-1001). A new sheet is made for every request.

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class KesHistoryBranchNameWindow final : public QDialog {
public:
    explicit KesHistoryBranchNameWindow(QWidget *parent = nullptr);

    // The question, the name and the confirm button's title, in this order.
    void setTitle(const QString &title, const QString &defaultBranchName, const QString &confirmButtonTitle);
    QString branchName() const;
    void setBranchName(const QString &name);

    void addBranch();
    void cancelAddingBranch();

    QLabel *titleLabel() const { return m_title; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QLabel *m_title;
    QLineEdit *m_name;
    QPushButton *m_confirm;
};
