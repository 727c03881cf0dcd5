/*
 * Turns a picture dropped into an image well, or a file picked in the open panel, into an image
 * value and reports it. Both routes meet in updateEditedImageWithResource, which wraps the
 * resource and hands it to sendEditedImage. In the other direction updateEditorsForValueProvider
 * evaluates the provider in the context and puts the first resource into the well. The well is
 * built without a target and gets it in imageView(), so other code should reach it through that
 * method.
 */
#include "editors/KesImageEditorController.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "platform/core/KesLog.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/uti/UTType.h"
#include "values/KesImage.h"

namespace {

// The file-name suffixes of the types, for the open panel.
QStringList kesSuffixesForTypes(const QSet<QString> &types)
{
    // Types without a declaration are passed over, and an extension that several types share is
    // listed once.
    QStringList suffixes;
    for (const QString &type : types)
        if (const ut::TypeDeclaration *declaration = ut::TypeCopyDeclaration(type))
            for (const QString &extension : declaration->extensions)
                if (!suffixes.contains(extension)) suffixes.append(extension);
    suffixes.sort();
    return suffixes;
}

} // namespace

std::shared_ptr<KesImageEditorController> KesImageEditorController::make()
{
    return std::shared_ptr<KesImageEditorController>(new KesImageEditorController());
}

KesImageEditorController::KesImageEditorController()
{
    // These names must match the strings the well sends, one set in buildControls and
    // "openDialog:" sent on a double click.
    addAction(QStringLiteral("imageViewDidReceiveImage:"), [this](QObject *) { imageViewDidReceiveImage(); });
    addAction(QStringLiteral("openDialog:"), [this](QObject *) { openDialog(); });
}

KesImageEditorController::~KesImageEditorController() = default;

void KesImageEditorController::buildControls(KesAnimatedContentView *root)
{
    auto *well = new KesImageResourceView(root);
    well->setGeometry(8, 8, int(kWellWidth), int(kWellHeight));
    well->setAction(QStringLiteral("imageViewDidReceiveImage:"));
    well->show();
    m_imageView = well;
}

KesImageResourceView *KesImageEditorController::imageView()
{
    // Called for its effect: m_imageView stays null until buildControls has run.
    view();
    if (m_imageView && !m_imageView->target()) m_imageView->setTarget(shared_from_this());
    return m_imageView;
}

void KesImageEditorController::imageViewDidReceiveImage() { updateEditedImageWithResource(imageView()->resource()); }

void KesImageEditorController::openDialog()
{
    // The callback may run after the editor has gone, so it holds the editor weakly; the panel is
    // captured by a shared pointer and lives as long as the callback.
    const auto self = std::weak_ptr<KesValueEditorController>(shared_from_this());
    const std::shared_ptr<KesFilePanel> panel = KesInstalled<KesFilePanel>::current();
    const QStringList types = kesSuffixesForTypes(KesImageResource::supportedImageUTIs());
    panel->beginOpenPanel(QStringLiteral("Open Image"), types, view()->window(), [self, panel](long response, const QUrl &url) {
        const auto editor = std::static_pointer_cast<KesImageEditorController>(self.lock());
        if (!editor || response != 1) return;
        KesError error;
        const KesImageResourcePtr resource = KesImageResource::imageResourceWithURL(url, 0, &error);
        if (!resource) {
            KES_WARNING("Refused %@: %@", url.toLocalFile(), error.message);
            return;
        }
        editor->updateEditedImageWithResource(resource);
    });
}

void KesImageEditorController::updateEditedImageWithResource(const KesImageResourcePtr &resource)
{
    // Without a resource the value becomes an image with an empty list, not a null provider.
    sendEditedImage(resource ? KesImage::imageWithResource(resource) : KesImage::imageWithResources({}));
}

void KesImageEditorController::sendEditedImage(const KesValueProviderPtr &provider)
{
    // Objects are compared, not contents: an equal image held in another object is still sent.
    if (provider.get() == valueProvider().get()) return;
    sendEditedProvider(provider);
}

void KesImageEditorController::updateEditorsForValueProvider()
{
    // Stays null for a value that is no image or has no resources, which empties the well. Setting
    // the resource sends no action, so a refresh never comes back as an edit.
    KesImageResourcePtr resource;
    if (const auto image = std::dynamic_pointer_cast<const KesImage>(valueProvider()->valueInContext(context().get())))
        if (!image->resources().empty()) resource = image->resources().front();
    imageView()->setResource(resource);
}
