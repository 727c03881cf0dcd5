#pragma once
// Painting handle overlays as the canvas paints them, and comparing them
// with the pictures in images/ (all at the transformer's contents scale). A
// failing comparison writes the drawn picture beside the expected one (see
// tests/support/KesTestImageComparison.h); a changed look is accepted by
// copying its actual.png over the picture here.

#include "KesTestImageComparison.h"
#include "KesTestTransformer.h"
#include "editor/KesContext.h"
#include "platform/layers/CALayerPainting.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace kes_handles_test {

// Antialiased edges differ by a level or two between rasterisers.
inline constexpr KesImageTolerance kScreenshotTolerance{.channelTolerance = 8, .pixelBudget = 40};

// Compares with the named picture; a missing picture fails with the drawn one written out to be looked at.
inline ::testing::AssertionResult matchesPicture(const QImage &drawn, const char *name)
{
    const QImage expected(QDir(QStringLiteral(KES_HANDLES_IMAGES)).filePath(QString::fromLatin1(name)));
    if (!expected.isNull()) return kesImagesMatch(drawn, expected, kScreenshotTolerance);
    const QString folder = kesImageComparisonFolder();
    QDir().mkpath(folder);
    drawn.save(QDir(folder).filePath(QString::fromLatin1(name)));
    return ::testing::AssertionFailure() << "no picture " << name << "; the drawn one is in " << folder.toStdString();
}

// Layer trees under one root, painted over white at the transformer's contents scale.
inline QImage paintLayers(const std::vector<ca::LayerRef> &layers, const KesTestTransformer &t, QSize viewSize)
{
    const double scale = t.contentsScale();
    QImage image(viewSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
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

// The handles' new layer trees, painted so.
inline QImage paint(const std::vector<KesInterfacePtr> &gizmos, const KesContextPtr &context, const KesTestTransformer &t, QSize viewSize)
{
    std::vector<ca::LayerRef> layers;
    ca::TransactionRun(false, [&] {
        for (const KesInterfacePtr &gizmo : gizmos) layers.push_back(gizmo->layerInContext(context.get(), &t, nullptr));
    });
    return paintLayers(layers, t, viewSize);
}

} // namespace kes_handles_test
