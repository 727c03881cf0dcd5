#pragma once
// The map that turns the bytes of shown strings into text: read from a
// font's ToUnicode CMap (the code-space range gives the bytes per code, the
// bfchar and bfrange sections the mappings), or, without one, the font's
// simple encoding (the platform's numbers: Mac OS Roman 0, Windows Latin 1
// 0x0500, UTF-16 big-endian 0x10000100). Immutable once made; text states
// share it.
//
// Damaged CMaps never fail: a duplicated code, a decreasing range and nested
// brackets are logged and parsing goes on; a section without its closing
// keyword ends at the end of the text; a destination of an odd number of
// bytes drops its last byte, one without digits maps nothing; a "UseCMap"
// naming a predefined CMap is logged and left out; a range maps at most
// 65,536 codes.

#include "PDF/Bridge/VVPDFStream.h"
#include "platform/text/CFStringEncoding.h"

#include <QtCore/QHash>
#include <functional>
#include <optional>

class VVPDFUnicodeMap;
using VVPDFUnicodeMapPtr = std::shared_ptr<const VVPDFUnicodeMap>;
using VVPDFCodeMap = QHash<quint64, QString>;

class VVPDFUnicodeMap final : public KesObject {
public:
    // Encoding 0 and no CMap.
    static VVPDFUnicodeMapPtr unicodeMap();
    static VVPDFUnicodeMapPtr unicodeMapWithEncoding(cf::StringEncoding encoding, const VVPDFStreamPtr &CMap);
    VVPDFUnicodeMap(cf::StringEncoding encoding, const VVPDFStreamPtr &CMap);

    cf::StringEncoding encoding() const { return m_encoding; }
    // The mappings; nullptr without a CMap or when it yields none.
    const std::shared_ptr<const VVPDFCodeMap> &map() const { return m_map; }
    const std::optional<QString> &source() const { return m_source; }
    std::size_t characterSize() const { return m_characterSize; }

    std::optional<QString> stringFromData(const std::optional<QByteArray> &data) const;
    std::optional<QString> stringFromData(const QByteArray &data, cf::StringEncoding encoding) const;
    // The platform's name of the encoding.
    QString description() const override;

    // The parsing steps.
    struct CodeRange {
        quint64 location = kNotFound;
        quint64 length = 0;
    };
    static constexpr quint64 kNotFound = ~quint64(0);
    // The mappings of the CMap (and of the CMap it uses first); none without text or code space.
    std::shared_ptr<const VVPDFCodeMap> mapFromCMap(const VVPDFStreamPtr &CMap, int depth = 0);
    CodeRange codeSpaceRangeFromCMapContents(const QString &contents) const;
    VVPDFCodeMap dictionaryWithSimpleMappingString(const QString &string) const;
    VVPDFCodeMap dictionaryWithRangedMappingString(const QString &string) const;
    static void addToMap(VVPDFCodeMap &map, quint64 source, const QByteArray &destination, unsigned offset);
    static std::optional<QString> substringFromString(const QString &string, const QString &between, const QString &andText);
    // The index of the substring at or after the index; -1 when none.
    static qsizetype rangeOfSubstring(const QString &substring, const QString &string, qsizetype fromIndex);
    // The hex digits and the space.
    static const QString &hexadecimalCharacterSet();
    using HexBlock = std::function<void(std::size_t index, const QByteArray &bytes, bool inBrackets)>;
    static void enumerateHexesInString(const QString &string, const HexBlock &block);
    // Each pair of digits one byte; an odd last digit is dropped.
    static QByteArray dataFromHex(const QString &hex);
    static void enumerateCodePointsOfSize(std::size_t size, const QByteArray &data, const std::function<void(quint64 code)> &block);
    // 1 byte as is; 2, 4 and 8 big-endian; more than 8 the first 8; 0, 3, 5, 6 and 7 give 0.
    static quint64 integerAtAddress(const unsigned char *bytes, std::size_t count);

    QString className() const override { return QStringLiteral("VVPDFUnicodeMap"); }

private:
    cf::StringEncoding m_encoding = cf::kStringEncodingMacRoman;
    std::shared_ptr<const VVPDFCodeMap> m_map;
    std::optional<QString> m_source;
    std::size_t m_characterSize = 0;
};
