/*
 * Asks the user for files to open or a place to save, using Qt's file dialogs. The choose
 * functions block until the dialog closes and return nullopt on cancel. The begin functions
 * deliver their answer through KesAnswerFromEventLoop, as 1 with a URL or 0 with an empty one.
 * Both helpers are shared: one turns type lists into Qt name filters, the other makes sure a
 * chosen name has its suffix.
 */
#include "platform/ui/KesFilePanel.h"
#include "platform/ui/KesDeferredAnswer.h"

#include <QtCore/QCoreApplication>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

KesFilePanel::~KesFilePanel() = default;

std::optional<QList<QUrl>> KesFilePanel::chooseFilesToOpen(const KesFilePanelOpenOptions &options, QWidget *parent)
{
    QFileDialog dialog(parent, options.title, QDir::homePath());
    // Qt's own dialog, so that the message has a row of its own.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The message doubles as the filter's label: "Choose a text" with the suffix txt gives "Choose
    // a text (*.txt)".
    if (!options.suffixes.isEmpty()) dialog.setNameFilter(options.message + QLatin1Char(' ') + kesFilePanelNameFilter(options.suffixes));
    if (!options.message.isEmpty())
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            // Placed in a new last row across all columns. This works on the layout of Qt's own
            // dialog, which is why the native one is turned off above.
            auto *message = new QLabel(options.message, &dialog);
            message->setObjectName(QStringLiteral("message"));
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QList<QUrl> urls;
    for (const QString &path : dialog.selectedFiles()) urls << QUrl::fromLocalFile(path);
    return urls;
}

// An entry with a slash is looked up as a MIME type and adds that type's patterns; any other is
// taken as a bare suffix. So txt, csv, txt gives "(*.txt *.csv)". An empty list, or only unknown
// MIME types, gives an empty string, which sets no filter.
QString kesFilePanelNameFilter(const QStringList &types)
{
    QStringList patterns;
    QMimeDatabase mimes;
    for (const QString &type : types) {
        if (type.contains(QLatin1Char('/'))) {
            const QMimeType mime = mimes.mimeTypeForName(type);
            for (const QString &pattern : mime.globPatterns())
                patterns << pattern;
        } else {
            patterns << QStringLiteral("*.") + type;
        }
    }
    if (patterns.isEmpty())
        return QString();
    patterns.removeDuplicates();
    return QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
}

// Appends rather than replaces: with the suffix txt, "notes.v2" becomes "notes.v2.txt", while
// "notes.TXT" stays as it is because case is ignored.
QUrl kesFilePanelWithSuffix(const QUrl &url, const QString &suffix)
{
    if (suffix.isEmpty() || !url.isLocalFile())
        return url;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return url;
    return QUrl::fromLocalFile(path + QLatin1Char('.') + suffix);
}

namespace {
class KesQtFilePanel final : public KesFilePanel {
public:
    std::optional<QUrl> chooseFileToOpen(const QString &title, const QStringList &types, QWidget *parent) override
    {
        const QString path = QFileDialog::getOpenFileName(parent, title, QString(), kesFilePanelNameFilter(types));
        if (path.isEmpty())
            return std::nullopt;
        return QUrl::fromLocalFile(path);
    }

    void beginOpenPanel(const QString &title, const QStringList &types, QWidget *parent, OpenCompletion completion) override
    {
        auto *dialog = new QFileDialog(parent, title, QString(), kesFilePanelNameFilter(types));
        // The dialog is on the heap since this call returns while it is still open; closing it
        // deletes it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        // Window modality blocks a parent's window, so without a parent the whole application is
        // blocked instead.
        dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        // Answered from the event loop once the dialog is done with the close.
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
            // The selection is read now and captured by value, because the dialog may be gone when
            // the queued answer runs.
            const QStringList files = dialog->selectedFiles();
            const bool chosen = result == QDialog::Accepted && !files.isEmpty();
            const QUrl url = chosen ? QUrl::fromLocalFile(files.constFirst()) : QUrl();
            KesAnswerFromEventLoop([completion, chosen, url] { completion(chosen ? 1 : 0, url); });
        });
        dialog->open();
    }

    std::optional<QUrl> chooseSaveURL(const QString &title, const QString &suffix, const QString &suggestedName,
                                      const QString &directory, QWidget *parent) override
    {
        QFileDialog dialog(parent, title, directory.isEmpty() ? QDir::homePath() : directory);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!suffix.isEmpty()) {
            // The dialog adds this only to a name without any suffix; the last line of this
            // function handles names that end in a different one.
            dialog.setDefaultSuffix(suffix);
            dialog.setNameFilter(kesFilePanelNameFilter({suffix}));
        }
        dialog.selectFile(suggestedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return kesFilePanelWithSuffix(QUrl::fromLocalFile(dialog.selectedFiles().constFirst()), suffix);
    }
};
} // namespace

void KesFilePanel::beginOpenPanel(const QString &title, const QStringList &types, QWidget *parent, OpenCompletion completion)
{
    // The fallback for panels without an asynchronous dialog: it blocks here for the choice, yet
    // the completion still runs later from the event loop, so callers see the same order either
    // way.
    const std::optional<QUrl> url = chooseFileToOpen(title, types, parent);
    KesAnswerFromEventLoop([completion = std::move(completion), url] { completion(url ? 1 : 0, url.value_or(QUrl())); });
}

std::shared_ptr<KesFilePanel> KesFilePanel::builtIn() { return std::make_shared<KesQtFilePanel>(); }
