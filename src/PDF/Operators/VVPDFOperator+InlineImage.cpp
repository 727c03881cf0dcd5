// The "InlineImage" operators: the scanner collects the inline image and
// hands "EI" one stream; its abbreviated keys and names are expanded before
// it is decoded like an image XObject.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QHash>

namespace {

// Turns an inline image into an image layer when its end operator runs. The handler pops one
// stream, copies its dictionary with short keys and names replaced through two lookup tables, and
// passes the data with that copy to the content for decoding. A layer that results is added to the
// content, with the original bytes attached when they are JPEG data.
const QHash<QString, QString> &iiKeyAbbreviations()
{
    // A function-local static: the table is built on the first call and later calls share it, so
    // returning a reference is valid.
    static const QHash<QString, QString> table = {
        {QStringLiteral("BPC"), QStringLiteral("BitsPerComponent")}, {QStringLiteral("CS"), QStringLiteral("ColorSpace")},
        {QStringLiteral("D"), QStringLiteral("Decode")},             {QStringLiteral("DP"), QStringLiteral("DecodeParms")},
        {QStringLiteral("F"), QStringLiteral("Filter")},             {QStringLiteral("H"), QStringLiteral("Height")},
        {QStringLiteral("IM"), QStringLiteral("ImageMask")},         {QStringLiteral("I"), QStringLiteral("Interpolate")},
        {QStringLiteral("W"), QStringLiteral("Width")},
    };
    return table;
}

// Kept apart from the key table because the same letter can mean different things: "I" is
// Interpolate as a key but Indexed as a value.
const QHash<QString, QString> &iiValueAbbreviations()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("G"), QStringLiteral("DeviceGray")},        {QStringLiteral("RGB"), QStringLiteral("DeviceRGB")},
        {QStringLiteral("CMYK"), QStringLiteral("DeviceCMYK")},     {QStringLiteral("I"), QStringLiteral("Indexed")},
        {QStringLiteral("AHx"), QStringLiteral("ASCIIHexDecode")},  {QStringLiteral("A85"), QStringLiteral("ASCII85Decode")},
        {QStringLiteral("LZW"), QStringLiteral("LZWDecode")},       {QStringLiteral("Fl"), QStringLiteral("FlateDecode")},
        {QStringLiteral("RL"), QStringLiteral("RunLengthDecode")},  {QStringLiteral("CCF"), QStringLiteral("CCITTFaxDecode")},
        {QStringLiteral("DCT"), QStringLiteral("DCTDecode")},
    };
    return table;
}

void iiEndInlineImage(VVPDFContent &content, QString &)
{
    const auto stream = kes_cast<VVPDFStream>(content.popObject());
    // Entries go into a new dictionary, so the stream's own stays unchanged. Without a stream or a
    // stream dictionary it stays empty.
    auto dictionary = ns::MutableDictionary::dictionary();
    if (stream && stream->dictionary())
        stream->dictionary()->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            if (!key || !value) return;
            KesObjectPtr expandedKey = key;
            if (const auto name = kes_cast<ns::String>(key))
                expandedKey = ns::String::string(VVPDFOperator::keyFromInlineImageKeyAbbreviation(name->text()));
            KesObjectPtr expandedValue = value;
            // Only a value that is itself a string object is looked up; numbers, arrays and other
            // objects are carried over as they are.
            if (const auto name = kes_cast<ns::String>(value))
                expandedValue = ns::String::string(VVPDFOperator::valueFromInlineImageValueAbbreviation(name->text()));
            dictionary->setObject(expandedValue, expandedKey);
        });
    // Without a stream there is no data, and the empty optional is passed on to the decoding call.
    const std::optional<QByteArray> data = stream ? stream->data() : std::nullopt;
    const VVPDFImageLayerPtr layer = content.layerWithImage(content.imageFromData(data, dictionary));
    // No layer means nothing to add, and the operator ends without a trace in the content.
    if (!layer) return;
    // The check gets the expanded dictionary, where "/F /DCT" already reads as Filter and
    // DCTDecode.
    if (VVPDFContent::isJPEGDataAssociatedWithImageDictionary(dictionary)) layer->setJPEGData(data);
    content.addLayer(layer);
}

} // namespace

// The begin operator has an empty handler, since all the work waits for the complete stream at
// "EI".
std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildInlineImageOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Inline Image"), QStringLiteral("BI"), QStringLiteral("beginInlineImage"),
                                        [](VVPDFContent &, QString &) {}),
        VVPDFOperator::operatorWithName(QStringLiteral("Inline Image"), QStringLiteral("EI"), QStringLiteral("endInlineImage"), iiEndInlineImage),
    };
}

// The key doubles as the default of the lookup, so "W" gives "Width", while "Width" or an unknown
// key comes back unchanged.
QString VVPDFOperator::keyFromInlineImageKeyAbbreviation(const QString &key) { return iiKeyAbbreviations().value(key, key); }

// Falls back to its own input in the same way: "Fl" gives "FlateDecode" and "DeviceRGB" stays as
// it is.
QString VVPDFOperator::valueFromInlineImageValueAbbreviation(const QString &value) { return iiValueAbbreviations().value(value, value); }
