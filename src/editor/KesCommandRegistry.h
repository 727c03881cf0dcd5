#pragma once
// The ordered registry of command classes every event stream is offered to,
// and the application's command classes it is made of.
//
// The registry has 169 entries, each named; an entry takes the application's
// command class of its name. The application's classes come in one explicit
// list (the commands library's KesCommandClasses()), handed over once before
// the registry's first use: the application's start-up hands it over, and so
// does a test before it makes a processor on the registry. An entry whose
// class does not exist yet holds a stand-in of that name that accepts no
// stream. "KesAction_RefreshHovers" stands at 4 and again at 169, so one class
// is offered every stream twice. The registry is made on first use and kept
// for the process's life.

#include "editor/KesAction.h"

#include <array>
#include <vector>

using KesActionClassList = std::vector<const KesActionClass *>;

class KesCommandRegistry {
public:
    static constexpr std::size_t entryCount = 169;
    // The entries' class names, in the registry's order.
    static const std::array<const char *, entryCount> &entryNames();

    // The registry (KesSystemEventProcessor::actionClasses); using it before
    // the classes were handed over is an assertion failure.
    static const KesActionClassList &actionClasses();
    // The registry of the given names over the given classes: each name takes
    // the class of that name, else a stand-in that accepts no stream (one
    // stand-in per name, so a name twice gives the same reference twice).
    static KesActionClassList actionClassesForNames(const std::vector<QString> &names, const KesActionClassList &classes);
    // Whether a reference is a stand-in for a class not built yet.
    static bool isStandIn(const KesActionClass *actionClass);

    // Hands the application's command classes over, in the order they
    // joined; the registry is made of them on first use. Two classes of one
    // name, or a second, different list, are assertion failures; the same
    // list again changes nothing.
    static void setApplicationClasses(const KesActionClassList &classes);
    static bool hasApplicationClasses();
    // The classes handed over (empty before).
    static KesActionClassList applicationClasses();

    // Fails an assertion naming the first command class of the application
    // (a name beginning with "KesAction") that is not in the registry.
    static void verifyAllKesActionClassesAreRegistered();
    // The same check of given classes against a given registry.
    static void verifyClassesAreRegistered(const KesActionClassList &classes, const KesActionClassList &registry);
};
