#pragma once
// The modules loaded into this process (the executable first), read with
// dl_iterate_phdr: where each one lies and its GNU build ID.

#include <QtCore/QByteArray>
#include <cstdint>
#include <vector>

struct KesCrashLoadedModule {
    QByteArray path;   // absolute; the executable's from /proc/self/exe
    uintptr_t base;    // the load bias: an address minus base is its offset in the file's layout
    uintptr_t start;   // extent of the loaded segments, [start, end)
    uintptr_t end;
    QByteArray buildID;
};

std::vector<KesCrashLoadedModule> KesCrashLoadedModules();
