#include "window/KesExportPanel.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>

KesExportPanel::~KesExportPanel() = default;

namespace {

class KesBuiltInExportPanel final : public KesExportPanel {
public:
    std::optional<QUrl> chooseExportDirectory(QWidget *window, KesExportAccessorySource *accessoryView) override
    {
        const QString title = QStringLiteral("Export");
        QFileDialog dialog(window, title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setLabelText(QFileDialog::Accept, title);
        dialog.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        QWidget *accessory = accessoryView ? accessoryView->view() : nullptr;
        if (accessory) {
            // Qt's own dialog lays itself out on a grid: the accessory view
            // takes a full-width row below it, shown from the start.
            if (auto *grid = dynamic_cast<QGridLayout *>(dialog.layout())) grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
            accessory->show();
        }
        const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedUrls().isEmpty();
        // The accessory view belongs to its owner, not to the dialog.
        if (accessory) {
            accessory->hide();
            accessory->setParent(nullptr);
        }
        if (!accepted) return std::nullopt;
        return dialog.selectedUrls().front();
    }
};

} // namespace

std::shared_ptr<KesExportPanel> KesExportPanel::builtIn() { return std::make_shared<KesBuiltInExportPanel>(); }
