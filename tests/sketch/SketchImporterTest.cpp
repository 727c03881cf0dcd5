// The import driver on archives the tests zip, and the importer's services.

#include "sketch/SketchDocument.h"
#include "sketch/SketchError.h"
#include "sketch/SketchFile.h"
#include "sketch/SketchFileReference.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchPage.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchStyle.h"

#include "model/KesModel.h"
#include "platform/archive/KesZipArchive.h"
#include "platform/system/KesBundle.h"

#include "KesLogCapture.h"
#include "KesTestSketchFixtures.h"
#include "KesTestSketchRecord.h"
#include "KesTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <functional>

namespace {

// A document written where the test keeps its files.
class SketchDocumentFile {
public:
    explicit SketchDocumentFile(const QByteArray &bytes) : m_path(m_folder.filePath("document.sketch"))
    {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString &path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

struct Import {
    KesSceneArray scenes;
    long compatibilityVersion = -2;
    QStringList warnings;
    SketchErrorPtr error;
};

Import importFile(const QByteArray &bytes)
{
    KesLogCapture quiet;
    SketchDocumentFile file(bytes);
    Import result;
    result.scenes = SketchImporter::scenesFromURL(file.path(), &result.compatibilityVersion, &result.warnings, &result.error);
    return result;
}

QString tooNew()
{
    return "Sketch document is too new. Please make sure you have the most up-to-date version of Tirra and try importing it again. "
           "If it still does not work, please contact us at " +
           KesBundle::supportMailAddress();
}

TEST(SketchImporter, ReadsCompatibilityVersions96To99AndRefusesOthersAfterHandingThemOut)
{
    struct Case {
        int version;
        long kind; // -1: read
        QString info;
    };
    const Case cases[] = {
        {96, -1, {}},
        {99, -1, {}},
        {95, SketchErrorKind_TooOld, "Sketch document is too old. Please re-save the document in current version of Sketch and try importing it again."},
        {100, SketchErrorKind_TooNew, tooNew()},
    };
    for (const Case &c : cases) {
        const Import import = importFile(sketchArchiveOfPages({"P1"}, c.version));
        EXPECT_EQ(import.compatibilityVersion, c.version);
        EXPECT_TRUE(import.scenes.empty());
        if (c.kind < 0) {
            EXPECT_EQ(import.error, nullptr) << c.version << " " << import.error->info().toStdString();
        } else {
            ASSERT_NE(import.error, nullptr) << c.version;
            EXPECT_EQ(import.error->kind(), c.kind);
            EXPECT_EQ(import.error->info(), c.info);
        }
    }
    EXPECT_FALSE(KesBundle::supportMailAddress().isEmpty());
}

TEST(SketchImporter, AFileThatCannotBeReadIsMissingByItsPath)
{
    const std::vector<std::pair<std::string, SketchJSON>> onePage = {{"P1", sketchPage("P1")}};
    struct Case {
        const char *name;
        QByteArray bytes;
        long kind;
        QString info;
        long compatibilityVersion;
    };
    const Case cases[] = {
        {"NotAZip", sketchText(sketchMeta()), SketchErrorKind_MissingFile, "meta.json file is missing from Sketch document.", -1},
        {"NoMeta", KesTestZip({{"document.json", sketchText(sketchDocument())}}), SketchErrorKind_MissingFile,
         "meta.json file is missing from Sketch document.", -1},
        {"NoDocument", KesTestZip({{"meta.json", sketchText(sketchMeta())}, {"pages/P1.json", sketchText(sketchPage("P1"))}}), SketchErrorKind_MissingFile,
         "document.json file is missing from Sketch document.", 99},
        {"NoPage", sketchArchive(sketchMeta({"P1", "P2"}), sketchDocument(), onePage), SketchErrorKind_MissingFile,
         "pages/P2.json file is missing from Sketch document.", 99},
    };
    for (const Case &c : cases) {
        const Import import = importFile(c.bytes);
        ASSERT_NE(import.error, nullptr) << c.name;
        EXPECT_EQ(import.error->kind(), c.kind) << c.name;
        EXPECT_EQ(import.error->info(), c.info) << c.name;
        EXPECT_EQ(import.compatibilityVersion, c.compatibilityVersion) << c.name;
    }
    const Import missing = importFile({});
    EXPECT_EQ(missing.error->info(), "meta.json file is missing from Sketch document.");
}

TEST(SketchImporter, MetaJSONThatIsNoJSONGivesTheReadersDescription)
{
    const Import import = importFile(KesTestZip({{"meta.json", "{\"compatibilityVersion\": 99,"}}));
    ASSERT_NE(import.error, nullptr);
    EXPECT_EQ(import.error->kind(), SketchErrorKind_InvalidJSON);
    EXPECT_TRUE(import.error->info().startsWith("The JSON text of meta.json does not parse at byte")) << import.error->info().toStdString();
}

TEST(SketchImporter, ReadsPagesInTheOrderOfMetaJSONEveryTime)
{
    const std::vector<std::string> ids = {"Z", "A", "M", "B"};
    const QByteArray bytes = sketchArchiveOfPages(ids);
    for (int run = 0; run < 3; ++run) {
        SketchImporter importer;
        SketchErrorPtr error;
        long version = 0;
        const SketchFilePtr file = SketchImporter::sketchFileFromData(bytes, &version, importer, &error);
        ASSERT_NE(file, nullptr);
        QStringList read;
        for (const auto &page : file->pages) read << page->objectID;
        EXPECT_EQ(read, QStringList({"Z", "A", "M", "B"}));
        EXPECT_EQ(file->temporaryFileURL, importer.temporaryFileURL());
    }
}

TEST(SketchImporter, ALibraryStyleWhoseLocalCopyHasAnIDReplacesTheSharedStyleOfThatID)
{
    SketchJSON shared = sketchStyle();
    SketchJSON library = sketchStyle();
    library["miterLimit"] = 4;
    SketchJSON text = sketchStyle();
    text["miterLimit"] = 7;
    const SketchJSON document = sketchDocument({sketchSharedStyle("A", shared), sketchSharedStyle("B", shared)},
                                               {sketchForeignLayerStyle(sketchSharedStyle("A", library))}, {sketchSharedStyle("T", text)});
    SketchImporter importer;
    SketchErrorPtr error;
    long version = 0;
    const SketchFilePtr file = SketchImporter::sketchFileFromData(sketchArchive(sketchMeta({}), document, {}), &version, importer, &error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->styleForID.size(), 2);
    EXPECT_EQ(file->styleForID.value("A")->miterLimit, 4);
    EXPECT_EQ(file->styleForID.value("B")->miterLimit, 10);
    EXPECT_EQ(file->textStyleForID.value("T")->miterLimit, 7);
    EXPECT_FALSE(file->styleForID.contains("T"));
}

TEST(SketchImporter, KeepsEachWarningOnceInTheOrderFirstRaised)
{
    SketchImporter importer;
    for (const char *warning : {"b", "a", "b", "c", "a"}) importer.addWarning(warning);
    EXPECT_EQ(importer.warnings(), QStringList({"b", "a", "c"}));
}

TEST(SketchImporter, HandsOutDistinctSceneNamesAndDistinctLayerNamesPerScene)
{
    SketchImporter importer;
    const QString first = importer.availableSceneNameForProposedSceneName("Home");
    const QString second = importer.availableSceneNameForProposedSceneName("Home");
    EXPECT_EQ(first, "Home");
    EXPECT_NE(second, first);
    const QString a = importer.availableLayerNameForProposedLayerName("Card", "Home");
    const QString b = importer.availableLayerNameForProposedLayerName("Card", "Home");
    EXPECT_EQ(a, "Card");
    EXPECT_NE(b, a);
    // Another scene has names of its own.
    EXPECT_EQ(importer.availableLayerNameForProposedLayerName("Card", "Settings"), "Card");
}

// The importer remembers where each stem's search for a free number ended;
// the names stay those of the model's rule, whatever the order of proposals.
TEST(SketchImporter, LayerNamesFollowTheModelsRuleInEveryOrder)
{
    const QStringList proposals = {"Box", "Box", "Box 3", "Box", "Box 2", "Box", "Box 7", "Box 5", "Box", "Box", "Box", "Other", "Other 2", "Other",
                                   "Box 9", "Box"};
    SketchImporter importer;
    QSet<QString> taken;
    for (const QString &proposal : proposals)
        EXPECT_EQ(importer.availableLayerNameForProposedLayerName(proposal, "Home"), KesModel::availableLayerNamesForProposedNames({proposal}, taken).value(0))
            << proposal.toStdString();
}

TEST(SketchImporter, AnOriginalDataReferenceMustCarryData)
{
    KesLogCapture quiet;
    SketchImporter importer;
    auto reference = std::make_shared<SketchFileReference>();
    reference->ref = "images/a.png";
    EXPECT_KES_ASSERTION(importer.addOriginalDataReference(reference), "fileReference.data != nil");
    reference->data = QByteArray("png");
    importer.addOriginalDataReference(reference);
    EXPECT_EQ(importer.originalDataReferences().size(), 1u);
}

TEST(SketchImporter, StyleMapsAnswerNilForNilOrUnknownIDsAndPasteboardsHaveNoTextStyleMap)
{
    SketchImporter importer;
    const auto style = std::make_shared<const SketchStyle>();
    importer.setStyleForID({{"S", style}});
    EXPECT_EQ(importer.styleForID("S"), style);
    EXPECT_EQ(importer.styleForID(QString()), nullptr);
    EXPECT_EQ(importer.styleForID("X"), nullptr);
    EXPECT_EQ(importer.textStyleForID("S"), nullptr);
    importer.setTextStyleForID(QHash<QString, SketchStylePtr>{{"S", style}});
    EXPECT_EQ(importer.textStyleForID("S"), style);
}

// Hostile archives: each refused with its kind, and nothing written to the
// temporary directory, which the test points at a folder of its own.
struct HostileCase {
    const char *name;
    std::function<QByteArray()> archive;
    long kind;
    const char *info;
};

class HostileArchive : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileArchive, IsRefusedAndNothingIsWritten)
{
    const HostileCase &c = GetParam();
    const QByteArray bytes = c.archive();
    SketchDocumentFile file(bytes);
    QTemporaryDir watched;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", watched.path().toUtf8());
    ASSERT_EQ(QDir::tempPath(), QDir(watched.path()).canonicalPath());

    KesLogCapture quiet;
    Import import;
    import.scenes = SketchImporter::scenesFromURL(file.path(), &import.compatibilityVersion, &import.warnings, &import.error);
    SketchImporter importer;
    SketchErrorPtr fromData;
    long version = 0;
    EXPECT_EQ(SketchImporter::sketchFileFromData(bytes, &version, importer, &fromData), nullptr);
    if (importer.temporaryFileURL()) {
        EXPECT_LE(importer.temporaryFileURL()->bytesRead(), KesZipArchive::Limits().entryBytes + 64 * 1024);
    }

    qputenv("TMPDIR", previous);
    ASSERT_NE(import.error, nullptr);
    EXPECT_EQ(import.error->kind(), c.kind);
    EXPECT_EQ(import.error->info(), QString::fromUtf8(c.info));
    EXPECT_EQ(fromData->info(), import.error->info());
    EXPECT_TRUE(import.scenes.empty());
    EXPECT_TRUE(QDir(watched.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

std::vector<KesTestZipEntry> documentEntries()
{
    return {{"meta.json", sketchText(sketchMeta())}, {"document.json", sketchText(sketchDocument())}, {"pages/P1.json", sketchText(sketchPage("P1"))}};
}

QByteArray withEntry(KesTestZipEntry entry)
{
    auto entries = documentEntries();
    entries.push_back(std::move(entry));
    return KesTestZip(entries);
}

const char *missingMeta = "meta.json file is missing from Sketch document.";

INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchive,
    testing::Values(HostileCase{"ParentFolders", [] { return withEntry({"../../evil", "x"}); }, SketchErrorKind_MissingFile, missingMeta},
                    HostileCase{"Absolute", [] { return withEntry({"/tmp/evil", "x"}); }, SketchErrorKind_MissingFile, missingMeta},
                    HostileCase{"SymbolicLink", [] { return withEntry({"images/link.png", "/etc/passwd", true}); }, SketchErrorKind_MissingFile, missingMeta},
                    HostileCase{"PageIdentifierLeavingTheFolder",
                                [] { return sketchArchive(sketchMeta({"../x"}), sketchDocument(), {{"x", sketchPage("x")}}); }, SketchErrorKind_Format,
                                "Path leads outside the Sketch document: pages/../x.json"},
                    HostileCase{"TenGigabytesFromAFewMegabytes", [] { return KesTestZipBomb("meta.json", std::int64_t(10) << 30); },
                                SketchErrorKind_MissingFile, missingMeta},
                    HostileCase{"TwoHundredThousandEntries",
                                [] {
                                    auto entries = documentEntries();
                                    for (int i = 0; i < 200000; ++i) entries.push_back({QStringLiteral("images/%1.png").arg(i), {}});
                                    return KesTestZipStored(entries);
                                },
                                SketchErrorKind_MissingFile, missingMeta},
                    HostileCase{"JSONTenThousandDeep",
                                [] {
                                    return KesTestZip({{"meta.json", QByteArray(10000, '[') + QByteArray(10000, ']')},
                                                       {"document.json", sketchText(sketchDocument())}});
                                },
                                SketchErrorKind_InvalidJSON, "The JSON text nests deeper than 512 levels"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SketchImporter, LayersToFlattenAreConvertedNormallyWithTheMissingToolWarningOnce)
{
    KesLogCapture quiet;
    SketchImporter fileImport;
    fileImport.setSketchFileURL("/documents/cards.sketch");
    SketchImporter pasteboardImport;
    for (SketchImporter *importer : {&fileImport, &pasteboardImport}) {
        for (const char *name : {"Card FLATTEN", "icon flatten", "plain"}) {
            KesTestSketchRecord record;
            SketchErrorPtr error;
            ASSERT_TRUE(SketchLayer::readRecord(record, sketchTree(sketchLayer("rectangle", "R", name)), *importer, &error));
            const KesLayerArray layers = record.KesLayersMaybeRenderedBySketchWithOffset({0, 0}, "Scene", {0, 0}, {}, *importer, &error);
            EXPECT_EQ(error, nullptr);
            ASSERT_EQ(layers.size(), 1u) << name;
            EXPECT_EQ(layers[0]->name(), QString::fromUtf8(name));
            EXPECT_EQ(record.shouldBeRenderedBySketch(*importer), importer == &fileImport && QString(name) != "plain");
        }
    }
    EXPECT_EQ(fileImport.warnings(), QStringList{"Could not find Sketch Tool for generating images."});
    EXPECT_TRUE(pasteboardImport.warnings().isEmpty());
    SketchErrorPtr error;
    EXPECT_FALSE(fileImport.imageDataForSketchLayerWithID("R", &error).has_value());
    EXPECT_EQ(error->kind(), SketchErrorKind_NoSketchTool);
    EXPECT_EQ(error->info(), "Could not find sketchtool to turn layers into images.");
}

TEST(SketchImporter, NormalisesTheResizingConstraintsOfAFilesLayersOnly)
{
    auto page = std::make_shared<SketchPage>();
    auto child = std::make_shared<KesTestSketchRecord>();
    child->resizingConstraint = 63;
    auto other = std::make_shared<KesTestSketchRecord>();
    other->resizingConstraint = 62;
    page->resizingConstraint = 63;
    page->layers = {child, other};
    page->tirratizeResizingConstraints();
    EXPECT_EQ(child->resizingConstraint, 9u);
    EXPECT_EQ(other->resizingConstraint, 62u);
    EXPECT_EQ(page->resizingConstraint, 63u);

    // Records read without the file's step keep their mask.
    SketchImporter importer;
    SketchErrorPtr error;
    KesTestSketchRecord read;
    ASSERT_TRUE(SketchLayer::readRecord(read, sketchTree(sketchLayer("rectangle", "R", "r")), importer, &error));
    EXPECT_EQ(read.resizingConstraint, 63u);
}

TEST(SketchImporter, TheBoundsOfNoScenesAreTheNullRectangle)
{
    EXPECT_TRUE(SketchImporter::boundsOfKesScenes({}).isNull());
}

} // namespace
