#include "sketch/SketchPage.h"

#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"

SketchPagePtr SketchPage::pageFromURL(const QString &path, SketchImporter &importer, SketchErrorPtr *error)
{
    const KesObjectPtr json = importer.jsonObjectForURL(path, error);
    if (!json) return nullptr;
    auto page = std::make_shared<SketchPage>();
    if (!readRecord(*page, json, importer, error)) return nullptr;
    return page;
}

bool SketchPage::initWithJSON(SketchRecordReader &r)
{
    if (!SketchLayer::initWithJSON(r)) return false;
    r.readIgnored(QStringLiteral("horizontalRulerData"));
    r.readIgnored(QStringLiteral("includeInCloudUpload"));
    r.readIgnored(QStringLiteral("hasClickThrough"));
    const ns::Array *children = nullptr;
    if (r.readArray(QStringLiteral("layers"), &children))
        r.parseEach(*children, &layers, [&r](const KesObjectPtr &json) { return SketchLayer::newWithJSON(json, r.importer(), r.error()); });
    r.readIgnored(QStringLiteral("verticalRulerData"));
    return r.ok();
}

void SketchPage::tirratizeResizingConstraints()
{
    for (const auto &layer : layers) layer->tirratizeResizingConstraints();
}
