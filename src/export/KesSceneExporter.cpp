/*
 * Holds the settings common to the exporters and derives from them file names, pixel sizes and
 * frame counts. Changing a setting yields a changed copy and leaves the exporter itself alone. For
 * a single-file export, allResourcesForScene drives the work: it announces one frame, builds the
 * name, has singleResourceForScene make the bytes and reports the end. The base class makes no
 * bytes itself, so that step belongs to a subclass. Sorting puts exporters in a readable order by
 * suffix, then extension.
 */
#include "export/KesSceneExporter.h"

#include "model/KesScene.h"
#include "model/KesSceneTransition.h"
#include "platform/core/KesAssert.h"
#include "platform/imageio/CGImageSource.h"


#include <algorithm>
#include <cmath>

KesSceneExporter::KesSceneExporter(QString suffix, double size, KesSceneExporterSizeType sizeType)
    : m_suffix(std::move(suffix)), m_size(size), m_sizeType(sizeType)
{
}

std::shared_ptr<KesSceneExporter> KesSceneExporter::copy() const
{
    auto made = std::make_shared<KesSceneExporter>();
    made->copySettingsFrom(*this);
    return made;
}

// Every setting has to be listed here: the exporterByChanging methods start from such a copy, so a
// field left out would silently fall back to its default whenever another setting is changed.
void KesSceneExporter::copySettingsFrom(const KesSceneExporter &other)
{
    m_hasMotionBlur = other.m_hasMotionBlur;
    m_suffix = other.m_suffix;
    m_size = other.m_size;
    m_sizeType = other.m_sizeType;
    m_frameRate = other.m_frameRate;
    m_watermarkAuthor = other.m_watermarkAuthor;
}

KesSceneExporterPtr KesSceneExporter::clone() const { return copy(); }

KesSceneExporterPtr KesSceneExporter::exporterByChangingSuffix(const QString &suffix) const
{
    auto changed = copy();
    changed->m_suffix = suffix;
    return changed;
}

KesSceneExporterPtr KesSceneExporter::exporterByChangingSize(double size) const
{
    auto changed = copy();
    changed->m_size = size;
    return changed;
}

KesSceneExporterPtr KesSceneExporter::exporterByChangingSizeType(KesSceneExporterSizeType sizeType) const
{
    auto changed = copy();
    changed->m_sizeType = sizeType;
    return changed;
}

KesSceneExporterPtr KesSceneExporter::exporterByChangingFrameRate(std::int64_t frameRate) const
{
    auto changed = copy();
    changed->m_frameRate = frameRate;
    return changed;
}

KesSceneExporterPtr KesSceneExporter::exporterByChangingMotionBlur(bool hasMotionBlur) const
{
    auto changed = copy();
    changed->m_hasMotionBlur = hasMotionBlur;
    return changed;
}

// An empty optional removes the author. Since the author is not coded, it must be set again on a
// decoded exporter.
KesSceneExporterPtr KesSceneExporter::exporterByChangingWatermarkAuthor(const std::optional<QString> &author) const
{
    auto changed = copy();
    changed->m_watermarkAuthor = author;
    return changed;
}

QString KesSceneExporter::sceneNameSuitableForFilename(const QString &sceneName)
{
    // The default name is recognised before any character is replaced, since the comparison needs
    // the name as the scene has it. A scene called "Home/Login" becomes "Home-Login", so it does
    // not name a subfolder.
    QString name = sceneName == KesSceneTransition::defaultName() ? KesSceneTransition::visibleName() : sceneName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // A NUL ends the name for the system's file calls, which could leave
    // "." or ".." of "..\0.png"; it is no more part of a file name than "/".
    name.replace(QChar(0), QLatin1Char('-'));
    return name;
}

QString KesSceneExporter::singleFilenameForScene(const KesScene &scene, const KesSceneEvaluationContext &) const
{
    return QStringLiteral("%1%2.%3").arg(sceneNameSuitableForFilename(scene.name()), m_suffix, extension());
}

QStringList KesSceneExporter::allFilenamesForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const
{
    return {singleFilenameForScene(scene, context)};
}

KesSceneExporterResources KesSceneExporter::allResourcesForScene(const KesScene &scene, const KesSceneEvaluationContext &context,
                                                                 KesSceneExporterDelegate *delegate, KesError *error) const
{
    if (delegate) delegate->willUseExporterWithFrames(1);
    const QString name = singleFilenameForScene(scene, context);
    QByteArray data = singleResourceForScene(scene, context, error);
    // Both messages are sent even when no data came back: the delegate counts on balanced will/did
    // pairs, and a missing end would leave its progress on this exporter's node.
    if (delegate) delegate->didGenerateFrameWithinExporter();
    if (delegate) delegate->didEndUsingExporter();
    // Empty data means failure, so no resource is returned rather than an empty file; the error,
    // if given, was passed on to singleResourceForScene.
    if (data.isEmpty()) return {};
    return {KesSceneExporterResource{name, std::move(data), nullptr}};
}

QByteArray KesSceneExporter::singleResourceForScene(const KesScene &, const KesSceneEvaluationContext &, KesError *) const
{
    // Reached only when a subclass relies on the single-file path without overriding this method.
    KES_ABSTRACT(this);
    return {};
}

double KesSceneExporter::resolvedScaleForScene(const KesScene &scene) const
{
    const cg::Size size = scene.sizeWithoutContext();
    switch (m_sizeType) {
    case KesSceneExporterSizeType_Scale: return m_size;
    // The size is a wanted width here, not a factor: 800 for a scene 400 wide gives the scale 2.
    // The height case works alike, and both keep the scene's proportions.
    case KesSceneExporterSizeType_Width: return m_size / size.width;
    case KesSceneExporterSizeType_Height: return m_size / size.height;
    }
    KES_FAIL_ENUM("self.sizeType", "KesSceneExporterSizeType", m_sizeType);
    return m_size;
}

KesSize2D KesSceneExporter::resolvedSize2DForScene(const KesScene &scene) const
{
    const cg::Size size = scene.sizeWithoutContext();
    const double scale = resolvedScaleForScene(scene);
    // Raised to at least 1, then rounded up, so a partly covered pixel is kept and no side
    // vanishes: 375 × 667 at scale 0.5 is 187.5 × 333.5 and becomes 188 × 334.
    return KesSize2D{std::ceil(std::max(1.0, size.width * scale)), std::ceil(std::max(1.0, size.height * scale))};
}

std::uint64_t KesSceneExporter::numberOfAnimationFramesForEndTime(double end, double frameDuration)
{
    // An animation shorter than one frame, or none at all (end 0), is a single still frame.
    if (frameDuration > end) return 1;
    // The extra one is the frame at time zero. An end of 1 with frames of 0.25 gives 4 + 1 = 5; an
    // end of 0.9 gives 3.6, rounded up to 4, and again 5, so the last frame is not before the end.
    return std::uint64_t(std::ceil(end / frameDuration)) + 1;
}

std::uint64_t KesSceneExporter::numberOfAnimationFramesForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const
{
    return numberOfAnimationFramesForEndTime(scene.transitiveAnimationEndTimeInContext(context), animationFrameDuration());
}

QString KesSceneExporter::suffixForScale() const
{
    if (m_sizeType != KesSceneExporterSizeType_Scale) return QString();
    // Both factors are exact as doubles, so plain equality works. Other scales, 1 and 1.5 among
    // them, and sizes by width or height have no conventional suffix and give a null string.
    if (m_size == 2) return QStringLiteral("@2x");
    if (m_size == 3) return QStringLiteral("@3x");
    return QString();
}

namespace {

// Strings compared as people read them: runs of digits by their value,
// everything else without regard to case ("@2x" before "@10x"). The
// collator's numeric mode is not available in every locale build of Qt.
int kesCompareNumbersByValue(const QString &a, const QString &b)
{
    // Two separate positions, because equal numbers may differ in length: in "a007" and "a7" the
    // runs take three characters and one.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Leading zeros do not change a value; longer runs are larger.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
            while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
            // Comparing lengths, then digits, avoids converting to an integer, so a run of any
            // length cannot overflow. For "@2x" and "@10x" the lengths 1 and 2 already decide.
            if (da.size() != db.size()) return da.size() < db.size() ? -1 : 1;
            if (const int byDigits = da.compare(db); byDigits != 0) return byDigits;
            i = ei;
            j = ej;
            continue;
        }
        // A digit facing a non-digit also ends up here and is compared as an ordinary character.
        const int byText = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
        if (byText != 0) return byText;
        ++i;
        ++j;
    }
    // All compared parts were equal, so the string with something left sorts later: no suffix
    // comes before "@2x".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

} // namespace

std::vector<KesSceneExporterPtr> KesSceneExporter::sortedExportersForSet(const std::vector<KesSceneExporterPtr> &exporters)
{
    std::vector<KesSceneExporterPtr> sorted = exporters;
    // Being stable, the sort keeps exporters that agree in suffix and extension in the order
    // given. The comparison reads through both pointers, so the list must hold no null.
    std::stable_sort(sorted.begin(), sorted.end(), [](const KesSceneExporterPtr &a, const KesSceneExporterPtr &b) {
        const int bySuffix = kesCompareNumbersByValue(a->suffix(), b->suffix());
        if (bySuffix != 0) return bySuffix < 0;
        return kesCompareNumbersByValue(a->extension(), b->extension()) < 0;
    });
    return sorted;
}

QString KesSceneExporter::description() const
{
    // The address tells apart two exporters with equal settings.
    return QStringLiteral("<%1: 0x%2 '%3.%4'>")
        .arg(className(), QString::number(quintptr(this), 16).toUpper(), m_suffix, extension());
}

QByteArray KesSceneExporter::encodeCGImage(const cg::Image &image, const QString &type, KesError *error)
{
    // Data and error are passed on just as the image encoder gives them.
    return imageio::DataFromImage(image, type, error);
}
