// Feeds arbitrary bytes to the object decoder as a stored document would: one
// JSON text per line. A single line is also read as one stored value; several
// lines are read as a batch of stored objects with identifiers that refer to
// each other. Whatever decodes must write again, read back, and answer its
// description, hash and equality. Any crash, assertion, hang or undefined
// behaviour is a fault: the decoders owe damaged input an error.

#include "KesFuzzHarness.h"
#include "foundation/KesCoding.h"
#include "foundation/KesCodingRegistry.h"
#include "KesTestIdentifiers.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "geometry/KesAxisLayout.h"
#include "interaction/KesInteractionRegistry.h"
#include "paths/KesPathsRegistry.h"
#include "platform/core/KesAssertionHandler.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLogSink.h"
#include "platform/core/NSCollections.h"
#include "styles/KesStylesRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The decoded value under one stored object of its own, so that values with
// and without identifiers are written the way a document writes them.
class FuzzRoot final : public KesObject, public KesCodable {
public:
    KesObjectPtr value;
    static KesObjectPtr initWithCoder(KesDecoder &decoder)
    {
        auto root = std::make_shared<FuzzRoot>();
        root->value = decoder.decodeObjectForKey(QStringLiteral("v"));
        return decoder.failed() ? nullptr : root;
    }
    void encodeWithCoder(KesCoder &coder) const override { coder.encodeObject(value, QStringLiteral("v")); }
    bool hasKesCosmosID() const override { return true; }
    QString className() const override { return QStringLiteral("FuzzRoot"); }
};

[[noreturn]] void fault(const char *what, const KesError &error, const KesObjectPtr &object)
{
    std::fprintf(stderr, "%s: %s (%s)\n", what, qPrintable(error.message), object ? qPrintable(object->className()) : "nil");
    std::abort();
}

void exercise(const KesObjectPtr &object)
{
    if (!object) return;
    (void)object->description();
    (void)object->hash();
    if (!object->isEqual(object.get())) fault("An object is not equal to itself", KesError{}, object);

    // Written again and read back: what was read must be storable.
    KesTestIdentifiers ids;
    KesError error;
    const auto root = std::make_shared<FuzzRoot>();
    root->value = object;
    const auto encoded = KesJSONCoder::encodedObjects({root}, &ids, &error);
    if (!encoded) fault("A decoded object cannot be written", error, object);
    std::vector<QByteArray> texts;
    for (const KesJSONEncodedObject &e : *encoded) texts.push_back(e.json);
    const auto again = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &ids, &error);
    if (!again || again->count() == 0) fault("A written object cannot be read back", error, object);
    const auto reread = kes_cast<FuzzRoot>(again->objectAtIndex(0));
    if (!reread || !reread->value) fault("A written object reads back as nothing", error, object);
    (void)reread->value->description();
    (void)reread->value->hash();
    // What was read back writes again (its bytes may differ: a value that the
    // stored rounding turned into a default is then left out).
    KesTestIdentifiers ids2;
    const auto root2 = std::make_shared<FuzzRoot>();
    root2->value = reread->value;
    if (!KesJSONCoder::encodedObjects({root2}, &ids2, &error)) fault("A reread object cannot be written", error, object);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    KesRegisterStylesClasses();
    KesRegisterGeometryClasses();
    KesRegisterPathsClasses();
    // The interaction model's classes, with the model's beneath them.
    KesRegisterInteractionClasses();
    KesRegisterCodableClass<FuzzRoot>(QStringLiteral("FuzzRoot"));
    KesFuzzInstallQuietLogAndAbortingAssertions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> lines = bytes.split('\n');
    std::vector<QByteArray> texts;
    for (const QByteArray &line : lines)
        if (!line.trimmed().isEmpty()) texts.push_back(line);
    if (texts.empty()) return 0;

    KesError error;
    if (texts.size() == 1) exercise(KesJSONDecoder::objectFromJSONData(texts.front(), &error));

    KesTestIdentifiers ids;
    const auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &ids, &error);
    if (objects)
        for (const KesObjectPtr &object : *objects) exercise(object);
    return 0;
}
