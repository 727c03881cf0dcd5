#pragma once
// Small documents, the manual clock, the locale and the eyes of the
// timelines' handle suites: navigators to layers and attributes of a scene
// "S", a context over a model, what a self-drawing layer painted (through
// its art recorder, when it displays as the engine displays it), the text
// of a hint, and layer trees painted to a picture compared with the one in
// images/.

#include "KesNavigatorFixtures.h"
#include "KesTestImageComparison.h"
#include "KesTransitionFixtures.h"
#include "artwork/KesArtContext.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "model/KesModelSettings.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "timelines/core/layout/KesTimelineTransformer.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kes_timelines_test {

using kes_navigators::layerNamed;
using kes_navigators::modelOf;
using kes_navigators::navigatorTo;
using kes_navigators::rect;

inline KesContextPtr contextFor(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
{
    if (!settings) settings = KesModelSettings::modelSettings();
    return std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->contextReplacingModel(model, settings, nullptr));
}

inline KesLayerAttributeNavigatorPtr attributeOf(const KesModelPtr &model, const char *layer, const char *attribute)
{
    return navigatorTo(model, "S", layer)->navigatorToAttribute(QString::fromUtf8(attribute));
}

inline KesAnimationGroupNavigatorPtr layerGroupOf(const KesModelPtr &model, const char *scene, const char *layer)
{
    return navigatorTo(model, scene, layer)->navigatorToAnimationGroup();
}

// The same platform colour: space, components and alpha.
inline bool sameColor(const cg::Color &a, const cg::Color &b) { return a.space == b.space && a.components == b.components && a.alpha == b.alpha; }
inline bool sameColors(const std::vector<cg::Color> &a, const std::vector<cg::Color> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameColor);
}

// A magic move from "A" to "B" in which "Old" fades out, "Kept" moves and "New" fades in.
inline KesModelPtr threeSectionTransitionDocument()
{
    using namespace kes_navigators;
    const auto fadeOut = KesMagicMove_BuildOut::buildWithTimingFunction(KesTimingFunction_EaseInEaseOut::timingFunction(), num(0), {0, 0.4}, 0, false);
    const auto builds = buildsTable({{"Old", KesBuildKind_BuildOut, "opacity", fadeOut},
                                     {"Kept", KesBuildKind_Rebuild, "left", rebuildOver(0.2, 0.8)},
                                     {"New", KesBuildKind_BuildIn, "opacity", buildInFrom(0, 0.5, 1.1)}});
    return transitionModel({rect("Old"), rect("Kept")}, {rect("Kept", 40), rect("New")}, magicMoveWithBuilds(builds));
}

// A manual clock on the main run loop and the English number format, for the test's life.
class TimelineHandles : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().setClock(clock);
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        KesRunLoop::main().setClock(nullptr);
        QLocale::setDefault(m_locale);
    }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000);

private:
    QLocale m_locale;
};

// The plain text of a hint (its message without the bold marks), empty for anything else.
inline QString hintText(const KesInterfacePtr &hint)
{
    const auto *h = dynamic_cast<const KesInterface_Hint *>(hint.get());
    return h ? h->attributedMessage().string() : QString();
}

// What a self-drawing layer paints when the engine displays it.
template <class LayerClass>
std::vector<KesArtRecord> recordsOfDisplay(LayerClass &layer)
{
    std::vector<KesArtRecord> records;
    layer.setArtRecorder([&records](const KesArtRecord &r) { records.push_back(r); });
    layer.display();
    layer.setArtRecorder(nullptr);
    return records;
}

inline std::vector<KesArtRecord> recordsOfKind(const std::vector<KesArtRecord> &records, KesArtRecord::Kind kind)
{
    std::vector<KesArtRecord> out;
    for (const KesArtRecord &r : records)
        if (r.kind == kind) out.push_back(r);
    return out;
}

// Antialiased edges and text differ by a level or two between rasterisers.
inline constexpr KesImageTolerance kScreenshotTolerance{.channelTolerance = 8, .pixelBudget = 40};

// Layer trees under one root, painted over a background at the contents scale.
inline QImage paintLayers(const std::vector<ca::LayerRef> &layers, double scale, QSize viewSize, QColor background = Qt::white)
{
    QImage image(viewSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    ca::LayerRef root = ca::Layer::make();
    ca::TransactionRun(false, [&] {
        root->setBounds(cg::Rect(0, 0, viewSize.width(), viewSize.height()));
        root->setAnchorPoint({0, 0});
        for (const ca::LayerRef &layer : layers)
            if (layer) root->addSublayer(layer);
    });
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    ca::LayerRenderInPainter(*root, painter);
    painter.end();
    return image;
}

// Compares with the named picture; a missing picture fails with the drawn one written out to be looked at.
inline ::testing::AssertionResult matchesPicture(const QImage &drawn, const char *name)
{
    const QImage expected(QDir(QStringLiteral(KES_TIMELINES_IMAGES)).filePath(QString::fromLatin1(name)));
    if (!expected.isNull()) return kesImagesMatch(drawn, expected, kScreenshotTolerance);
    const QString folder = kesImageComparisonFolder();
    QDir().mkpath(folder);
    drawn.save(QDir(folder).filePath(QString::fromLatin1(name)));
    return ::testing::AssertionFailure() << "no picture " << name << "; the drawn one is in " << folder.toStdString();
}

} // namespace kes_timelines_test
