/*
 * Parses the archive's meta record: the version gate first, then the application details, fonts,
 * and the two-level list of pages and artboards. Each page and artboard gets a reader of its own,
 * so a failure inside one has to be passed up to the reader around it. The pages, document and
 * symbol and style maps of the object are left empty here.
 */
#include "sketch/SketchFile.h"

#include "sketch/SketchRecordReader.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "platform/system/KesBundle.h"

namespace {

// All three levels of reader use this name, so messages about a page or artboard also speak of
// SketchFile.
const QString fileClass = QStringLiteral("SketchFile");

// A page entry of pagesAndArtboards: its artboards, each a dictionary with a name.
bool readPageEntry(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error, SketchFile::Artboards *artboards)
{
    SketchRecordReader page(json, fileClass, importer, error, SketchRecordReader::Wording::InColon);
    const ns::Dictionary *entries = nullptr;
    if (page.readDictionary(QStringLiteral("artboards"), &entries)) {
        entries->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            // Returning ends only this one callback, not the walk, so the entries after a failure
            // must be skipped by this test.
            if (!page.ok()) return;
            SketchRecordReader artboard(value, fileClass, importer, error, SketchRecordReader::Wording::InColon);
            QString name;
            if (!artboard.readString(QStringLiteral("name"), &name)) {
                // The artboard's reader shares the error but not its state; without this call the
                // page would still count as good and be accepted.
                page.fail();
                return;
            }
            artboard.finish();
            artboards->emplace_back(KesDescribe(key), name);
        });
    }
    page.readIgnored(QStringLiteral("name"));
    if (!page.ok()) return false;
    page.finish();
    return true;
}

} // namespace

SketchFilePtr SketchFile::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, fileClass, importer, error, SketchRecordReader::Wording::InColon);
    auto file = std::make_shared<SketchFile>();
    // The gate stands first because the first failure ends the import: an unsupported document
    // should be reported as such, not as a badly formed one. Versions 96 and 99 pass, 95 is too
    // old and 100 too new.
    if (r.readInteger(QStringLiteral("compatibilityVersion"), &file->compatibilityVersion)) {
        if (file->compatibilityVersion < 96)
            r.failWithKind(SketchErrorKind_TooOld,
                           QStringLiteral("Sketch document is too old. Please re-save the document in current version of Sketch and try importing it again."));
        else if (file->compatibilityVersion > 99)
            r.failWithKind(SketchErrorKind_TooNew, QStringLiteral("Sketch document is too new. Please make sure you have the most up-to-date version of Tirra "
                                                                  "and try importing it again. If it still does not work, please contact us at ") +
                                                       KesBundle::supportMailAddress());
    }
    r.readString(QStringLiteral("app"), &file->app);
    r.readString(QStringLiteral("appVersion"), &file->appVersion);
    r.readIgnored(QStringLiteral("autosaved"));
    r.readInteger(QStringLiteral("build"), &file->build);
    r.readIgnored(QStringLiteral("commit"));
    r.readIgnored(QStringLiteral("created"));
    const ns::Array *fonts = nullptr;
    if (r.readArray(QStringLiteral("fonts"), &fonts)) {
        for (const auto &font : *fonts) {
            // A font entry that is not a string fails the record and ends the loop.
            const auto *name = dynamic_cast<const ns::String *>(font.get());
            if (!name) {
                r.failWithInfo(KesFormat("Expecting string, got: %@ in: %@", font, fileClass));
                break;
            }
            file->fonts << name->text();
        }
    }
    const ns::Dictionary *pages = nullptr;
    if (r.readDictionary(QStringLiteral("pagesAndArtboards"), &pages)) {
        pages->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            if (!r.ok()) return;
            // Filled apart from the file and moved in only once the whole page has been read, so a
            // failed page adds no entry.
            Artboards artboards;
            if (!readPageEntry(value, importer, error, &artboards)) {
                r.fail();
                return;
            }
            file->pagesAndArtboards.emplace_back(KesDescribe(key), std::move(artboards));
        });
    }
    r.readIgnored(QStringLiteral("saveHistory"));
    r.readIgnored(QStringLiteral("variant"));
    r.readInteger(QStringLiteral("version"), &file->version);
    if (!r.ok()) return nullptr;
    r.finish();
    return file;
}
