// Runs the composition root's three steps and prints the role table before
// and after each, one "step name provision chosen installed" line a role
// ("0 KesAlertPresenter 0 0 1"); then "commands 1" when the command classes
// were handed over and the registry holds every one. With the argument
// "doubles" it installs doubles of three roles first and prints, after the
// steps, "kept <role> 1" for each double still installed, and sets the
// documents' importer first, printing "kept importer 1" when it is still the
// one documents get. Without it, "importer 1" says the steps gave documents
// an importer and a progress sheet. With "badge PATH"
// it draws the installed symbol badge at 4× into PATH (a PNG) and prints
// "badge N", N the number of pixels it covers.

#include "app/KesApplicationServices.h"
#include "document/KesDocument.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesUsageEventSink.h"
#include "platform/ui/KesAlert.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesHapticFeedbackPerformer.h"
#include "styles/KesSymbolBadgeDrawer.h"

#include <QtGui/QImage>

#include <QtGui/QGuiApplication>
#include <cstdio>
#include <cstring>

namespace {

class ProbeUsageSink final : public KesUsageEventSink {
public:
    void sendUsageEvent(const QString &, const ns::DictionaryPtr &) override {}
};

class ProbeHaptics final : public KesHapticFeedbackPerformer {
public:
    void performFeedbackPattern(long, long) override {}
};

void printTable(int step)
{
    for (const KesServiceRole &role : KesApplicationServices::roleTable())
        std::printf("%d %s %d %d %d\n", step, qPrintable(role.name), int(role.provision), role.chosen ? 1 : 0, role.installed ? 1 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const bool doubles = argc > 1 && std::strcmp(argv[1], "doubles") == 0;
    const auto alerts = std::make_shared<KesScriptedAlertPresenter>();
    const auto usage = std::make_shared<ProbeUsageSink>();
    const auto haptics = std::make_shared<ProbeHaptics>();
    if (doubles) {
        KesInstalled<KesAlertPresenter>::install(alerts);
        KesInstalled<KesUsageEventSink>::install(usage);
        KesInstalled<KesHapticFeedbackPerformer>::install(haptics);
    }
    bool doubleImporterAsked = false;
    if (doubles) {
        KesDocumentEnvironment environment;
        environment.importSessionFactory = [&doubleImporterAsked](const std::vector<KesContentObjectPtr> &, bool) -> KesImportSessionPtr {
            doubleImporterAsked = true;
            return nullptr;
        };
        KesDocumentController::shared().setDocumentEnvironment(environment);
    }
    printTable(0);
    KesApplicationServices::installBeforeDeviceCheck();
    printTable(1);
    KesApplicationServices::installBeforeLaunchFinishes();
    printTable(2);
    KesApplicationServices::installDocumentRoles();
    // Again: a step that runs twice changes nothing.
    KesApplicationServices::installBeforeDeviceCheck();
    KesApplicationServices::installBeforeLaunchFinishes();
    KesApplicationServices::installDocumentRoles();
    printTable(3);
    // Fails an assertion (and ends the probe) when a command class is missing.
    KesCommandRegistry::verifyAllKesActionClassesAreRegistered();
    std::printf("commands %d\n", KesCommandRegistry::hasApplicationClasses() ? 1 : 0);
    const KesDocumentEnvironment &documents = KesDocumentController::shared().documentEnvironment();
    if (!doubles) std::printf("importer %d\n", documents.importSessionFactory && documents.progressPanelFactory ? 1 : 0);
    if (argc > 2 && std::strcmp(argv[1], "badge") == 0) {
        auto bitmap = cg::Context::createBitmap(64, 64, 4);
        KesInstalled<KesSymbolBadgeDrawer>::current()->drawSymbolThumbnailWithFrame(*bitmap, cg::Rect(0, 0, 16, 16), KesSymbolBadgeResizingCenter);
        const QByteArray pixels = bitmap->bitmapData();
        const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), bitmap->width(), bitmap->height(), int(bitmap->bytesPerRow()),
                           QImage::Format_RGBA8888_Premultiplied);
        int covered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        if (!image.save(QString::fromLocal8Bit(argv[2]))) return 2;
        std::printf("badge %d\n", covered);
    }
    if (doubles) {
        std::printf("kept KesAlertPresenter %d\n", KesInstalled<KesAlertPresenter>::current() == alerts ? 1 : 0);
        std::printf("kept KesUsageEventSink %d\n", KesInstalled<KesUsageEventSink>::current() == usage ? 1 : 0);
        std::printf("kept KesHapticFeedbackPerformer %d\n", KesInstalled<KesHapticFeedbackPerformer>::current() == haptics ? 1 : 0);
        if (documents.importSessionFactory) documents.importSessionFactory({}, false);
        std::printf("kept importer %d\n", doubleImporterAsked ? 1 : 0);
    }
    return 0;
}
