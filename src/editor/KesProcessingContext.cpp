/*
 * Holds the single shared empty interface list, built on first use.
 */
#include "editor/KesProcessingContext.h"

const KesInterfaceArrayPtr &KesEmptyInterfaceArray()
{
    static const KesInterfaceArrayPtr empty = std::make_shared<const std::vector<KesInterfacePtr>>();
    return empty;
}
