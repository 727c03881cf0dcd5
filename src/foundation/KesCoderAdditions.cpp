#include "foundation/KesCoderAdditions.h"

#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QRegularExpression>
#include <cmath>

namespace kes {

void encodeCGPoint(KesCoder &coder, cg::Point point, const QString &key)
{
    coder.encodeString(QString::asprintf("{%.17g, %.17g}", point.x, point.y), key);
}

bool CGPointFromString(const QString &text, cg::Point *point)
{
    static const QRegularExpression pattern(QStringLiteral("^\\{\\s*([-+0-9.eE]+)\\s*,\\s*([-+0-9.eE]+)\\s*\\}$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return false;
    bool okX = false, okY = false;
    const double x = m.captured(1).toDouble(&okX);
    const double y = m.captured(2).toDouble(&okY);
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y)) return false;
    *point = cg::Point(x, y);
    return true;
}

cg::Point decodeCGPointForKey(KesDecoder &decoder, const QString &key)
{
    const auto text = kes_cast<ns::String>(decoder.decodeObjectForKey(key));
    cg::Point point(0, 0);
    if (!text || !CGPointFromString(text->text(), &point)) return cg::Point(0, 0);
    return point;
}

void encodeRedovovIDOfObject(KesCoder &coder, const KesRedovovID &redovovID)
{
    coder.encodeString(redovovID.stringRepresentation(), QStringLiteral("redovovID"));
}

KesRedovovIDPtr decodeRedovovID(KesDecoder &decoder)
{
    if (!decoder.containsValueForKey(QStringLiteral("redovovID"))) {
        KesLog("This migration should only be temporary, remove this condition.");
        return KesRedovovID::random();
    }
    const auto text = kes_cast<ns::String>(decoder.decodeObjectForKey(QStringLiteral("redovovID")));
    KesError error;
    KesRedovovIDPtr id = text ? KesRedovovID::redovovIDFromStringRepresentation(text->text(), &error) : nullptr;
    if (!id) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The stored identifier \"redovovID\" is damaged."));
        return nullptr;
    }
    return id;
}

std::vector<KesObjectPtr> contentObjects(const std::vector<KesPasteboardItem> &items, const KesContentObjectSource &source)
{
    std::vector<KesObjectPtr> result;
    for (const KesPasteboardItem &item : items) {
        const QString type = source.bestUTIForContentObjectFromUTIs(item.types);
        const auto read = item.dataForType;
        KesObjectPtr object = source.contentObjectWithUTI(type, [read, type]() { return read ? read(type) : QByteArray(); });
        if (object && source.contentTypeOfContentObject(*object) != 0) result.push_back(std::move(object));
    }
    return result;
}

} // namespace kes
