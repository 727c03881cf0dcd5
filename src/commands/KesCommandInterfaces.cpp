/*
 * Builds a fresh vector on each call, so the array passed as base is not altered; a null base
 * counts as empty, and null singles are skipped while run entries are copied as they are.
 */
#include "commands/KesCommandInterfaces.h"

KesInterfaceArrayPtr KesInterfacesAfter(const KesInterfaceArrayPtr &base, std::initializer_list<const std::vector<KesInterfacePtr> *> runs,
                                        std::initializer_list<KesInterfacePtr> singles)
{
    auto list = std::make_shared<std::vector<KesInterfacePtr>>(base ? *base : std::vector<KesInterfacePtr>{});
    for (const std::vector<KesInterfacePtr> *run : runs) list->insert(list->end(), run->begin(), run->end());
    for (const KesInterfacePtr &interface : singles)
        if (interface) list->push_back(interface);
    return list;
}
