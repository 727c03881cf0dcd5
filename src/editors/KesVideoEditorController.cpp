/*
 * Shows the first resource of an image value in the preview and turns a changed or chosen movie
 * into a new image value for the delegate. The preview's reports and the open panel's answer meet
 * in updateEditedMovieWithResource, which leaves the preview alone; it is updated when a value is
 * set and updateEditorsForValueProvider runs. The editor becomes the preview's delegate lazily, in
 * videoView().
 */
#include "editors/KesVideoEditorController.h"

#include "editors/KesEditorLabel.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "platform/core/KesLog.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/uti/UTType.h"
#include "values/KesImage.h"

#include <QtCore/QFile>

std::shared_ptr<KesVideoEditorController> KesVideoEditorController::make()
{
    return std::shared_ptr<KesVideoEditorController>(new KesVideoEditorController());
}

KesVideoEditorController::~KesVideoEditorController()
{
    // The preview belongs to the root view and may outlive the editor; if it went first, the
    // QPointer is null.
    if (m_videoView) m_videoView->setDelegate(nullptr);
}

void KesVideoEditorController::buildControls(KesAnimatedContentView *root)
{
    // The preview takes y 8 to 148 and the labels y 154 to 170, in a root of 248 by 180. Each
    // label is 116 wide, so the duration starts at x 124.
    auto *preview = new KesVideoResourceView(root);
    preview->setGeometry(8, 8, int(kPreviewWidth), int(kPreviewHeight));
    preview->show();
    auto *format = new KesEditorLabel(root);
    format->setGeometry(8, int(kPreviewHeight) + 14, int(kPreviewWidth / 2), 16);
    format->show();
    auto *duration = new KesEditorLabel(root);
    duration->setGeometry(8 + int(kPreviewWidth / 2), int(kPreviewHeight) + 14, int(kPreviewWidth / 2), 16);
    duration->show();
    preview->setLabels(format, duration);
    m_videoView = preview;
}

KesVideoResourceView *KesVideoEditorController::videoView()
{
    // Called for its effect: the first call loads the root and runs buildControls, which sets
    // m_videoView.
    view();
    if (m_videoView && !m_videoView->delegate()) m_videoView->setDelegate(std::static_pointer_cast<KesVideoEditorController>(shared_from_this()));
    return m_videoView;
}

void KesVideoEditorController::videoResourceViewDidChangeResource(KesVideoResourceView &, const KesImageResourcePtr &resource)
{
    updateEditedMovieWithResource(resource);
}

void KesVideoEditorController::videoResourceViewWantsOpenDialog(KesVideoResourceView &) { openDialog(); }

void KesVideoEditorController::openDialog()
{
    QStringList suffixes;
    // Types can share an extension, so duplicates are left out; a type without a declaration adds
    // nothing.
    for (const QString &type : KesImageResource::supportedVideoUTIs())
        if (const ut::TypeDeclaration *declaration = ut::TypeCopyDeclaration(type))
            for (const QString &extension : declaration->extensions)
                if (!suffixes.contains(extension)) suffixes.append(extension);
    suffixes.sort();
    // The weak pointer lets the editor go while the panel is open, and the answer is then ignored.
    // The captured panel lives at least as long as its handler.
    const std::weak_ptr<KesValueEditorController> self = shared_from_this();
    const std::shared_ptr<KesFilePanel> panel = KesInstalled<KesFilePanel>::current();
    panel->beginOpenPanel(QStringLiteral("Open Movie"), suffixes, view()->window(), [self, panel](long response, const QUrl &url) {
        const auto editor = std::static_pointer_cast<KesVideoEditorController>(self.lock());
        if (!editor || response != 1) return;
        QFile file(url.toLocalFile());
        KesError error;
        KesImageResourcePtr resource;
        if (file.open(QIODevice::ReadOnly)) resource = KesImageResource::imageResourceWithUTI(QString(), file.readAll(), 0, &error);
        else error.message = file.errorString();
        if (!resource) {
            KES_WARNING("Refused %@: %@", url.toLocalFile(), error.message);
            return;
        }
        editor->updateEditedMovieWithResource(resource);
    });
}

void KesVideoEditorController::updateEditedMovieWithResource(const KesImageResourcePtr &resource)
{
    const KesValueProviderPtr image = resource ? KesImage::imageWithResource(resource) : KesImage::imageWithResources({});
    // Pointers are compared, not contents, so an equal but distinct image is still reported.
    if (image.get() == valueProvider().get()) return;
    sendEditedProvider(image);
}

void KesVideoEditorController::updateEditorsForValueProvider()
{
    // Stays null if the evaluated value is not an image or holds no resources, which empties the
    // preview.
    KesImageResourcePtr resource;
    if (const auto image = std::dynamic_pointer_cast<const KesImage>(valueProvider()->valueInContext(context().get())))
        if (!image->resources().empty()) resource = image->resources().front();
    videoView()->setResource(resource);
}
