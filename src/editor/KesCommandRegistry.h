#pragma once
// The ordered registry of command classes every event stream is offered to,
// and the application's command classes it is made of.
//
// The registry has 169 entries, each named; an entry takes the application's
// command class of its name. Command classes join the application as the
// subsystems that build them land (KES_ACTION_CLASS); an entry whose class
// does not exist yet holds a stand-in of that name that accepts no stream.
// "KesAction_RefreshHovers" stands at 4 and again at 169, so one class is
// offered every stream twice. The registry is made on first use and kept for
// the process's life; classes must join before that (at static
// initialisation).

#include "editor/KesAction.h"

#include <array>
#include <vector>

using KesActionClassList = std::vector<const KesActionClass *>;

class KesCommandRegistry {
public:
    static constexpr std::size_t entryCount = 169;
    // The entries' class names, in the registry's order.
    static const std::array<const char *, entryCount> &entryNames();

    // The registry (KesSystemEventProcessor::actionClasses).
    static const KesActionClassList &actionClasses();
    // The registry of the given names over the given classes: each name takes
    // the class of that name, else a stand-in that accepts no stream (one
    // stand-in per name, so a name twice gives the same reference twice).
    static KesActionClassList actionClassesForNames(const std::vector<QString> &names, const KesActionClassList &classes);
    // Whether a reference is a stand-in for a class not built yet.
    static bool isStandIn(const KesActionClass *actionClass);

    // The application's command classes, in the order they joined.
    static KesActionClassList applicationClasses();
    // Adds a class; a second class of one name is an assertion failure, and
    // so is a class joining after the registry was made.
    static bool addApplicationClass(const KesActionClass &actionClass);

    // Fails an assertion naming the first command class of the application
    // (a name beginning with "KesAction") that is not in the registry.
    static void verifyAllKesActionClassesAreRegistered();
    // The same check of given classes against a given registry.
    static void verifyClassesAreRegistered(const KesActionClassList &classes, const KesActionClassList &registry);
};
