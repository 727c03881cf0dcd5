// The window controller's Export items against scripted export roles: a
// provider answering small named files, a progress log, an accessory view
// and a panel that answer from the test, writing into temporary folders.

#include "KesUIControllerFixture.h"
#include "KesUsageEventRecorder.h"

#include "editor/KesSceneExport.h"
#include "interaction/KesEffectTransition.h"
#include "model/KesSceneRasterizer.h"
#include "model/KesSceneRasterizerFactory.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesMenuItems.h"
#include "window/KesExportPanel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <deque>
#include <filesystem>

using namespace kes_ui_test;

namespace {

// Decodes UTF-8, which the expected alert texts with curly quotes in plain literals rely on.
QString qs(const char *text) { return QString::fromUtf8(text); }

// Logs only the saving phase as words, so a test can compare the whole sequence at once: two files
// give "will 2", "saved", "saved", "end". The object is both the listener and the source of
// cancellation, which is how a count of saved files can trigger the Cancel.
struct ProgressLog final : KesSceneExporterDelegate {
    QStringList calls;
    int cancelAfter = -1; // files saved before the user presses Cancel; -1 never
    int saved = 0;
    // The provider's and the exporters' messages belong to the provider's tests.
    void willGenerateResourcesWithScenes(quint64) override {}
    void willExportSceneWithName(const QString &, quint64) override {}
    void willUseExporterWithFrames(quint64) override {}
    void didGenerateFrameWithinExporter() override {}
    void didEndUsingExporter() override {}
    void didEndExportingScene() override {}
    void didEndGeneratingResources() override {}
    void willSaveResources(qint64 count) override { calls << QStringLiteral("will %1").arg(count); }
    void didSaveResource() override
    {
        ++saved;
        calls << qs("saved");
    }
    void didEndSavingResources() override { calls << qs("end"); }
    // With cancelAfter at 1 this is false before the first file and true once it has been
    // reported. A value of 0 would cancel before the first file; a negative one is ruled out by
    // the first test.
    bool exportShouldCancel() const override { return cancelAfter >= 0 && saved >= cancelAfter; }
};

// The settings one rendering was asked for. The author is empty when no watermark is wanted, which
// is not the same as a watermark with an empty name.
struct Rendering {
    double scale = 0;
    qint64 frameRate = 0;
    bool motionBlur = false;
    std::optional<QString> author;
};

// Names each file after its scene unless told the names; the data is the name.
struct ScriptedProvider final : KesResourcesProvider {
    QStringList names;
    std::vector<Rendering> renderings;
    // Answers without rendering, so the names can be compared with the folder's contents while
    // renderings is still empty. Tests use that to show that a cancelled export did no rendering
    // work.
    QStringList filenamesForDirectory(const QUrl &, const KesContextPtr &) override { return names; }
    // Must be set before the files are asked for. While it holds a name, each rendering fails as a
    // whole, including for files that could have been made.
    std::optional<QString> failingFile; // a file that cannot be made
    KesExportResources resourcesForScale(double scale, qint64 frameRate, bool hasMotionBlur, const std::optional<QString> &author,
                                         KesError *error) override
    {
        // Recorded before the failure check, so a failed attempt counts as a rendering too.
        renderings.push_back({scale, frameRate, hasMotionBlur, author});
        if (failingFile) {
            // The name goes into the error as well, because the empty result cannot say which file
            // was at fault.
            KesSetError(error, QStringLiteral("Test"), 3, QStringLiteral("the writer failed"), *failingFile);
            return {};
        }
        KesExportResources resources;
        // Using the name as the data lets a test see from a file's contents whether it was written
        // by this export and under the right name.
        for (const QString &name : names) resources.emplace_back(name, std::make_shared<KesExportDataResource>(name.toUtf8()));
        return resources;
    }
};

// One request for a provider. The provider is shared with the controller, so a test can read what
// happened to it later, or change it before it is asked to render.
struct Made {
    QStringList scenes;
    qint64 kind = 0;
    KesContextPtr context;
    std::shared_ptr<ScriptedProvider> provider;
};

// Plays two roles, so the progress object it gives out and the delegate it receives can be checked
// against each other. A test that replaces progress has to do so before the export starts.
struct ScriptedExport final : KesResourcesProviderFactory, KesExportProgressControllerFactory {
    std::optional<QStringList> names; // else "<scene>.png" per scene
    std::vector<Made> made;
    std::shared_ptr<ProgressLog> progress = std::make_shared<ProgressLog>();
    KesResourcesProviderPtr sceneExporterResourcesProvider(const KesSceneArray &scenes, qint64 kind, const KesContextPtr &context,
                                                                        const KesSceneExporterDelegatePtr &delegate) override
    {
        // The provider must report to the very object that the progress role returned; otherwise
        // the log would miss messages.
        EXPECT_EQ(delegate, progress);
        auto provider = std::make_shared<ScriptedProvider>();
        QStringList sceneNames;
        // Copies the names at once, in the order the controller passed the scenes. That order is
        // what the tests compare.
        for (const KesScenePtr &scene : scenes) sceneNames << scene->name();
        // The explicit names replace the default ones entirely and need not match the number of
        // scenes, which is how one scene can yield seven files.
        if (names) provider->names = *names;
        else
            for (const QString &name : sceneNames) provider->names << name + qs(".png");
        made.push_back({sceneNames, kind, context, provider});
        return provider;
    }
    KesSceneExporterDelegatePtr exportProgressControllerForDocumentWindow(QWidget *) override { return progress; }
};

// The fields start at values that differ from the expected presets (scale 0 against 1, frame rate
// 0 against 60), so a test can tell that the controller really filled the view in.
struct AccessoryDouble final : KesExportAccessorySource {
    QWidget widget;
    bool showsVideo = false;
    double scaleValue = 0;
    qint64 rate = 0;
    bool blur = false;
    // This and the author have no setter in the overrides, so they change only when a test writes
    // the fields, usually from the panel's choose callback.
    bool watermark = false;
    QString author;
    QWidget *view() override { return &widget; }
    void setShowsVideoSettings(bool shows) override { showsVideo = shows; }
    double scale() const override { return scaleValue; }
    void setScale(double scale) override { scaleValue = scale; }
    qint64 frameRate() const override { return rate; }
    void setFrameRate(qint64 frameRate) override { rate = frameRate; }
    bool hasMotionBlur() const override { return blur; }
    void setHasMotionBlur(bool hasMotionBlur) override { blur = hasMotionBlur; }
    bool hasWatermark() const override { return watermark; }
    QString watermarkAuthor() const override { return author; }
};

struct AccessoryFactory final : KesExportAccessorySourceFactory {
    std::vector<std::shared_ptr<AccessoryDouble>> made;
    // A new view for each panel, all kept, so the number made equals the number of times a view
    // was loaded and earlier ones can still be examined.
    KesExportAccessorySourcePtr loadExportAccessoryView() override { return made.emplace_back(std::make_shared<AccessoryDouble>()); }
};

// Answers with the folders given (nullopt: cancelled); `choose` plays the
// user's changes to the accessory view before OK.
struct ScriptedPanel final : KesExportPanel {
    // Taken from the front, one for each time the panel is shown. An answer pushed for an export
    // that stops before the panel stays in the queue for the next one.
    std::deque<std::optional<QUrl>> answers;
    std::function<void(AccessoryDouble &)> choose;
    int shown = 0;
    std::optional<QUrl> chooseExportDirectory(QWidget *, KesExportAccessorySource *accessoryView) override
    {
        ++shown;
        // The callback needs the double's own fields, which the interface does not offer. The
        // expectation after it also catches a null accessory view.
        auto *accessory = dynamic_cast<AccessoryDouble *>(accessoryView);
        EXPECT_NE(accessory, nullptr);
        // An unscripted panel behaves like Cancel. A test that expects no panel should therefore
        // check shown, as the outcome alone may look the same.
        if (answers.empty()) return std::nullopt;
        std::optional<QUrl> answer = answers.front();
        answers.pop_front();
        // Skipped on a cancel, so changes made in the view are seen only together with a chosen
        // folder.
        if (answer && choose && accessory) choose(*accessory);
        return answer;
    }
};

// Renders every scene as a blank picture, keeping the scale asked for.
struct BlankRasterizer final : KesSceneRasterizer {
    // Reports the scale it was asked for although the picture stays 4 by 4, so only the requested
    // scale can be tested here, not the size of the result.
    double pictureScale = 1;
    double scale() const override { return pictureScale; }
    cg::ImagePtr imageOfScene(const KesScenePtr &, const KesModelEvaluationContext &) const override
    {
        return cg::Context::createBitmap(4, 4)->createImage();
    }
};
struct BlankRasterizers final : KesSceneRasterizerFactory {
    // Mutable because the factory method is const and still has to record each request.
    mutable std::vector<double> scales;
    std::shared_ptr<const KesSceneRasterizer> rasterizerForSceneSize(double, double, double scale) const override
    {
        scales.push_back(scale);
        auto rasterizer = std::make_shared<BlankRasterizer>();
        rasterizer->pictureScale = scale;
        return rasterizer;
    }
};

// The smallest menu item that can be validated: it carries an action name and nothing else.
struct NamedItem final : KesValidatedItem {
    QString name;
    explicit NamedItem(QString action) : name(std::move(action)) {}
    QString actionName() const override { return name; }
};

// Installs scripted versions of the export roles around the general controller fixture. The
// framework builds a new fixture for each test, so exporter, panel and usage records start empty.
// Inside a test, open() and publish() supply the document, and one of the helpers below then
// triggers the export.
class KesUIControllerExportTest : public KesUIControllerTest {
protected:
    void SetUp() override
    {
        // The base comes first because the steps below use what it provides, such as the
        // presenter.
        KesUIControllerTest::SetUp();
        scriptAlerts();
        QDir(folder.path()).mkpath(qs("out"));
        // A subfolder rather than the temporary folder itself, so that tests can place files next
        // to it and see whether an export strays outside.
        out = folder.filePath(qs("out"));
    }

    // Chooses the Export item of the kind with the panel answering the folder.
    void exportWithKind(qint64 kind, std::optional<QUrl> answer)
    {
        // Queued before the item is chosen, since the panel asks for its answer during perform().
        panel->answers.push_back(std::move(answer));
        QAction item;
        // The tag is how the one action learns which kind of file to make; the item has no other
        // content.
        KesMenuItemSetTag(item, kind);
        // A failed assertion here leaves only this helper and the calling test goes on.
        ASSERT_TRUE(controller().perform(qs("exportSelectedScenes:"), &item));
    }
    void exportToOut(qint64 kind = KesSceneExportKind_PNG) { exportWithKind(kind, QUrl::fromLocalFile(out)); }
    bool valid(const char *action)
    {
        NamedItem item(qs(action));
        // No verdict from the controller counts as disabled.
        return controller().validate(item).value_or(false);
    }
    // Lists regular files at any depth as paths relative to the folder. Empty folders are left
    // out, and the iterator by default does not descend into symbolic links to folders.
    QStringList filesIn(const QString &path) const
    {
        QStringList files;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(QFile::encodeName(path).toStdString()))
            if (entry.is_regular_file())
                files << QDir(path).relativeFilePath(QFile::decodeName(QByteArray::fromStdString(entry.path().string())));
        // The directory order is unspecified, so the list is sorted. Capitals sort before small
        // letters, which puts "README" and "Seq/..." ahead of "cover.pdf" in the expectations.
        files.sort();
        return files;
    }
    QString contents(const QString &path) const
    {
        QFile file(path);
        // A missing or unreadable file gives the same empty string as an empty one, so absence has
        // to be checked with filesIn() or exists().
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Creates or overwrites the file. The default "old" differs from what the provider writes, so
    // a replaced file can be recognised by its contents.
    void touch(const QString &path, const QByteArray &data = "old")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // Asks the controller afresh each time, so the result changes after open() or publish(); keep
    // a copy to compare before and after.
    KesModelPtr model() { return controller().documentContext()->model(); }

    QString out;
    std::shared_ptr<ScriptedExport> exporter = std::make_shared<ScriptedExport>();
    std::shared_ptr<AccessoryFactory> accessories = std::make_shared<AccessoryFactory>();
    std::shared_ptr<ScriptedPanel> panel = std::make_shared<ScriptedPanel>();
    // Declared after the objects they install, because members are initialised in order and these
    // need them to exist. On destruction the overrides go first. A test may lay another override
    // over one of these for its own scope.
    KesInstalled<KesResourcesProviderFactory>::Override providerRole{exporter};
    KesInstalled<KesExportProgressControllerFactory>::Override progressRole{exporter};
    KesInstalled<KesExportAccessorySourceFactory>::Override accessoryRole{accessories};
    KesInstalled<KesExportPanel>::Override panelRole{panel};
    // Collects usage events, so a test can show that an aborted export reports none.
    KesUsageEventRecorder usage;
};

// ---- what the items export

TEST_F(KesUIControllerExportTest, ItemsAreEnabledBySelectedScenesOrASelectedTransition)
{
    // A transition counts as something to export even with no scene selected, hence the third
    // case.
    const struct {
        const char *what;
        KesModelPtr model;
        bool enabled;
    } cases[] = {
        {"nothing selected", twoScenes(), false},
        {"a scene", selecting(twoScenes(), {1}), true},
        {"only a transition", magicMove(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(contextOf(c.model));
        EXPECT_EQ(valid("exportSelectedScenes:"), c.enabled);
        // Exporting again stays disabled here in all three cases, since a selection alone does not
        // provide a previous export.
        EXPECT_FALSE(valid("exportAgain:"));
    }
}

TEST_F(KesUIControllerExportTest, SelectedScenesAreWrittenIntoTheChosenFolderWithProgressAndUsage)
{
    // Selected in reverse on purpose: the expectation below lists Home before Card, so scenes are
    // exported in document order and not in the order of selection.
    open(contextOf(selecting(twoScenes(), {1, 0})));
    // Taken before the export, to show that the provider works on the model that was open when the
    // item was chosen.
    const KesModelPtr document = model();
    exportToOut(KesSceneExportKind_PNGSequence);

    ASSERT_EQ(exporter->made.size(), 1u);
    EXPECT_EQ(exporter->made[0].scenes, (QStringList{qs("Home"), qs("Card")}));
    EXPECT_EQ(exporter->made[0].kind, KesSceneExportKind_PNGSequence);
    EXPECT_EQ(exporter->made[0].context->model(), document);
    EXPECT_EQ(filesIn(out), (QStringList{qs("Card.png"), qs("Home.png")}));
    // The contents confirm that each name was paired with its own data and not with another
    // file's.
    EXPECT_EQ(contents(out + qs("/Home.png")), qs("Home.png"));
    EXPECT_EQ(exporter->progress->calls, (QStringList{qs("will 2"), qs("saved"), qs("saved"), qs("end")}));
    EXPECT_EQ(controller().lastExportURL(), QUrl::fromLocalFile(out));
    EXPECT_EQ(controller().lastExportKind(), KesSceneExportKind_PNGSequence);
    EXPECT_TRUE(presenter->shownAlerts().empty());
    // Enabled only now, as both a folder and a set of scenes have been remembered.
    EXPECT_TRUE(valid("exportAgain:"));
}

TEST_F(KesUIControllerExportTest, TheAccessoryViewIsPresetAndShowsVideoSettingsForMoviesOnly)
{
    open(contextOf(selecting(twoScenes(), {0})));
    // These values must not leak into the loop below: its panels are cancelled, so the callback
    // does not run until the first accepted export further down.
    panel->choose = [](AccessoryDouble &accessory) {
        accessory.scaleValue = 3;
        accessory.rate = 24;
        accessory.blur = true;
    };
    const struct {
        qint64 kind;
        bool video;
    } kinds[] = {{1, false}, {4, false}, {11, false}, {12, false}, {17, true}, {18, true}};
    // Cancelling is enough here, because the accessory view is loaded and preset before the user
    // answers.
    for (const auto &k : kinds) exportWithKind(k.kind, std::nullopt);
    ASSERT_EQ(accessories->made.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(kinds[i].kind);
        EXPECT_EQ(accessories->made[i]->showsVideo, kinds[i].video);
        // Checked for each of the six, which also shows that a cancelled panel leaves the presets
        // of the next one unchanged.
        EXPECT_EQ(accessories->made[i]->scaleValue, 1.0);
        EXPECT_EQ(accessories->made[i]->rate, 60);
        EXPECT_FALSE(accessories->made[i]->blur);
    }

    // OK keeps the view's settings for the next panel and renders with them.
    exportToOut(KesSceneExportKind_MP4);
    ASSERT_EQ(exporter->made.back().provider->renderings.size(), 1u);
    const Rendering &rendering = exporter->made.back().provider->renderings[0];
    EXPECT_EQ(rendering.scale, 3);
    EXPECT_EQ(rendering.frameRate, 24);
    EXPECT_TRUE(rendering.motionBlur);
    // The view's watermark flag was left off, and this has to arrive as no author at all rather
    // than as an empty string.
    EXPECT_EQ(rendering.author, std::nullopt);
    panel->choose = nullptr;
    exportWithKind(KesSceneExportKind_PNG, std::nullopt);
    // Each panel gets a new view, so these values can only have come from what the controller kept
    // after the accepted export.
    EXPECT_EQ(accessories->made.back()->scaleValue, 3);
    EXPECT_EQ(accessories->made.back()->rate, 24);
    EXPECT_TRUE(accessories->made.back()->blur);
}

TEST_F(KesUIControllerExportTest, ASelectedTransitionExportsTheScenesItStandsFor)
{
    using namespace kes_navigators;
    using kes_test_document::scene;
    // Selects the model's first event, so the model needs at least one: front() on an empty list
    // is undefined.
    const auto eventSelected = [](const KesModelPtr &m) { return KesModelNavigator::navigatorWithModel(m)->selectEvents({m->events().front()}); };
    const auto rasterizers = std::make_shared<BlankRasterizers>();
    // Holds until the test ends, so the snapshot below is drawn by the blank rasterizer and the
    // requested scales can be read.
    const KesInstalled<KesSceneRasterizerFactory>::Override installed(rasterizers);

    // A magic move: the mixed model's scenes, in a context of its own
    // without symbol animations that looks symbols up in the document's.
    open(contextOf(magicMove()));
    // Kept separately, as opening the next document replaces the controller's context.
    const KesContextPtr document = controller().documentContext();
    // The panel is cancelled throughout this test. The provider is asked for before the panel is
    // shown, so the scenes and context are recorded without writing anything.
    exportWithKind(KesSceneExportKind_PDF, std::nullopt);
    ASSERT_EQ(exporter->made.size(), 1u);
    // Refers into the vector, which may move its elements when the next export adds one. Use it
    // only before that.
    const Made &magic = exporter->made[0];
    ASSERT_NE(magic.context->model(), nullptr);
    EXPECT_NE(magic.context->model(), document->model());
    // The names are read from the mixed model itself, so the test does not depend on how a magic
    // move names its scenes.
    QStringList mixedNames;
    for (const KesScenePtr &s : magic.context->model()->scenes()) mixedNames << s->name();
    EXPECT_EQ(magic.scenes, mixedNames);
    EXPECT_FALSE(magic.context->settings()->allowsSymbolAnimations());
    EXPECT_EQ(magic.context->symbolProvider(), document);
    EXPECT_TRUE(magic.context->interfaces()->empty());

    // A snapshot: its mixed model, pictured at the last export's scale.
    open(contextOf(snapshotSelected()));
    // Set directly rather than through an earlier export. The picture for a snapshot is needed
    // before the panel appears, so it cannot use a scale chosen there.
    controller().setLastExportScale(2.5);
    exportWithKind(KesSceneExportKind_AnimatedGIF, std::nullopt);
    ASSERT_EQ(exporter->made.size(), 2u);
    EXPECT_EQ(exporter->made[1].scenes, (QStringList{qs("Transition")}));
    EXPECT_EQ(exporter->made[1].context->model()->scenes().size(), 1u);
    // Asserted first because front() on an empty vector is undefined.
    ASSERT_FALSE(rasterizers->scales.empty());
    EXPECT_EQ(rasterizers->scales.front(), 2.5);

    // An instant transition: its target scene.
    open(contextOf(eventSelected(modelWithEvents({scene("A"), scene("B")}, {event("A", nullptr, KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B")))}))));
    exportWithKind(KesSceneExportKind_PNG, std::nullopt);
    ASSERT_EQ(exporter->made.size(), 3u);
    EXPECT_EQ(exporter->made[2].scenes, (QStringList{qs("B")}));
    // An instant transition needs no mixed model: the target scene already exists in the document,
    // so the document's own context is passed on.
    EXPECT_EQ(exporter->made[2].context, controller().documentContext());
}

TEST_F(KesUIControllerExportTest, ATransitionWhoseSceneIsGoneExportsNothing)
{
    using namespace kes_navigators;
    using kes_test_document::scene;
    const auto rasterizers = std::make_shared<BlankRasterizers>();
    const KesInstalled<KesSceneRasterizerFactory>::Override installed(rasterizers);
    const struct {
        const char *what;
        KesEffectPtr effect;
    } cases[] = {
        {"snapshot", snapshot("A", "Gone")},
        {"instant", KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("Gone"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Built from its parts: the model's own pipeline would drop such an event.
        KesModel::Parts parts;
        // Borrowed from an ordinary model, so that the parts carry a usable value here.
        parts.redovovID = twoScenes()->redovovID();
        parts.scenes = {scene("A")};
        parts.events = {event("A", nullptr, c.effect)};
        // The same event object is both present and selected, so the selection is valid and only
        // the target scene is missing.
        parts.selectedEvents = parts.events;
        // Nor could the context's cache be built over it: the context goes without.
        open(KesContext::contextWithModel(KesModel::modelWithRedovovID(parts), KesModelSettings::modelSettings(), KesEmptyInterfaceArray(), nullptr,
                                          nullptr, nullptr));
        // Makes sure the test fails for the right reason: without a selected transition nothing
        // would be exported either, and the checks below would pass without testing the missing
        // scene.
        ASSERT_NE(model()->selectedTransitionEffect(), nullptr);
        // The queued folder is not used up, as the export ends before the panel. Should the panel
        // appear after all, it would accept and files would be written, so a mistake is not hidden
        // by a cancel.
        exportWithKind(KesSceneExportKind_PNG, QUrl::fromLocalFile(out));
        EXPECT_TRUE(exporter->made.empty());
        EXPECT_EQ(panel->shown, 0);
    }
    // The missing scene has to be noticed before any drawing is set up.
    EXPECT_TRUE(rasterizers->scales.empty());
}

// ---- files already there

TEST_F(KesUIControllerExportTest, ExistingFilesAskBeforeTheyAreReplaced)
{
    // The alert shows the folder in the platform's own notation, so the expected text is converted
    // in the same way.
    const QString dir = QDir::toNativeSeparators(out);
    // The wording depends on how many files clash: one is named in the singular, three are all
    // listed, and with six the names give way to a count. The replacing case is last, which the
    // check for empty usage records further down relies on.
    const struct {
        int existing;
        KesModalResponse answer;
        const char *message;
        QString text;
    } cases[] = {
        {1, KesAlertSecondButtonReturn, "The file already exists.",
         QStringLiteral("The file \u201Cf1.png\u201D already exists in directory \u201C%1\u201D. Do you want to replace it?").arg(dir)},
        {3, KesAlertSecondButtonReturn, "Files already exist.",
         QStringLiteral("The files \u201Cf1.png\u201D, \u201Cf2.png\u201D, \u201Cf3.png\u201D already exist in directory \u201C%1\u201D. "
                        "Do you want to replace them?")
             .arg(dir)},
        {6, KesAlertSecondButtonReturn, "Files already exist.",
         QStringLiteral("The files already exist in directory \u201C%1\u201D. Do you want to replace 6 files?").arg(dir)},
        {3, KesAlertFirstButtonReturn, "Files already exist.",
         QStringLiteral("The files \u201Cf1.png\u201D, \u201Cf2.png\u201D, \u201Cf3.png\u201D already exist in directory \u201C%1\u201D. "
                        "Do you want to replace them?")
             .arg(dir)},
    };
    // Seven names against at most six existing files: in each case at least one file is new, so
    // the count in the message must be of the clashes and not of the whole export.
    exporter->names = QStringList{qs("f1.png"), qs("f2.png"), qs("f3.png"), qs("f4.png"), qs("f5.png"), qs("f6.png"), qs("f7.png")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.existing);
        SCOPED_TRACE(c.answer);
        // Removes the files of the previous case, which would otherwise add to the number of
        // clashes.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        for (int i = 1; i <= c.existing; ++i) touch(out + QStringLiteral("/f%1.png").arg(i));
        open(contextOf(selecting(twoScenes(), {0})));
        presenter->answerWith({c.answer});
        // The presenter keeps the alerts of earlier cases, so each case compares against the count
        // before its own export.
        const std::size_t alertsBefore = presenter->shownAlerts().size();
        exportToOut(KesSceneExportKind_MP4);

        ASSERT_EQ(presenter->shownAlerts().size(), alertsBefore + 1);
        const KesAlert &alert = presenter->shownAlerts().back();
        EXPECT_EQ(alert.messageText, qs(c.message));
        EXPECT_EQ(alert.informativeText, c.text);
        EXPECT_EQ(alert.buttons, (QStringList{qs("Replace"), qs("Cancel")}));
        EXPECT_EQ(alert.style, KesAlertStyle::Critical);
        // The kind and scenes are remembered either way; the folder only once written.
        EXPECT_EQ(controller().lastExportKind(), KesSceneExportKind_MP4);
        ASSERT_EQ(controller().lastExportScenes().size(), 1u);
        // The first button is Replace and the second is Cancel, in the order of the list checked
        // above.
        if (c.answer == KesAlertFirstButtonReturn) {
            // Replacing writes the whole set, including the names that did not exist before: with
            // three already there, four are added to make seven.
            EXPECT_EQ(filesIn(out).size(), 7);
            EXPECT_EQ(contents(out + qs("/f1.png")), qs("f1.png"));
            EXPECT_EQ(controller().lastExportURL(), QUrl::fromLocalFile(out));
        } else {
            // Cancelling is all or nothing: even the files that clash with none are not written.
            // With one existing file the folder still holds just that one.
            EXPECT_EQ(filesIn(out).size(), c.existing);
            EXPECT_EQ(contents(out + qs("/f1.png")), qs("old"));
            EXPECT_TRUE(controller().lastExportURL().isEmpty());
            // The names alone were enough to ask the question, so no rendering took place before
            // the answer.
            EXPECT_TRUE(exporter->made.back().provider->renderings.empty());
            // Usage records add up over the cases. This holds because the case that does write
            // comes after the cancelled ones.
            EXPECT_TRUE(usage.names.isEmpty());
        }
    }
}

TEST_F(KesUIControllerExportTest, ACancelledPanelKeepsTheFolderButRemembersKindAndScenes)
{
    open(contextOf(selecting(twoScenes(), {0})));
    // A completed export first, so there is a remembered folder that the cancelled one could
    // wrongly clear or change.
    exportToOut(KesSceneExportKind_PNG);
    // Published to the same controller instead of opened, so its memory of the last export carries
    // over while the selection moves to the second scene.
    publish(contextOf(selecting(model(), {1})));
    exportWithKind(KesSceneExportKind_ProRes, std::nullopt);

    EXPECT_EQ(controller().lastExportURL(), QUrl::fromLocalFile(out));
    EXPECT_EQ(controller().lastExportKind(), KesSceneExportKind_ProRes);
    ASSERT_EQ(controller().lastExportScenes().size(), 1u);
    EXPECT_EQ(controller().lastExportScenes()[0]->name(), qs("Card"));
    EXPECT_EQ(filesIn(out), (QStringList{qs("Home.png")}));
    // The second export has a provider of its own, and that one was not asked for any files.
    EXPECT_EQ(exporter->made.back().provider->renderings.size(), 0u);
}

// ---- writing

TEST_F(KesUIControllerExportTest, FilesAreWrittenInOrderWithSubfoldersMadeFirst)
{
    // Mixes nested folders, a plain file and a name without an extension. "Seq/deep" needs two
    // levels, so folders have to be made for the whole path of each file.
    exporter->names = QStringList{qs("Seq/Home_1.png"), qs("Seq/deep/Home_2.png"), qs("cover.pdf"), qs("README")};
    open(contextOf(selecting(twoScenes(), {0})));
    // A folder chosen with a trailing "/" is the same folder.
    exportWithKind(KesSceneExportKind_PNGSequence, QUrl::fromLocalFile(out + qs("/")));

    EXPECT_EQ(filesIn(out), (QStringList{qs("README"), qs("Seq/Home_1.png"), qs("Seq/deep/Home_2.png"), qs("cover.pdf")}));
    EXPECT_EQ(contents(out + qs("/Seq/deep/Home_2.png")), qs("Seq/deep/Home_2.png"));
    ASSERT_EQ(usage.names, (QStringList{qs("export")}));
    // The recorded data is untyped, so the cast doubles as a check that the entry exists and is an
    // array.
    const auto extensions = std::dynamic_pointer_cast<const ns::Array>(usage.data[0]->objectForKey(qs("extensions")));
    ASSERT_NE(extensions, nullptr);
    QStringList found;
    for (const KesObjectPtr &e : extensions->objects()) found << std::dynamic_pointer_cast<const ns::String>(e)->text();
    // One extension per file in the order of writing, repeats included; this list is not sorted.
    // "README" has none and gives an empty text, which compares equal to a null QString.
    EXPECT_EQ(found, (QStringList{qs("png"), qs("png"), qs("pdf"), QString()}));
    EXPECT_TRUE(presenter->shownAlerts().empty());
}

TEST_F(KesUIControllerExportTest, AFailureOrACancellationStopsBeforeTheNextFile)
{
    // Each case stops at a different point in the same four names, so the number of saved files
    // shows how far the export got.
    const struct {
        const char *what;
        int cancelAfter;
        const char *message;
        QString text;
    } cases[] = {
        {"a folder that cannot be made", -1, "Unable to create directory.",
         QStringLiteral("It was not possible to create directory \u201C%1/blocked\u201D. Export has been aborted.")},
        {"a file that cannot be written", -1, "Unable to create file.",
         QStringLiteral("It was not possible to create file \u201C%1/taken\u201D. Export has been aborted.")},
        {"cancelled after the first file", 1, nullptr, QString()},
    };
    // The order matters. The folder case stops at the second name, the file case gets through the
    // second and stops at the third, and the cancelled case stops after the first. "last.png" is
    // out of reach in all three.
    exporter->names = QStringList{qs("first.png"), qs("blocked/b.png"), qs("taken"), qs("last.png")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(out).removeRecursively();
        QDir(out).mkpath(qs("taken")); // a folder where a file should go
        // For the folder case a regular file takes the place of the folder, so creating it fails.
        // In the others the folder is there and "blocked/b.png" can be written.
        if (c.cancelAfter < 0 && qs(c.message).contains(qs("directory"))) touch(out + qs("/blocked"));
        else QDir(out).mkpath(qs("blocked"));
        // A new log for each case, as both the calls and the number of saved files add up.
        exporter->progress = std::make_shared<ProgressLog>();
        exporter->progress->cancelAfter = c.cancelAfter;
        open(contextOf(selecting(twoScenes(), {0})));
        // "taken" (and "blocked" where a file) is already there: replace it.
        presenter->answerWith({KesAlertFirstButtonReturn});
        exportToOut();
        // Worked out after the export: a case with a message has raised one more alert for the
        // failure, and without it the last one left is the question about replacing. That is why
        // the index below is one less than this count.
        const std::size_t alertsBefore = presenter->shownAlerts().size() - (c.message ? 1 : 0);
        ASSERT_GE(alertsBefore, 1u);
        EXPECT_EQ(presenter->shownAlerts()[alertsBefore - 1].buttons.front(), qs("Replace"));

        // Files written before the stop are kept; the export does not undo them.
        EXPECT_EQ(contents(out + qs("/first.png")), qs("first.png"));
        EXPECT_FALSE(QFileInfo::exists(out + qs("/last.png")));
        if (c.message) {
            ASSERT_EQ(presenter->shownAlerts().size(), alertsBefore + 1);
            const KesAlert &alert = presenter->shownAlerts().back();
            EXPECT_EQ(alert.messageText, qs(c.message));
            EXPECT_EQ(alert.informativeText, c.text.arg(out));
            EXPECT_EQ(alert.buttons, QStringList{qs("OK")});
            EXPECT_EQ(alert.style, KesAlertStyle::Critical);
        } else {
            EXPECT_EQ(presenter->shownAlerts().size(), alertsBefore);
            // The cancellation is looked at between files, so the second one is not started.
            EXPECT_FALSE(QFileInfo::exists(out + qs("/blocked/b.png")));
        }
        const bool folderFailed = c.message && qs(c.message).contains(qs("directory"));
        // "will 4" is announced before any writing and "end" comes however the export stops. Only
        // the file case saves twice, "first.png" and "blocked/b.png", before it fails on "taken".
        EXPECT_EQ(exporter->progress->calls,
                  folderFailed || !c.message ? (QStringList{qs("will 4"), qs("saved"), qs("end")})
                                             : (QStringList{qs("will 4"), qs("saved"), qs("saved"), qs("end")}));
    }
}

// A file the provider could not make (a movie the writer failed to finish)
// aborts the whole export: nothing is written, the file is named, and the
// progress still ends so that its sheet closes. Exporting again goes the
// same road.
TEST_F(KesUIControllerExportTest, AFileThatCouldNotBeMadeWritesNothingAndSaysWhich)
{
    // The first file would be fine on its own, which makes it visible that one failure holds back
    // the others too.
    exporter->names = QStringList{qs("Home.png"), qs("Home.mp4")};
    open(contextOf(selecting(twoScenes(), {0})));
    // The scripted failure: a provider whose movie could not be made.
    struct FailingFactory final : KesResourcesProviderFactory {
        std::shared_ptr<ScriptedExport> base;
        KesResourcesProviderPtr sceneExporterResourcesProvider(const KesSceneArray &scenes, qint64 kind, const KesContextPtr &context,
                                                               const KesSceneExporterDelegatePtr &delegate) override
        {
            // The scripted factory still does the work and the recording; only the failure is
            // added. It has to be set on the provider before it is returned, as the controller may
            // ask for files from then on.
            const KesResourcesProviderPtr made = base->sceneExporterResourcesProvider(scenes, kind, context, delegate);
            base->made.back().provider->failingFile = qs("Home.mp4");
            return made;
        }
    };
    auto failing = std::make_shared<FailingFactory>();
    failing->base = exporter;
    // Laid over the fixture's role for the rest of the test. The progress role is still the
    // fixture's, so the delegate check in the scripted factory holds.
    const KesInstalled<KesResourcesProviderFactory>::Override failingRole{failing};
    // The order is needed: the first pass supplies the kind, scenes and folder that the second one
    // repeats. Had the second pass asked for a folder, the panel's empty queue would have
    // cancelled it and no alert would follow.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "export again" : "from the panel");
        exporter->progress = std::make_shared<ProgressLog>();
        const std::size_t alertsBefore = presenter->shownAlerts().size();
        if (again) ASSERT_TRUE(controller().perform(qs("exportAgain:"), nullptr));
        else exportToOut(KesSceneExportKind_MP4);
        // Empty also of "Home.png": the files are made as a set before the first is written,
        // unlike a failure while writing, which leaves earlier files in place.
        EXPECT_TRUE(filesIn(out).isEmpty());
        ASSERT_EQ(presenter->shownAlerts().size(), alertsBefore + 1);
        const KesAlert &alert = presenter->shownAlerts().back();
        EXPECT_EQ(alert.messageText, qs("Unable to create file."));
        EXPECT_EQ(alert.informativeText, qs("It was not possible to create file \u201CHome.mp4\u201D. Export has been aborted."));
        // Announced with zero files, since none were produced, yet still begun and ended as a
        // pair.
        EXPECT_EQ(exporter->progress->calls, (QStringList{qs("will 0"), qs("end")}));
    }
}

TEST_F(KesUIControllerExportTest, NamesThatWouldLeaveTheFolderWriteNothingOutsideIt)
{
    const QString outside = folder.filePath(qs("outside"));
    QDir().mkpath(outside);
    // A neighbour of the export folder that "../x" and "a/../../x" both lead to; its contents show
    // whether it was overwritten.
    touch(folder.filePath(qs("x")), "mine");
    // A link inside the folder that leads out of it. "link/w.png" looks harmless as text, so
    // comparing path strings is not enough to catch it.
    std::filesystem::create_directory_symlink(QFile::encodeName(outside).toStdString(), QFile::encodeName(out + qs("/link")).toStdString());
    // Covers climbing out directly and after a detour, an absolute path, a link, and forms that
    // stay inside but are not plain paths: a leading dot, an empty part and a name that ends as a
    // folder. The whole lot is refused rather than tidied up.
    const char *names[] = {"../x", "../outside/y.png", "/tmp/abs.png", "a/../../x", "./dot.png", "a//b.png", "link/w.png", "trailing/"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        // A good name on either side shows where the export stops: the one before is written, the
        // one after is not reached.
        exporter->names = QStringList{qs("ok.png"), qs(name), qs("after.png")};
        exporter->progress = std::make_shared<ProgressLog>();
        // Left over from the previous name, it would raise the question about replacing and upset
        // the count of alerts.
        QFile::remove(out + qs("/ok.png"));
        open(contextOf(selecting(twoScenes(), {0})));
        const std::size_t alertsBefore = presenter->shownAlerts().size();
        exportToOut();

        // The check for existing files does not look outside either: the only alert is the refusal.
        ASSERT_EQ(presenter->shownAlerts().size(), alertsBefore + 1);
        EXPECT_EQ(presenter->shownAlerts().back().messageText, qs("Unable to create file."));
        EXPECT_EQ(presenter->shownAlerts().back().informativeText,
                  QStringLiteral("It was not possible to create file \u201C%1\u201D. Export has been aborted.").arg(qs(name)));
        EXPECT_EQ(contents(folder.filePath(qs("x"))), qs("mine"));
        EXPECT_TRUE(filesIn(outside).isEmpty());
        // The link itself is not listed, because it is not a regular file and is not entered.
        EXPECT_EQ(filesIn(out), QStringList{qs("ok.png")});
        EXPECT_EQ(exporter->progress->calls, (QStringList{qs("will 3"), qs("saved"), qs("end")}));
    }
}

// ---- export again

TEST_F(KesUIControllerExportTest, ExportAgainWritesTheRenamedSceneWithTheSameSettingsWithoutADialog)
{
    open(contextOf(selecting(twoScenes(), {0})));
    // Distinct values for every setting, so that each can be recognised when the export is
    // repeated.
    panel->choose = [](AccessoryDouble &accessory) {
        accessory.scaleValue = 2;
        accessory.rate = 30;
        accessory.blur = true;
        accessory.watermark = true;
        accessory.author = qs("Panel");
    };
    exportToOut(KesSceneExportKind_MP4);
    ASSERT_EQ(filesIn(out), (QStringList{qs("Home.png")}));
    // An export from the panel takes the author from the view; the repeated export below takes it
    // from elsewhere.
    EXPECT_EQ(exporter->made[0].provider->renderings[0].author, std::optional<QString>(qs("Panel")));

    // Renamed and now the only scene selected elsewhere: the same logical scene is written.
    const KesModelPtr before = model();
    // Renames the exported scene and selects the other, so neither the old name nor the present
    // selection would lead to the right scene.
    const KesModelPtr renamed = selecting(before->replacingScenes({before->scenes()[0]->replacingName(qs("Start")), before->scenes()[1]}), {1});
    publish(contextOf(renamed));
    // Changed after the panel export. The repeat reads the watermark from the user defaults, so
    // the author becomes "Ann" and not the "Panel" typed earlier, while scale, frame rate and blur
    // are those last chosen.
    KesUserDefaults::setExportsWatermark(true);
    KesUserDefaults::setWatermarkAuthor(qs("Ann"));
    ASSERT_TRUE(valid("exportAgain:"));
    ASSERT_TRUE(controller().perform(qs("exportAgain:"), nullptr));

    // Still one from the first export: the repeat went ahead without asking.
    EXPECT_EQ(panel->shown, 1);
    ASSERT_EQ(exporter->made.size(), 2u);
    EXPECT_EQ(exporter->made[1].scenes, (QStringList{qs("Start")}));
    EXPECT_EQ(exporter->made[1].kind, KesSceneExportKind_MP4);
    ASSERT_EQ(exporter->made[1].provider->renderings.size(), 1u);
    const Rendering &again = exporter->made[1].provider->renderings[0];
    EXPECT_EQ(again.scale, 2);
    EXPECT_EQ(again.frameRate, 30);
    EXPECT_TRUE(again.motionBlur);
    EXPECT_EQ(again.author, std::optional<QString>(qs("Ann")));
    // The file under the old name stays. Exporting again adds "Start.png" and does not clean up
    // after a rename.
    EXPECT_EQ(filesIn(out), (QStringList{qs("Home.png"), qs("Start.png")}));

    // Every scene last exported deleted: nothing to export again.
    publish(contextOf(KesModelNavigator::navigatorWithModel(model())->deleteScenes({model()->sceneWithName(qs("Start"))})));
    // The last export is still remembered, but its scenes are looked up in the current model, and
    // one that has been deleted has no counterpart there.
    EXPECT_TRUE(controller().scenesEquivalentToLastExportedScenes().empty());
    EXPECT_FALSE(valid("exportAgain:"));
}

TEST_F(KesUIControllerExportTest, ExportAgainBeforeAnyExportAsksWhereInsteadOfWritingHere)
{
    open(contextOf(selecting(twoScenes(), {0})));
    EXPECT_FALSE(valid("exportAgain:"));
    // Performed although the item is disabled, to cover a call that does not come through the
    // menu. It counts as handled and turns into an ordinary export with a panel.
    ASSERT_TRUE(controller().perform(qs("exportAgain:"), nullptr));
    // No answer was queued, so the panel acts as cancelled, and the checks below confirm that no
    // folder was assumed in its place.
    EXPECT_EQ(panel->shown, 1);
    ASSERT_EQ(exporter->made.size(), 1u);
    EXPECT_TRUE(exporter->made[0].provider->renderings.empty());
    EXPECT_TRUE(controller().lastExportURL().isEmpty());
}

TEST_F(KesUIControllerExportTest, WithoutAnExporterAnItemSaysSoAndWritesNothing)
{
    // Replaces the fixture's role with nothing for the length of this test.
    const KesInstalled<KesResourcesProviderFactory>::Override none(nullptr);
    ASSERT_EQ(KesInstalled<KesResourcesProviderFactory>::current(), nullptr);
    open(contextOf(selecting(twoScenes(), {0})));
    // The item stays enabled: validation looks at the selection, and the lack of an exporter is
    // reported only when the item is chosen.
    EXPECT_TRUE(valid("exportSelectedScenes:"));
    exportToOut();

    // Noticed before the user is asked for a folder. The answer queued by the helper is left
    // unused.
    EXPECT_EQ(panel->shown, 0);
    ASSERT_EQ(presenter->shownAlerts().size(), 1u);
    EXPECT_EQ(presenter->shownAlerts()[0].messageText, qs("Export is not available."));
    EXPECT_TRUE(filesIn(out).isEmpty());
    EXPECT_TRUE(controller().lastExportURL().isEmpty());
    EXPECT_TRUE(usage.names.isEmpty());
}

} // namespace

namespace {

// The built-in panel, offscreen: Qt's own directory dialog with the accessory view inside while it shows.
TEST_F(KesUIControllerExportTest, TheBuiltInPanelChoosesADirectoryWithTheAccessoryViewInside)
{
    // Lives across both rounds and on the stack, so the panel must release its widget each time: a
    // dialog that still owned it would delete an object it did not allocate.
    AccessoryDouble accessory;
    QWidget window;
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        // The defaults differ from the expected values, so if the callback did not run, the checks
        // after the call would fail instead of passing on leftovers.
        struct Seen {
            QString title, acceptLabel;
            QFileDialog::FileMode mode = QFileDialog::AnyFile;
            bool ownDialog = false, dirsOnly = false, accessoryInside = false, accessoryVisible = false;
            Qt::WindowModality modality = Qt::NonModal;
        } seen;
        // The call below blocks in the dialog's own event loop, so the inspection is queued
        // beforehand and runs once that loop starts. The captured references stay valid because
        // the call has not returned by then.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // Leaves the lambda only, not the test.
            ASSERT_NE(dialog, nullptr);
            // Copied out while the dialog is showing, as it may no longer exist when the call
            // returns.
            seen = {dialog->windowTitle(),
                    dialog->labelText(QFileDialog::Accept),
                    dialog->fileMode(),
                    dialog->testOption(QFileDialog::DontUseNativeDialog),
                    dialog->testOption(QFileDialog::ShowDirsOnly),
                    dialog->isAncestorOf(&accessory.widget),
                    accessory.widget.isVisible(),
                    dialog->windowModality()};
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(out);
            // Called through the base class because QFileDialog declares its accept() protected;
            // being virtual, it still runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept(); // the file dialog checks the choice in its own accept
        });
        const std::optional<QUrl> chosen = KesExportPanel::builtIn()->chooseExportDirectory(&window, &accessory);
        EXPECT_EQ(seen.title, qs("Export"));
        EXPECT_EQ(seen.acceptLabel, qs("Export"));
        EXPECT_EQ(seen.mode, QFileDialog::Directory);
        EXPECT_TRUE(seen.ownDialog);
        EXPECT_TRUE(seen.dirsOnly);
        EXPECT_TRUE(seen.accessoryInside);
        EXPECT_TRUE(seen.accessoryVisible);
        EXPECT_EQ(seen.modality, Qt::WindowModal);
        // The accessory view is handed back to its owner.
        EXPECT_EQ(accessory.widget.parentWidget(), nullptr);
        if (accept) {
            ASSERT_TRUE(chosen.has_value());
            // Both sides are made canonical, since a temporary folder may be reached through a
            // symbolic link and the plain strings could then differ.
            EXPECT_EQ(QDir(chosen->toLocalFile()).canonicalPath(), QDir(out).canonicalPath());
        } else {
            EXPECT_FALSE(chosen.has_value());
        }
    }
}

} // namespace
