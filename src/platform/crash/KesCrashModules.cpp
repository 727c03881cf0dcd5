/*
 * Lists the loaded modules by letting dl_iterate_phdr call a collector for each one. The collector
 * works out the module's extent from its loadable segments, reads its build ID from its notes and
 * appends it to the caller's vector, so the loader's order is kept.
 */
#include "platform/crash/KesCrashModules_p.h"

#include <QtCore/QFile>
#include <cstring>
#include <elf.h>
#include <link.h>

namespace {

QByteArray kesCrashBuildIDOf(const dl_phdr_info *info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const char *note = reinterpret_cast<const char *>(info->dlpi_addr + segment.p_vaddr);
        const char *const end = note + segment.p_memsz;
        // Notes are a header, the name and the descriptor, each padded to 4 bytes.
        while (note + sizeof(ElfW(Nhdr)) <= end) {
            const auto *header = reinterpret_cast<const ElfW(Nhdr) *>(note);
            const char *name = note + sizeof(ElfW(Nhdr));
            // Rounds up to a multiple of 4: a name of 4 bytes takes 4, one of 5 takes 8.
            const char *descriptor = name + ((header->n_namesz + 3) & ~3u);
            const char *next = descriptor + ((header->n_descsz + 3) & ~3u);
            if (next > end) break;
            // The name's length of 4 counts its terminating zero, which memcmp compares too.
            if (header->n_type == NT_GNU_BUILD_ID && header->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0)
                return QByteArray(descriptor, int(header->n_descsz));
            note = next;
        }
    }
    return {};
}

int kesCrashCollectModule(dl_phdr_info *info, size_t, void *data)
{
    auto *modules = static_cast<std::vector<KesCrashLoadedModule> *>(data);
    // Inverted limits, so a module without loadable segments ends with end <= start and is
    // skipped.
    uintptr_t start = UINTPTR_MAX, end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        start = std::min<uintptr_t>(start, info->dlpi_addr + segment.p_vaddr);
        end = std::max<uintptr_t>(end, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
    }
    // Returning 0 keeps the iteration going; another value would end it and lose the remaining
    // modules.
    if (end <= start) return 0;
    QByteArray path = info->dlpi_name ? QByteArray(info->dlpi_name) : QByteArray();
    // The executable comes first and has no name of its own in the list.
    if (path.isEmpty() && modules->empty()) path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toLocal8Bit();
    if (path.isEmpty()) return 0;
    modules->push_back({path, uintptr_t(info->dlpi_addr), start, end, kesCrashBuildIDOf(info)});
    return 0;
}

} // namespace

std::vector<KesCrashLoadedModule> KesCrashLoadedModules()
{
    std::vector<KesCrashLoadedModule> modules;
    dl_iterate_phdr(kesCrashCollectModule, &modules);
    return modules;
}
