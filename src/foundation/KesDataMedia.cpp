/*
 * Reads the leading atom of a byte buffer into a small dictionary and answers from it whether the
 * data is a movie and which type identifier fits. qtFormatHeader does the parsing; isMovie looks
 * up its FileType and movieUTI its SubType0 in fixed lists of codes, which are built on first use
 * and shared afterwards. Two separate helpers turn numbers into short text and compare formatted
 * objects.
 */
#include "foundation/KesDataMedia.h"

#include "platform/core/KesFormat.h"
#include "platform/uti/UTType.h"

namespace kes {

const QStringList &quickTimeMovieTypes()
{
    // Codes are compared as whole strings, so the padding spaces and the letter case are part of
    // the match.
    static const QStringList list = {"qt  ", "mqt "};
    return list;
}
const QStringList &m4vTypes()
{
    static const QStringList list = {"M4V ", "M4VH", "M4VP"};
    return list;
}
const QStringList &mpeg4MovieTypes()
{
    static const QStringList list = {"avc1", "F4V ", "F4P ", "iso2", "isom", "mmp4", "mp41", "mp42", "NDSC",
                                     "NDSH", "NDSM", "NDSP", "NDSS", "NDXC", "NDXH", "NDXM", "NDXP", "NDXS"};
    return list;
}
const QStringList &gppTypes()
{
    static const QStringList list = {"3ge6", "3ge7", "3gg6", "3gp1", "3gp2", "3gp3", "3gp4", "3gp5", "3gp6", "3gs7"};
    return list;
}
const QStringList &gpp2Types()
{
    static const QStringList list = {"3g2a", "3g2b", "3g2c", "KDDI"};
    return list;
}
const QStringList &movieAtomTypes()
{
    static const QStringList list = {"ftyp", "mdat", "moov", "pnot", "udta", "uuid", "moof", "free", "skip", "jP2 ", "wide", "load",
                                     "ctab", "imap", "matt", "kmat", "clip", "crgn", "sync", "chap", "tmcd", "scpt", "ssrc", "PICT"};
    return list;
}

ns::DictionaryPtr qtFormatHeader(const QByteArray &data)
{
    auto header = ns::MutableDictionary::dictionary();
    if (data.size() < 5) return header->copy();
    const auto *b = reinterpret_cast<const unsigned char *>(data.constData());
    const quint64 length = (quint64(b[0]) << 24) | (quint64(b[1]) << 16) | (quint64(b[2]) << 8) | quint64(b[3]);
    // At least length + 5 bytes must be present; this also keeps the reads in the loop below
    // inside the buffer.
    if (quint64(data.size()) <= length + 4) return header->copy();
    header->setObject(ns::Number::numberWithUnsignedInteger(length), QStringLiteral("AtomeLength"));
    if (length >= 8) {
        int counter = 0;
        // With length 20 the groups at 4, 8, 12 and 16 are read: the first becomes FileType, the
        // others SubType0 to SubType2. A group with a byte above 0x7F is skipped without using up
        // a number, so the numbering has no gaps.
        for (quint64 offset = 4; offset + 4 <= length; offset += 4) {
            bool ascii = true;
            for (int i = 0; i < 4; ++i)
                if (b[offset + i] > 0x7F) ascii = false;
            if (!ascii) continue;
            const QString group = QString::fromLatin1(data.constData() + offset, 4);
            if (offset == 4) header->setObject(ns::str(group), QStringLiteral("FileType"));
            else header->setObject(ns::str(group), KesFormat("SubType%@", QString::number(counter++)));
        }
    }
    return header->copy();
}

bool isMovie(const QByteArray &data)
{
    const auto type = kes_cast<ns::String>(qtFormatHeader(data)->objectForKey(QStringLiteral("FileType")));
    return type && movieAtomTypes().contains(type->text());
}

QString movieUTI(const QByteArray &data)
{
    const auto brand = kes_cast<ns::String>(qtFormatHeader(data)->objectForKey(QStringLiteral("SubType0")));
    // An atom shorter than 12 bytes has no room for a group after its type and ends here.
    if (!brand) return QString();
    const QString &b = brand->text();
    if (quickTimeMovieTypes().contains(b)) return ut::kUTTypeQuickTimeMovie;
    if (m4vTypes().contains(b)) return ut::kUTTypeAppleM4V;
    if (mpeg4MovieTypes().contains(b)) return ut::kUTTypeMPEG4;
    if (gppTypes().contains(b)) return ut::kUTType3GPP;
    if (gpp2Types().contains(b)) return ut::kUTType3GPP2;
    return QString();
}

QString shortDescription(const ns::Number &number)
{
    // Tested first, since %g would print a boolean as a digit.
    if (number.isBoolean()) return number.boolValue() ? QStringLiteral("YES") : QStringLiteral("NO");
    return KesFormat("%g", number.doubleValue());
}

bool areObjectsFormattedEqually(const std::function<QString(const KesObjectPtr &)> &stringForObjectValue, const std::vector<KesObjectPtr> &objects)
{
    if (objects.empty()) return true;
    const QString first = stringForObjectValue(objects.front());
    for (const KesObjectPtr &o : objects)
        if (QString(stringForObjectValue(o)) != first) return false;
    return true;
}

} // namespace kes
