#pragma once
// Identifiers: 16 random bytes, typed by what they identify. An identifier is
// equal only to an identifier of its own class, so a logical identity and an
// instance identity never compare equal even when their bytes agree. The text
// form is standard base64 of the bytes (24 characters, the 22nd one of "A",
// "Q", "g", "w", then "=="), the form used in documents, object JSON, mirror
// messages and server replies.
//
// The KesID functions work on the bare bytes and assert their preconditions:
// they take what the system itself produced. Text from outside (a file, an
// archive, a peer) goes through KesIDFromStringRepresentation or the typed
// factories, which refuse anything but the exact shape with an error.

#include "foundation/KesCoding.h"
#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#define KES_ID_BYTE_COUNT 16

struct KesID {
    std::array<std::uint8_t, KES_ID_BYTE_COUNT> bytes{};
};

KesID KesIDRandom();
bool KesIDIsEqual(const KesID &a, const KesID &b);
std::uint64_t KesIDHash(const KesID &id);
bool KesIDIsZero(const KesID &id);
QString KesIDGetStringRepresentation(const KesID &id);
QByteArray KesIDGetData(const KesID &id);
// Strict base64 of 16 bytes; asserts "data != nil" and the length.
KesID KesIDFromNSString(const QString &text);
// Asserts "data.length == KES_ID_BYTE_COUNT".
KesID KesIDFromNSData(const QByteArray &data);
// Asserts "length == KES_ID_BYTE_COUNT".
KesID KesIDFromBytes(const void *bytes, std::size_t length);

// Whether the text has exactly the identifier shape (24 characters of the
// base64 alphabet whose 22nd carries no spare bits, then "==") and names
// bytes that are not all zero. Only such a text names an identifier, so two
// different texts never name the same one.
bool KesIDIsStringRepresentation(const QString &text);
// The bytes of such a text; nothing, with a decoding error, for any other text.
std::optional<KesID> KesIDFromStringRepresentation(const QString &text, KesError *error = nullptr);
// The same reading of the UTF-8 bytes of a text (without the error), for
// readers that hold the bytes.
std::optional<KesID> KesIDFromUTF8StringRepresentation(std::string_view text);

class KesUniversalID;
class KesRedovovID;
class KesCosmosID;
class KesVisualID;
class KesGeometryID;
class KesPathID;
class KesVersionID;
class KesBranchID;
using KesUniversalIDPtr = std::shared_ptr<const KesUniversalID>;
using KesRedovovIDPtr = std::shared_ptr<const KesRedovovID>;
using KesCosmosIDPtr = std::shared_ptr<const KesCosmosID>;
using KesVisualIDPtr = std::shared_ptr<const KesVisualID>;
using KesGeometryIDPtr = std::shared_ptr<const KesGeometryID>;
using KesPathIDPtr = std::shared_ptr<const KesPathID>;
using KesVersionIDPtr = std::shared_ptr<const KesVersionID>;
using KesBranchIDPtr = std::shared_ptr<const KesBranchID>;

class KesUniversalID : public KesObject, public KesCodable {
public:
    // Asserts "! KesIDIsZero(newID)".
    explicit KesUniversalID(const KesID &newID);

    static KesUniversalIDPtr random();
    // Nil with a decoding error for a text that is not an identifier text.
    static KesUniversalIDPtr universalIDFromStringRepresentation(const QString &text, KesError *error = nullptr);
    // Nil for a null buffer, whatever the length.
    static KesUniversalIDPtr universalIDFromBytes(const void *bytes, std::size_t length);
    static KesUniversalIDPtr initWithCoder(KesDecoder &decoder) { return fromCoder<KesUniversalID>(decoder); }

    const KesID &id() const { return m_id; }
    QString stringRepresentation() const { return KesIDGetStringRepresentation(m_id); }
    QByteArray data() const { return KesIDGetData(m_id); }

    QString className() const override { return QStringLiteral("KesUniversalID"); }
    // Only an identifier of exactly the receiver's class with the same bytes.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return KesIDHash(m_id); }
    // "[%@ %@]": the class name and the text form.
    QString description() const override;

    // The data form under "id"; written inline in its holder.
    void encodeWithCoder(KesCoder &coder) const override;
    bool hasKesCosmosID() const override { return false; }

protected:
    // The bytes stored under "id" by encodeWithCoder; nothing, after a decoding
    // error, when they are missing, not data, not 16 bytes or all zero.
    static std::optional<KesID> decodeID(KesDecoder &decoder);
    // A factory that makes the receiving kind from a text or from bytes.
    template <class T>
    static std::shared_ptr<const T> fromText(const QString &text, KesError *error)
    {
        const std::optional<KesID> id = KesIDFromStringRepresentation(text, error);
        return id ? std::make_shared<const T>(*id) : nullptr;
    }
    template <class T>
    static std::shared_ptr<const T> fromBytes(const void *bytes, std::size_t length)
    {
        return bytes ? std::make_shared<const T>(KesIDFromBytes(bytes, length)) : nullptr;
    }
    template <class T>
    static std::shared_ptr<const T> fromCoder(KesDecoder &decoder)
    {
        const std::optional<KesID> id = decodeID(decoder);
        return id ? std::make_shared<const T>(*id) : nullptr;
    }

private:
    KesID m_id;
};

// The kinds. Each adds only its typed factories; its class decides equality.
#define KES_DECLARE_ID_KIND(Kind, prefix)                                                              \
    class Kind final : public KesUniversalID {                                                         \
    public:                                                                                            \
        using KesUniversalID::KesUniversalID;                                                          \
        static std::shared_ptr<const Kind> random() { return std::make_shared<const Kind>(KesIDRandom()); } \
        static std::shared_ptr<const Kind> prefix##FromStringRepresentation(const QString &text, KesError *error = nullptr) \
        {                                                                                              \
            return fromText<Kind>(text, error);                                                        \
        }                                                                                              \
        static std::shared_ptr<const Kind> prefix##FromBytes(const void *bytes, std::size_t length)     \
        {                                                                                              \
            return fromBytes<Kind>(bytes, length);                                                     \
        }                                                                                              \
        static std::shared_ptr<const Kind> initWithCoder(KesDecoder &decoder) { return fromCoder<Kind>(decoder); } \
        QString className() const override { return QStringLiteral(#Kind); }                           \
    }

KES_DECLARE_ID_KIND(KesRedovovID, redovovID);
KES_DECLARE_ID_KIND(KesCosmosID, cosmosID);
KES_DECLARE_ID_KIND(KesVisualID, visualID);
KES_DECLARE_ID_KIND(KesGeometryID, geometryID);
KES_DECLARE_ID_KIND(KesVersionID, versionID);
KES_DECLARE_ID_KIND(KesBranchID, branchID);
#undef KES_DECLARE_ID_KIND

// A render-cache key of an outline path: made only at random.
class KesPathID final : public KesUniversalID {
public:
    using KesUniversalID::KesUniversalID;
    static KesPathIDPtr random() { return std::make_shared<const KesPathID>(KesIDRandom()); }
    static KesPathIDPtr initWithCoder(KesDecoder &decoder) { return fromCoder<KesPathID>(decoder); }
    QString className() const override { return QStringLiteral("KesPathID"); }
};

// Registers the identifier classes for decoding (the foundation's own
// registration calls it).
void KesRegisterIdentifierClasses();
