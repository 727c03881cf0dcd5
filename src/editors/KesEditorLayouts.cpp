/*
 * Keeps a registry from resource names to functions that make editors, and fills it with the
 * standard editors. installKesEditorLayouts() has to run, or a builder be installed by hand,
 * before makeEditor() is asked for that name. Callers get the editor as its base type and choose
 * the concrete class by name.
 */
#include "editors/KesEditorLayouts.h"

#include "editors/KesColorEditorController.h"
#include "editors/KesGradientEditorController.h"
#include "editors/KesImageEditorController.h"
#include "editors/KesNumberEditorController.h"
#include "editors/KesShadowEditorController.h"
#include "editors/KesStringEditorController.h"

#include "platform/core/KesAssert.h"

#include <map>

namespace {

// A static inside the function is built on first use, so a builder can be installed even while
// other globals are still being initialised.
std::map<QString, KesEditorLayoutBuilder> &kesEditorLayoutBuilders()
{
    static std::map<QString, KesEditorLayoutBuilder> builders;
    return builders;
}

} // namespace

void KesEditorLayouts::installBuilder(const QString &resourceName, KesEditorLayoutBuilder builder)
{
    // An empty function would otherwise stay in the map and make hasBuilder() answer true for
    // something that cannot be called. Erasing a name that is not there does nothing.
    if (builder) kesEditorLayoutBuilders()[resourceName] = std::move(builder);
    else kesEditorLayoutBuilders().erase(resourceName);
}

bool KesEditorLayouts::hasBuilder(const QString &resourceName) { return kesEditorLayoutBuilders().count(resourceName) > 0; }

// The class name goes to the builder untouched, and a builder is free to ignore it. Both a missing
// builder and a builder that answers null are caught by the asserts.
KesValueProviderEditorPtr KesEditorLayouts::makeEditor(const QString &resourceName, const QString &className)
{
    const auto found = kesEditorLayoutBuilders().find(resourceName);
    KES_ASSERT(found != kesEditorLayoutBuilders().end(), "No layout resource named %@", resourceName);
    KesValueProviderEditorPtr editor = found->second(className);
    KES_ASSERT(editor != nullptr, "The layout resource %@ makes no %@", resourceName, className);
    return editor;
}

// Calling this again is harmless, as each name is simply bound anew, but it also replaces any
// other builder installed earlier under these names.
void installKesEditorLayouts()
{
    KesEditorLayouts::installBuilder(QStringLiteral("KesNumberEditorController"), [](const QString &className) -> KesValueProviderEditorPtr {
        // The one builder here that reads the class name: every name other than this one gets the
        // plain number editor.
        if (className == QStringLiteral("KesNumberEditorWithoutOverridesController")) return KesNumberEditorWithoutOverridesController::make();
        return KesNumberEditorController::make();
    });
    KesEditorLayouts::installBuilder(QStringLiteral("KesStringEditorController"),
                                     [](const QString &) -> KesValueProviderEditorPtr { return KesStringEditorController::make(); });
    KesEditorLayouts::installBuilder(QStringLiteral("KesColorEditorController"),
                                     [](const QString &) -> KesValueProviderEditorPtr { return KesColorEditorController::make(); });
    installKesGradientEditorLayout();
    KesEditorLayouts::installBuilder(QStringLiteral("KesShadowEditorController"),
                                     [](const QString &) -> KesValueProviderEditorPtr { return KesShadowEditorController::make(); });
    KesEditorLayouts::installBuilder(QStringLiteral("KesImageEditorController"),
                                     [](const QString &) -> KesValueProviderEditorPtr { return KesImageEditorController::make(); });
}
