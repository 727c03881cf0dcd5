// The recording's settings sheet, the save panel and the export: the film of
// the window moved into place, or the session's samples rendered again.

#include "simulator/player/KesSimulatorRecordingSettingsPanel.h"
#include "simulator/player/KesSimulatorView.h"

#include "controls/containers/KesProgressWindowController.h"
#include "controls/core/KesProgress.h"
#include "foundation/KesDesktopNotificationManager.h"
#include "foundation/KesUserDefaults.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesSheet.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <cmath>

namespace {
// A recording may have no film, so an empty or non-local URL is passed over instead of being
// turned into a path. A failed removal goes unreported, since the callers are discarding the file
// and have no use for the result.
void removeFileIgnoringErrors(const QUrl &url)
{
    if (url.isLocalFile()) QFile::remove(url.toLocalFile());
}

// Takes the installed presenter first and the built-in one otherwise. It is a free function with
// the window as an argument because an export can outlive the view and its failure still has to be
// shown; the window is null then.
void showRecordingAlert(QWidget *window, const QString &message, const QString &info)
{
    std::shared_ptr<KesAlertPresenter> presenter = KesInstalled<KesAlertPresenter>::current();
    if (!presenter) presenter = KesAlertPresenter::builtIn();
    presenter->beginSheetModalForWindow(window, KesAlert{message, info, {QStringLiteral("OK")}, KesAlertStyle::Warning}, [](KesModalResponse) {});
}
} // namespace

// A missing array and an empty one both become an empty result, so later code needs one test,
// samples.empty(), to know whether there is anything to render again.
KesVideoRendererSampleArray KesSimulatorView::rendererSamples(const std::optional<KesSimulatorSampleArray> &samples)
{
    if (!samples) return {};
    return KesVideoRendererSampleArray(samples->begin(), samples->end());
}

// Fills the sheet from the stored defaults and the view's cursor type, then limits the qualities
// to what this recording can deliver. From here on the film at screenVideoURL is in the hands of
// this flow: it is moved into place or removed, and stays where it is if saving it fails.
void KesSimulatorView::presentRecordingExportOptions(const KesVideoRendererSampleArray &samples, const QUrl &screenVideoURL)
{
    KesSimulatorRecordingSettingsPanel *panel = recordingExportSettingsPanel;
    if (!panel) {
        removeFileIgnoringErrors(screenVideoURL);
        return;
    }
    panel->watermarkToggle->setChecked(KesUserDefaults::exportsWatermark());
    panel->watermarkTextField->setText(KesUserDefaults::watermarkAuthor());
    // The view's cursor is just the starting value. Another choice in the sheet goes to the
    // renderer and leaves m_cursorType as it was.
    KesSimulatorRecordingSettingsPanel::selectItemWithTag(panel->cursorPopUp, long(m_cursorType));
    // Without samples there is nothing to render again: only the film.
    const bool rendered = !samples.empty();
    panel->defaultQualityRadioButton->setEnabled(rendered);
    panel->highQualityRadioButton->setEnabled(rendered);
    // Without a film only the rendered qualities are left.
    panel->lowQualityRadioButton->setEnabled(screenVideoURL.isValid() && !screenVideoURL.isEmpty());
    // Disabling a radio button in Qt does not uncheck it, so the check is moved here once the
    // enabled states are known. If the low quality is still checked from an earlier sheet and
    // there is no film this time, the default quality takes over; a checked high quality stays.
    if (!rendered) panel->lowQualityRadioButton->setChecked(true);
    else if (!panel->lowQualityRadioButton->isEnabled() && panel->lowQualityRadioButton->isChecked()) panel->defaultQualityRadioButton->setChecked(true);
    // These three derive the other controls from the checked quality and the selected frame rate,
    // so they have to come after the checks above are settled.
    pickRecordingType();
    updateWatermarkTextField();
    updateFramerateInTextFields();
    const QPointer<KesSimulatorView> self(this);
    // Samples and URL are captured by value, as the references end with this call. If the view is
    // gone when the sheet ends, there is nobody left to save the film and it is removed.
    KesSheet::beginSheet(*panel, window(), [self, samples, screenVideoURL](KesModalResponse response) {
        if (self) self->recordingSettingsDidEnd(response, samples, screenVideoURL);
        else removeFileIgnoringErrors(screenVideoURL);
    });
}

// Default and high quality are rendered from the samples, which is what makes frame rate, format,
// scale, cursor and watermark selectable. Low quality is the finished film, merely moved, so those
// controls are disabled. The button's text also becomes the title of the save panel in
// recordingSettingsDidEnd.
void KesSimulatorView::pickRecordingType()
{
    KesSimulatorRecordingSettingsPanel *panel = recordingExportSettingsPanel;
    if (!panel) return;
    const bool rendered = panel->defaultQualityRadioButton->isChecked() || panel->highQualityRadioButton->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(panel->frameratePopUp), static_cast<QWidget *>(panel->formatPopUp),
                             static_cast<QWidget *>(panel->scalePopUp), static_cast<QWidget *>(panel->cursorPopUp),
                             static_cast<QWidget *>(panel->watermarkToggle)})
        control->setEnabled(rendered);
    updateWatermarkTextField();
    panel->confirmationButton->setText(rendered ? QStringLiteral("Export") : QStringLiteral("Save"));
}

// The switch is stored at once, so the choice is kept for the next sheet even if this one is
// cancelled. controlTextDidChange treats the author the same way.
void KesSimulatorView::toggleWatermark()
{
    if (!recordingExportSettingsPanel) return;
    KesUserDefaults::setExportsWatermark(recordingExportSettingsPanel->watermarkToggle->isChecked());
    updateWatermarkTextField();
}

void KesSimulatorView::controlTextDidChange()
{
    if (recordingExportSettingsPanel) KesUserDefaults::setWatermarkAuthor(recordingExportSettingsPanel->watermarkTextField->text());
}

// The field depends on two controls, the quality and the watermark switch, so the handlers of both
// call this.
void KesSimulatorView::updateWatermarkTextField()
{
    KesSimulatorRecordingSettingsPanel *panel = recordingExportSettingsPanel;
    if (!panel) return;
    const bool rendered = panel->defaultQualityRadioButton->isChecked() || panel->highQualityRadioButton->isChecked();
    const bool enabled = rendered && panel->watermarkToggle->isChecked();
    // Focus is given up before the field is disabled, so the keyboard is not left with a field
    // that takes no text.
    if (!enabled && panel->watermarkTextField->hasFocus()) panel->watermarkTextField->clearFocus();
    panel->watermarkTextField->setEnabled(enabled);
}

// Replaces each number followed by FPS and leaves the rest alone: with 60, “Smooth, 30 FPS”
// becomes “Smooth, 60 FPS”. The result matches the pattern again, so it can be passed in for the
// next change.
QString KesSimulatorView::framerateReplacedInText(const QString &text, std::int64_t framerate)
{
    static const QRegularExpression fps(QStringLiteral("\\b[0-9]+ FPS"));
    QString result = text;
    result.replace(fps, QString::asprintf("%lu FPS", static_cast<unsigned long>(framerate)));
    return result;
}

// Each label is its own template. Its text must contain a number before FPS, or the selected frame
// rate will not show in it.
void KesSimulatorView::updateFramerateInTextFields()
{
    KesSimulatorRecordingSettingsPanel *panel = recordingExportSettingsPanel;
    if (!panel) return;
    const long framerate = KesSimulatorRecordingSettingsPanel::selectedTag(panel->frameratePopUp);
    for (QLabel *label : {panel->defaultQualityLabel, panel->highQualityLabel}) label->setText(framerateReplacedInText(label->text(), framerate));
}

void KesSimulatorView::recordingSettingsFramerateWasChanged() { updateFramerateInTextFields(); }

// Code 0 means cancelled and 1 confirmed. recordingSettingsDidEnd tests for 0 alone, so another
// non-zero code would count as a confirmation.
void KesSimulatorView::cancelRecordingSettings()
{
    if (recordingExportSettingsPanel) KesSheet::endSheet(*recordingExportSettingsPanel, 0);
}

void KesSimulatorView::confirmRecordingSettings()
{
    if (recordingExportSettingsPanel) KesSheet::endSheet(*recordingExportSettingsPanel, 1);
}

void KesSimulatorView::recordingSettingsDidEnd(long response, const KesVideoRendererSampleArray &samples, const QUrl &screenVideoURL)
{
    KesSimulatorRecordingSettingsPanel *panel = recordingExportSettingsPanel;
    if (response == 0 || !panel) {
        removeFileIgnoringErrors(screenVideoURL);
        return;
    }
    const bool low = panel->lowQualityRadioButton->isChecked();
    // The tags of the pop-ups are the values themselves: an encoder format, frames per second, a
    // whole-number scale and a cursor type. An item added to the panel needs a tag that is valid
    // here.
    const auto format = KesVideoEncoderFormat(KesSimulatorRecordingSettingsPanel::selectedTag(panel->formatPopUp));
    const bool motionBlur = panel->highQualityRadioButton->isChecked();
    const std::int64_t framerate = KesSimulatorRecordingSettingsPanel::selectedTag(panel->frameratePopUp);
    const double scale = double(KesSimulatorRecordingSettingsPanel::selectedTag(panel->scalePopUp));
    const auto cursor = KesRecordingCursorType(KesSimulatorRecordingSettingsPanel::selectedTag(panel->cursorPopUp));
    // No value means no watermark, while an empty text still asks for one, so the two must stay
    // distinct.
    const std::optional<QString> author = panel->watermarkToggle->isChecked() ? std::optional<QString>(panel->watermarkTextField->text()) : std::nullopt;
    const QString extension = low ? QStringLiteral("mp4") : KesVideoEncoderFormatGetFileExtension(format);
    // completeBaseName drops just the last suffix: “Game.v2.doc” gives “Game.v2”, and a low
    // quality save then suggests “Game.v2.mp4”. An unset callback or an empty name leads to
    // “Recording”.
    QString base = documentDisplayName ? QFileInfo(documentDisplayName()).completeBaseName() : QString();
    if (base.isEmpty()) base = QStringLiteral("Recording");
    const QString title = panel->confirmationButton->text();

    std::shared_ptr<KesFilePanel> filePanel = KesInstalled<KesFilePanel>::current();
    if (!filePanel) filePanel = KesFilePanel::builtIn();
    const std::optional<QUrl> chosen = filePanel->chooseSaveURL(title, extension, base + QLatin1Char('.') + extension, QString(), window());
    if (!chosen) {
        // A cancelled save panel discards the capture.
        removeFileIgnoringErrors(screenVideoURL);
        return;
    }
    if (low) {
        KesError error;
        if (!moveCaptureIntoPlace(screenVideoURL, *chosen, &error)) {
            // The film stays for another try; nothing at the destination changed.
            showRecordingAlert(window(), error.message, error.info);
            return;
        }
        return;
    }
    startRenderingSamples(samples, framerate, format, motionBlur, scale, cursor, author, *chosen);
    // The render works from the samples, so the film is not needed once a rendered quality was
    // chosen.
    removeFileIgnoringErrors(screenVideoURL);
}

// Serves both the film and a finished render; for the latter, the file to replace is the
// placeholder that startRenderingSamples put there. The final rename stays within one folder, so
// it needs no copying between file systems.
bool KesSimulatorView::moveCaptureIntoPlace(const QUrl &capture, const QUrl &destination, KesError *error)
{
    const QString from = capture.toLocalFile(), to = destination.toLocalFile();
    const auto fail = [&](const QString &info) {
        return KesSetError(error, QStringLiteral("KesSimulatorRecording"), 1, QStringLiteral("The recording could not be saved."), info);
    };
    if (from.isEmpty() || !QFileInfo::exists(from)) return fail(QStringLiteral("The film of the recording is missing."));
    if (to.isEmpty()) return fail(QStringLiteral("No place was chosen."));
    // Beside the destination first, then over it: the old file goes only
    // once the new one is whole.
    const QFileInfo target(to);
    // The random part keeps two exports to the same name from sharing a part file. The leading dot
    // hides the file in usual Unix listings.
    const QString beside = target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".") +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part"));
    // A rename takes the capture away from its old place, a copy leaves it there. The failure
    // branches below tell the two cases apart by this.
    if (!QFile::rename(from, beside)) {
        // Another file system: a copy.
        if (!QFile::copy(from, beside)) {
            QFile::remove(beside);
            return fail(QStringLiteral("“%1” cannot be written.").arg(target.absoluteFilePath()));
        }
    }
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        // If the capture has left its place, the part file is the one remaining copy and is moved
        // back. If the capture is still there, the part file is a duplicate and is deleted.
        if (!QFileInfo::exists(from)) QFile::rename(beside, from);
        else QFile::remove(beside);
        return fail(QStringLiteral("“%1” cannot be replaced.").arg(target.absoluteFilePath()));
    }
    if (!QFile::rename(beside, to)) {
        if (!QFileInfo::exists(from)) QFile::rename(beside, from);
        else QFile::remove(beside);
        return fail(QStringLiteral("“%1” cannot be written.").arg(target.absoluteFilePath()));
    }
    // Only now is the capture done with.
    QFile::remove(from);
    return true;
}

// Configures a renderer, reserves the destination, shows the progress and begins the export. The
// end is reported to the completion; a wish to cancel is noticed in the progress callback.
void KesSimulatorView::startRenderingSamples(const KesVideoRendererSampleArray &samples, std::int64_t framerate, KesVideoEncoderFormat format,
                                             bool motionBlur, double sceneScale, KesRecordingCursorType cursorType,
                                             const std::optional<QString> &watermarkAuthor, const QUrl &destination)
{
    if (samples.empty()) return;
    const KesVideoRendererPtr renderer = KesVideoRenderer::rendererWithSamples(samples);
    renderer->setVideoFormat(format);
    renderer->setSceneScale(sceneScale);
    renderer->setFrameRate(framerate);
    renderer->setMotionBlurFrames(motionBlur ? 16 : 0);
    renderer->setCursorType(cursorType);
    renderer->setIncludeWatermark(watermarkAuthor.has_value());
    renderer->setWatermarkAuthor(watermarkAuthor);
    // Runs after all the settings above, so a preparer can still override them.
    if (m_rendererPreparer) m_rendererPreparer(*renderer);

    const QString path = destination.toLocalFile();
    QFile::remove(path);
    {
        // The name is taken while the movie renders.
        QFile reserved(path);
        reserved.open(QIODevice::WriteOnly);
    }
    const std::shared_ptr<KesProgressWindowController> progressWindow = KesProgressWindowController::controller();
    progressWindow->showProgressPanelOnWindow(window());
    if (QDialog *dialog = progressWindow->window()) dialog->setWindowTitle(QStringLiteral("Simulator Recording Export"));
    progressWindow->updateProgress(0, QStringLiteral("Preparing…"));
    const QPointer<KesSimulatorView> self(this);
    // A plain pointer, used for the alert only while the view still exists.
    QWidget *const sheetWindow = window();
    // The export holds its renderer until it has ended; the view holds none,
    // so several exports may run at once. The last reference goes after the
    // renderer's own end has returned.
    const auto keep = std::make_shared<KesVideoRendererPtr>(renderer);
    // Moving the renderer out of the shared box empties it for each copy of letGo, so a second
    // call posts just a null pointer.
    const auto letGo = [keep] { KesRunLoop::main().perform([held = std::move(*keep)] {}); };
    const std::shared_ptr<KesProgress> progress = renderer->beginExportWithCompletion(
        [self, progressWindow, destination, sheetWindow, letGo](const QUrl &url, const std::optional<KesError> &error) {
            letGo();
            const QString path = destination.toLocalFile();
            progressWindow->hideProgressPanel();
            // Clears the reserved file and the renderer's own output, so a failure leaves no empty
            // or partial movie under the chosen name.
            const auto failed = [&](const QString &info) {
                QFile::remove(path);
                if (url.isLocalFile()) QFile::remove(url.toLocalFile());
                showRecordingAlert(self ? sheetWindow : nullptr, QStringLiteral("The recording could not be exported."), info);
            };
            if (error) return failed(error->info.isEmpty() ? error->message : error->info);
            KesError moveError;
            if (!moveCaptureIntoPlace(url, destination, &moveError)) return failed(moveError.info);
            KesSimulatorView::notifyAboutFinishedExportAtURL(destination);
        });
    // Weak, so that the progress callback does not keep the renderer alive. Once the export has
    // let go of it, lock() gives null and no cancel is sent.
    const std::weak_ptr<KesVideoRenderer> weakRenderer = renderer;
    progress->addCallback([weakRenderer, progressWindow, destination, letGo](const KesProgressSource &source, double) {
        const auto *progress = dynamic_cast<const KesProgress *>(&source);
        // The cancel button is polled: a click takes effect with the next progress report.
        if (progressWindow->didClickCancel()) {
            progressWindow->updateProgress(source.progress(), QStringLiteral("Cancelling export…"));
            if (const KesVideoRendererPtr renderer = weakRenderer.lock())
                renderer->cancelExportWithCompletion([progressWindow, destination, letGo] {
                    // The clean-up waits for the cancel to complete, so the reserved file is not
                    // removed while the renderer is still at work.
                    letGo();
                    QFile::remove(destination.toLocalFile());
                    progressWindow->hideProgressPanel();
                });
            return;
        }
        // The remaining time needs a KesProgress; with another kind of source the brackets stay
        // empty.
        progressWindow->updateProgress(source.progress(), QStringLiteral("Exporting recording ‘%1’…   (%2)")
                                                              .arg(QFileInfo(destination.toLocalFile()).fileName(),
                                                                   progress ? progress->formattedTimeRemaining() : QString()));
    });
}

// Static, as moveCaptureIntoPlace is, because the export's completion calls it when the view may
// already be gone.
void KesSimulatorView::notifyAboutFinishedExportAtURL(const QUrl &url)
{
    auto notification = std::make_shared<KesUserNotification>();
    notification->title = QStringLiteral("Tirra Finished Video Export");
    notification->informativeText = QFileInfo(url.toLocalFile()).fileName();
    KesDesktopNotificationManager::showNotification(notification, true, url);
}
