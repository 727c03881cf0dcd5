#pragma once
// What the JSON coding suites share: writing an object to its stored text
// and reading it back with every error reported, and a model object stored
// under an identifier of its own with the delegate that names, finds and
// records such objects.

#include "foundation/KesCoding.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONReferenceCoder.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace kes_json_test {

inline QByteArray write(const KesObjectPtr &object)
{
    KesError error;
    QByteArray data = KesJSONCoder::jsonDataForObject(object, &error);
    EXPECT_TRUE(error.isNull()) << error.message.toStdString();
    return data;
}

inline KesObjectPtr read(const QByteArray &data)
{
    KesError error;
    KesObjectPtr object = KesJSONDecoder::objectFromJSONData(data, &error);
    EXPECT_TRUE(error.isNull()) << data.toStdString() << ": " << error.message.toStdString();
    return object;
}

// A model object stored under an identifier of its own.
class Shape final : public KesObject, public KesCodable {
public:
    Shape(QString name, std::vector<KesObjectPtr> parts) : name(std::move(name)), parts(std::move(parts)) {}
    const QString name;
    const std::vector<KesObjectPtr> parts;
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override
    {
        coder.encodeString(name, QStringLiteral("name"));
        coder.encodeObject(ns::Array::arrayWithObjects(parts), QStringLiteral("parts"));
    }
    static std::shared_ptr<const Shape> initWithCoder(KesDecoder &decoder)
    {
        auto name = decoder.decodeObjectOfClass<ns::String>(QStringLiteral("name"), QStringLiteral("NSString"));
        auto parts = decoder.decodeObjectOfClass<ns::Array>(QStringLiteral("parts"), QStringLiteral("NSArray"));
        if (!name || !parts) return nullptr;
        return std::make_shared<const Shape>(name->text(), parts->objects());
    }
    QString className() const override { return QStringLiteral("Shape"); }
};

struct Identifiers final : KesJSONCoderDelegate, KesJSONReferenceCoderDelegate, KesJSONDecoderDelegate {
    QString idOf(const KesObjectPtr &o) { return static_cast<const Shape &>(*o).name; }
    QString cosmosIDForObject(KesJSONCoder &, const KesObjectPtr &o) override { return idOf(o); }
    QString cosmosIDForObject(KesJSONReferenceCoder &, const KesObjectPtr &o) override { return idOf(o); }
    KesObjectPtr objectForCosmosID(KesJSONDecoder &, const QString &id) override { return known.value(id); }
    void didCreateObject(KesJSONDecoder &, const KesObjectPtr &, const QString &id) override { created << id; }
    QHash<QString, KesObjectPtr> known;
    QStringList created;
};

} // namespace kes_json_test
