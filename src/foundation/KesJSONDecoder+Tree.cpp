// The decoder's tree of a JSON text, for the texts the in-place reader
// refuses: what is accepted and every parse error's message are the
// platform reader's, in the coding error domain.

#include "foundation/KesJSONDecoder.h"

#include "platform/core/KesFormat.h"
#include "platform/core/KesJSONText.h"

static_assert(KesJSONTextReader::MaximumDepth == KesJSONDecoder::MaximumDepth, "the tree reader and the decoder refuse the same depth");

KesObjectPtr KesJSONDecoder::JSONTreeWithData(const QByteArray &data, KesError *error)
{
    KesJSONTextReader::Result read = KesJSONTextReader::read(data);
    if (read.tree) return std::move(read.tree);
    if (error) {
        QString message;
        if (read.failure == KesJSONTextReader::Failure::TooDeep) message = read.message;
        else if (read.message.isEmpty()) message = QStringLiteral("The JSON text does not parse");
        else message = KesFormat("The JSON text does not parse at byte %lu: %@", static_cast<unsigned long>(read.position), read.message);
        *error = KesError{KesCodingErrorDomain, KesCodingError_Malformed, message, {}};
    }
    return nullptr;
}
