#include "platform/core/KesSeededHash.h"

#include <QtCore/QRandomGenerator>

KesHashSecret KesMakeHashSecret()
{
    KesHashSecret secret{};
    // An even multiplier would drop the top bit of every product: each word
    // is odd. A word of 1 would leave a product unmixed: none is.
    for (std::uint64_t &word : secret.words) {
        do word = QRandomGenerator::system()->generate64() | 1u;
        while (word == 1u);
    }
    return secret;
}
