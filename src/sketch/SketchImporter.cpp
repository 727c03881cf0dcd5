/*
 * Keeps the running state of one import and answers the lookups made against it. Names, warnings,
 * image resources and the layer count build up across calls, so the same importer has to serve a
 * whole document and a fresh one the next. Reads by path first pass a confinement check, then go
 * to the archive; images are kept under their reference afterwards. Symbol and style lookups only
 * consult maps set from outside, so those must be in place before anything is resolved.
 */
#include "sketch/SketchImporter.h"

#include "sketch/SketchError.h"
#include "sketch/SketchFileReference.h"
#include "sketch/SketchSymbolMaster.h"
#include "sketch/SketchTextMeasurer.h"

#include "foundation/KesStringAdditions.h"
#include "model/KesModel.h"
#include "platform/archive/KesZipArchive.h"

#include <algorithm>
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesJSONText.h"

// No archive is set at first, so until setTemporaryFileURL is called, confined paths read as
// missing files.
SketchImporter::SketchImporter() : m_textMeasurer(SketchTextMeasurer::builtIn()) {}
SketchImporter::~SketchImporter() = default;

// The set serves only the duplicate check and the list keeps the order, so the two must change
// together.
void SketchImporter::addWarning(const QString &warning)
{
    if (m_warningSet.contains(warning)) return;
    m_warningSet.insert(warning);
    m_warnings << warning;
}

// The path is checked before the archive is touched, so a path leading outside gives a Format
// error and never a missing file.
KesObjectPtr SketchImporter::jsonObjectForURL(const QString &path, SketchErrorPtr *error)
{
    if (!KesZipArchive::isConfinedPath(path)) {
        if (error) *error = SketchError::errorWithKind(SketchErrorKind_Format, KesFormat("Path leads outside the Sketch document: %@", path));
        return nullptr;
    }
    QString failure;
    // An importer without an archive takes the same way out as an entry that cannot be read.
    const std::optional<QByteArray> bytes = m_archive ? m_archive->readEntry(path, &failure) : std::nullopt;
    if (!bytes) {
        if (error) *error = SketchError::errorWithKind(SketchErrorKind_MissingFile, KesFormat("%@ file is missing from Sketch document.", path));
        return nullptr;
    }
    KesJSONTextReader::Result read = KesJSONTextReader::read(*bytes);
    if (read.tree) return std::move(read.tree);
    if (error) {
        QString message;
        // The too-deep message is passed on as it is, without path or position. Other failures
        // name the path, and the byte position only when the reader supplied a message.
        if (read.failure == KesJSONTextReader::Failure::TooDeep) message = read.message;
        else if (read.message.isEmpty()) message = KesFormat("The JSON text of %@ does not parse", path);
        else message = KesFormat("The JSON text of %@ does not parse at byte %lu: %@", path, static_cast<unsigned long>(read.position), read.message);
        *error = SketchError::errorWithKind(SketchErrorKind_InvalidJSON, message);
    }
    return nullptr;
}

std::optional<QByteArray> SketchImporter::imageDataForSketchLayerWithID(const QString &, SketchErrorPtr *error)
{
    if (error) *error = SketchError::errorWithKind(SketchErrorKind_NoSketchTool, QStringLiteral("Could not find sketchtool to turn layers into images."));
    return std::nullopt;
}

// An unknown identifier gives a null pointer, and the lookup adds no entry.
SketchSymbolMasterPtr SketchImporter::symbolForID(const QString &symbolID) const { return m_symbolForID.value(symbolID); }

SketchStylePtr SketchImporter::styleForID(const QString &styleID) const
{
    // Only a null string means no style; an empty string that is not null is still looked up.
    if (styleID.isNull()) return nullptr;
    return m_styleForID.value(styleID);
}

SketchStylePtr SketchImporter::textStyleForID(const QString &styleID) const
{
    if (styleID.isNull() || !m_textStyleForID) return nullptr;
    return m_textStyleForID->value(styleID);
}

QString SketchImporter::availableSceneNameForProposedSceneName(const QString &proposedName)
{
    // The model's function works on lists, so one name goes in and the first result comes out.
    // With an empty list, value(0) gives an empty string instead of failing.
    return KesModel::availableSceneNamesForProposedNames({proposedName}, m_takenSceneNames).value(0);
}

QString SketchImporter::availableLayerNameForProposedLayerName(const QString &proposedName, const QString &sceneName)
{
    // The model's rule (the name itself when free, else the stem and the
    // first free number from 2), searched from where the last search of the
    // stem ended.
    QSet<QString> &taken = m_takenLayerNamesForSceneName[sceneName];
    QString name = proposedName;
    if (taken.contains(name)) {
        const QString stem = kes::stringWithoutNumericAndSpaceSuffix(proposedName);
        // A new entry starts at 0 and is raised to 2. For three layers named "Oval", the first
        // keeps its name, the second stops at 2 as "Oval 2", and the third tries 2 again, finds it
        // taken and becomes "Oval 3".
        long &number = m_nextNumberForStemForSceneName[sceneName][stem];
        if (number < 2) number = 2;
        for (;; ++number) {
            name = stem + QStringLiteral(" %1").arg(number);
            if (!taken.contains(name)) break;
        }
    }
    taken.insert(name);
    return name;
}

void SketchImporter::addKesImageResource(const KesImageResourcePtr &resource, const QString &ref)
{
    // Null resources are not stored, so an image that could not be made is tried again at the next
    // request.
    if (resource) m_imageResourceForRef.insert(ref, resource);
}

KesImageResourcePtr SketchImporter::KesImageResourceForRef(const QString &ref)
{
    // The cache comes before the archive check, which lets embedded pasteboard images be found
    // although there is no archive.
    const auto cached = m_imageResourceForRef.constFind(ref);
    if (cached != m_imageResourceForRef.constEnd()) return *cached;
    if (!m_archive || !KesZipArchive::isConfinedPath(ref)) return nullptr;
    QString failure;
    const std::optional<QByteArray> bytes = m_archive->readEntry(ref, &failure);
    if (!bytes || bytes->isEmpty()) return nullptr;
    KesImageResourcePtr resource;
    // The type follows the text after the last dot, not the bytes; a reference without a dot is
    // passed whole.
    const QString UTI = kes::UTIForExtension(ref.section(QLatin1Char('.'), -1));
    if (UTI == QLatin1String("com.adobe.pdf")) {
        // Scale 1.0 matches the drawing at one pixel per point.
        if (const cg::ImagePtr image = CGImageFromPDFData(*bytes)) resource = KesImageResource::imageResourceFromCGImage(image, 1.0);
    } else {
        resource = KesImageResource::imageResourceWithData(*bytes);
    }
    addKesImageResource(resource, ref);
    return resource;
}

bool SketchImporter::isExpandingSymbol(const SketchSymbolMaster *master) const
{
    // Masters are compared by address, so the same record object must be passed here as to
    // beginExpandingSymbol.
    return std::find(m_expanding.begin(), m_expanding.end(), master) != m_expanding.end();
}

bool SketchImporter::countConvertedLayers(long count, SketchErrorPtr *error)
{
    // The count is added before the test: a total of exactly 250,000 passes and 250,001 fails. The
    // total is not rolled back, so later calls keep failing. The message spells out the limit, so
    // it must change along with kMaxLayers.
    m_convertedLayers += count;
    if (m_convertedLayers <= kMaxLayers) return true;
    if (error)
        *error = SketchError::errorWithKind(SketchErrorKind_Format, QStringLiteral("Sketch document expands into more than 250,000 layers."));
    return false;
}

void SketchImporter::addOriginalDataReference(const SketchFileReferencePtr &fileReference)
{
    KES_ASSERT_TEXT(fileReference && fileReference->data, "fileReference.data != nil");
    m_originalDataReferences.push_back(fileReference);
}

cg::Rect SketchImporter::boundsOfKesScenes(const KesSceneArray &scenes)
{
    // An empty list gives back this null rectangle.
    cg::Rect bounds = cg::Rect::null();
    for (const auto &scene : scenes) bounds = bounds.unionWith(scene->frameWithoutContext());
    return bounds;
}
