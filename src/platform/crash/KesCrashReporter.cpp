/*
 * Writes a report file when the process dies of a fatal signal, for a later run to load and purge.
 * Enabling does the work that needs memory: it builds the message, its buffers and paths in one
 * global state, then installs the handlers. An uncaught exception is first recorded in that state
 * by the terminate hook, which then aborts. The signal handler fills in signal, time and frames,
 * packs the message and moves the finished file to the pending name. Loading and purging need only
 * the folder, not an enabled reporter.
 */
#include "platform/crash/KesCrashReporter.h"

#include "platform/core/KesPrivateFolder.h"
#include "platform/crash/KesCrashModules_p.h"
#include "platform/system/KesBundle.h"

#include "KesCrashReport.pb-c.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

const QString KesCrashReporter::kErrorDomain = QStringLiteral("KesCrashReporterErrorDomain");

namespace {

// Limits the frames stored in a report; the arrays in the state and the size of the pack buffer
// follow from it.
constexpr int kCrashMaxFrames = 128;
// backtrace() also lists the handler's own frames, which are dropped.
constexpr int kCrashExtraFrames = 16;
// Both text capacities include the terminating zero, so 511 bytes of a type name and 2047 of a
// reason fit.
constexpr std::size_t kCrashTypeCapacity = 512;
constexpr std::size_t kCrashReasonCapacity = 2048;
constexpr std::size_t kCrashAlternateStackSize = 256 * 1024;
// A signal added here also needs its name in kesCrashSignalName, and an entry in the faulting test
// if it carries an address.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
// One fixed name for writer and readers, so a folder holds at most one pending report and a newer
// crash replaces the older one.
const char *const kCrashPendingName = "pending.kescrash";
// 16 << 20 is 16,777,216 bytes; a file of exactly that size is still read.
constexpr qint64 kCrashMaximumReportLength = 16 << 20;

// Returns literals, because the handler cannot build strings. A name longer than the 8-character
// placeholder in kesCrashPrepareMessage would outgrow the size computed there.
const char *kesCrashSignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "SIGNAL";
    }
}

// Everything the handler touches, made when the reporter is enabled and
// never freed: a crash may come at any moment afterwards.
struct KesCrashHandlerState {
    Kescrash__Report report;
    Kescrash__Report__Signal signal;
    Kescrash__Report__Exception exception;
    // The vector may grow while texts are added: moving a QByteArray leaves its characters where
    // they are, so pointers handed out earlier stay valid.
    std::vector<QByteArray> strings; // owners of the message's texts
    std::vector<Kescrash__Report__Image> images;
    std::vector<Kescrash__Report__Image *> imagePointers;
    // In the same order as images, so an index found here serves as the image index in the report.
    std::vector<KesCrashLoadedModule> modules;
    Kescrash__Report__Frame frames[kCrashMaxFrames];
    Kescrash__Report__Frame *framePointers[kCrashMaxFrames];
    void *addresses[kCrashMaxFrames + kCrashExtraFrames];
    char exceptionType[kCrashTypeCapacity];
    char exceptionReason[kCrashReasonCapacity];
    std::atomic<bool> exceptionRecorded{false};
    // Set by the first handler to run; later ones skip the writing.
    std::atomic<bool> written{false};
    std::vector<uint8_t> packBuffer;
    QByteArray finalPath;
    QByteArray temporaryPath; // the pid's digits are written after the prefix at crash time
    std::size_t temporaryPrefixLength = 0;
    // Must not be resized once sigaltstack knows its address.
    std::vector<char> alternateStack;
};

// Null until the state is complete, and never cleared after that. It also marks that this process
// has its reporter.
std::atomic<KesCrashHandlerState *> g_crashState{nullptr};

// Copies the text as UTF-8 into the state and returns a pointer that lives as long as the state.
const char *kesCrashKeep(KesCrashHandlerState &state, const QString &text)
{
    state.strings.push_back(text.toUtf8());
    return state.strings.back().constData();
}

// Async-signal-safe from here to the end of kesCrashSignalHandler.
void kesCrashWriteAll(int fd, const uint8_t *bytes, std::size_t count)
{
    // A write may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted write is repeated; another error gives up.
    while (count > 0) {
        const ssize_t done = ::write(fd, bytes, count);
        if (done < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += done;
        count -= std::size_t(done);
    }
}

std::size_t kesCrashWriteDecimal(char *out, long value)
{
    // Formatted by hand because snprintf is not async-signal-safe. Digits come out lowest first
    // and are then reversed: 4107 is collected as 7, 0, 1, 4 and written as 4107.tmp. The do loop
    // gives zero its one digit.
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < sizeof digits);
    for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    out[count] = '.';
    // Copies four bytes, so the terminating zero comes along; the returned length leaves it out.
    std::memcpy(out + count + 1, "tmp", 4);
    return count + 4;
}

void kesCrashFillFrames(KesCrashHandlerState &s, void *context)
{
    const int count = backtrace(s.addresses, kCrashMaxFrames + kCrashExtraFrames);
    // Start at the interrupted instruction, leaving out the handler's frames.
    int first = 0;
    if (context) {
        // Reads the x86-64 instruction pointer, which ties this function to that processor.
        const auto pc = uintptr_t(static_cast<ucontext_t *>(context)->uc_mcontext.gregs[REG_RIP]);
        for (int i = 0; i < count && i < kCrashExtraFrames; ++i)
            if (uintptr_t(s.addresses[i]) == pc) {
                // If the address is not among the first 16 entries, first stays 0 and the
                // handler's own frames remain in the report.
                first = i;
                break;
            }
    }
    std::size_t used = 0;
    for (int i = first; i < count && used < std::size_t(kCrashMaxFrames); ++i, ++used) {
        const auto address = uintptr_t(s.addresses[i]);
        Kescrash__Report__Frame &frame = s.frames[used];
        // Stands when no module matches: the frame then carries its full address. This includes
        // code loaded after enabling, as the module list was taken then.
        frame.image = -1;
        frame.offset = address;
        for (std::size_t m = 0; m < s.modules.size(); ++m)
            if (address >= s.modules[m].start && address < s.modules[m].end) {
                frame.image = int32_t(m);
                // Relative to the load bias, so it holds in another run: address 0x7f0000001234 in
                // a module based at 0x7f0000000000 is stored as 0x1234.
                frame.offset = address - s.modules[m].base;
                break;
            }
    }
    s.report.n_frames = used;
}

void kesCrashWriteReport(KesCrashHandlerState &s, int signal, siginfo_t *info, void *context)
{
    s.signal.number = signal;
    s.signal.name = const_cast<char *>(kesCrashSignalName(signal));
    s.signal.has_code = info != nullptr;
    s.signal.code = info ? info->si_code : 0;
    // Only for these is si_addr read. For SIGABRT the same storage holds details of the sender,
    // which would look like an address.
    const bool faulting = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
    s.signal.has_address = info && faulting;
    s.signal.address = s.signal.has_address ? uint64_t(uintptr_t(info->si_addr)) : 0;
    s.report.has_process_id = true;
    s.report.process_id = getpid();
    timespec now{};
    s.report.has_timestamp = clock_gettime(CLOCK_REALTIME, &now) == 0;
    s.report.timestamp = now.tv_sec;
    // Attached only once the recording is complete; a crash without an exception leaves the field
    // absent.
    s.report.exception = s.exceptionRecorded.load() ? &s.exception : nullptr;
    kesCrashFillFrames(s, context);
    // The buffer was sized for the longest message; drop frames rather than overrun it.
    std::size_t size = protobuf_c_message_get_packed_size(&s.report.base);
    // Frames go from the end, so the outermost callers are lost first and the crashing function
    // last.
    while (size > s.packBuffer.size() && s.report.n_frames > 0) {
        --s.report.n_frames;
        size = protobuf_c_message_get_packed_size(&s.report.base);
    }
    if (size > s.packBuffer.size()) return;
    const std::size_t packed = protobuf_c_message_pack(&s.report.base, s.packBuffer.data());

    // The buffer belongs to this QByteArray alone, so data() does not detach, which would
    // allocate.
    char *temporary = s.temporaryPath.data();
    kesCrashWriteDecimal(temporary + s.temporaryPrefixLength, long(getpid()));
    ::unlink(temporary);
    // The unlink before clears a leftover of the same pid, on which O_EXCL would fail. The fchmod
    // after sets the mode again because the umask may have taken bits from it.
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // Flush and rename follow only after this, so the pending name is not given to a file still
    // being written. Both paths lie in one folder, which lets rename replace an older report in
    // one step.
    kesCrashWriteAll(fd, s.packBuffer.data(), packed);
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary, s.finalPath.constData());
}

void kesCrashSignalHandler(int signal, siginfo_t *info, void *context)
{
    // The default action first, so that a fault in here ends the process
    // instead of coming back.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    KesCrashHandlerState *s = g_crashState.load();
    // The exchange lets just one caller through, so a second crashing thread cannot change the
    // message while it is being packed.
    if (s && !s->written.exchange(true)) kesCrashWriteReport(*s, signal, info, context);
    // Pending until the handler returns, then delivered with the default action.
    ::raise(signal);
}
// End of the async-signal-safe part.

void kesCrashCopyText(char *out, std::size_t capacity, const char *text)
{
    std::size_t length = text ? std::strlen(text) : 0;
    // Leaves room for the terminating zero: a name of 600 bytes in a capacity of 512 is cut to
    // 511. Null text becomes an empty string.
    if (length >= capacity) length = capacity - 1;
    if (length) std::memcpy(out, text, length);
    out[length] = '\0';
}

void kesCrashRecordException(std::exception_ptr exception)
{
    KesCrashHandlerState *s = g_crashState.load();
    // The first exception recorded stays; later calls change nothing, so kesCrashTerminate does
    // not replace one recorded earlier.
    if (!s || !exception || s->exceptionRecorded.load()) return;
    const char *reason = nullptr;
    std::string what;
    const std::type_info *type = nullptr;
    try {
        // Rethrowing is how an exception_ptr gives access to its type and text. Both are taken
        // inside the catch blocks, as the current exception is gone after them.
        std::rethrow_exception(exception);
    } catch (const std::exception &caught) {
        type = abi::__cxa_current_exception_type();
        // Copied, because the text belongs to the exception object.
        what = caught.what();
        reason = what.c_str();
    } catch (...) {
        type = abi::__cxa_current_exception_type();
    }
    const char *mangled = type ? type->name() : "unknown";
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    kesCrashCopyText(s->exceptionType, kCrashTypeCapacity, status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    kesCrashCopyText(s->exceptionReason, kCrashReasonCapacity, reason);
    // An exception not derived from std::exception has no text; null keeps the reason absent
    // instead of empty.
    s->exception.reason = reason ? s->exceptionReason : nullptr;
    // Stored last, so the handler does not attach the exception while its buffers are still being
    // filled.
    s->exceptionRecorded.store(true);
}

[[noreturn]] void kesCrashTerminate()
{
    kesCrashRecordException(std::current_exception());
    // Raises SIGABRT, and its handler writes the report with the exception just recorded.
    std::abort();
}

// Links the message to storage inside the state, so the state must stay in place and its vectors
// keep their size afterwards. Runs before the handlers exist and may allocate.
void kesCrashPrepareMessage(KesCrashHandlerState &s)
{
    kescrash__report__init(&s.report);
    kescrash__report__signal__init(&s.signal);
    kescrash__report__exception__init(&s.exception);
    s.report.format = 1;
    s.report.signal = &s.signal;
    const auto info = [&s](const char *key) -> char * {
        const std::optional<QString> value = KesBundle::objectForInfoDictionaryKey(QString::fromLatin1(key));
        // A missing key leaves the field null, so it is absent from the report.
        return value ? const_cast<char *>(kesCrashKeep(s, *value)) : nullptr;
    };
    s.report.app_identifier = info("CFBundleIdentifier");
    s.report.app_version = info("CFBundleShortVersionString");
    s.report.app_build = info("CFBundleVersion");
    s.report.os_version = const_cast<char *>(kesCrashKeep(s, KesOperatingSystemVersionString()));

    // A snapshot taken at enabling, since walking the modules allocates and cannot wait for the
    // crash.
    s.modules = KesCrashLoadedModules();
    if (!s.modules.empty()) s.report.process_path = s.modules.front().path.data();
    s.images.resize(s.modules.size());
    s.imagePointers.resize(s.modules.size());
    for (std::size_t i = 0; i < s.modules.size(); ++i) {
        Kescrash__Report__Image &image = s.images[i];
        kescrash__report__image__init(&image);
        image.path = s.modules[i].path.data();
        image.load_bias = s.modules[i].base;
        // The extent of the loaded segments, which need not start at the load bias stored beside
        // it.
        image.size = s.modules[i].end - s.modules[i].start;
        image.has_build_id = !s.modules[i].buildID.isEmpty();
        image.build_id.len = std::size_t(s.modules[i].buildID.size());
        image.build_id.data = reinterpret_cast<uint8_t *>(s.modules[i].buildID.data());
        s.imagePointers[i] = &image;
    }
    s.report.n_images = s.images.size();
    s.report.images = s.imagePointers.data();
    for (int i = 0; i < kCrashMaxFrames; ++i) {
        kescrash__report__frame__init(&s.frames[i]);
        s.framePointers[i] = &s.frames[i];
    }
    s.report.frames = s.framePointers;

    // Size the buffer for the longest message the handler can make.
    for (auto &frame : s.frames) {
        // Extreme values stand in for the real ones, so that the size computed below is an upper
        // limit for what the handler packs.
        frame.image = INT32_MIN;
        frame.offset = UINT64_MAX;
    }
    s.report.n_frames = kCrashMaxFrames;
    std::memset(s.exceptionType, 'x', kCrashTypeCapacity - 1);
    std::memset(s.exceptionReason, 'x', kCrashReasonCapacity - 1);
    s.exceptionType[kCrashTypeCapacity - 1] = s.exceptionReason[kCrashReasonCapacity - 1] = '\0';
    s.exception.type = s.exceptionType;
    s.exception.reason = s.exceptionReason;
    s.report.exception = &s.exception;
    s.signal.number = s.signal.code = INT32_MIN;
    s.signal.has_code = s.signal.has_address = s.report.has_process_id = s.report.has_timestamp = true;
    s.signal.address = UINT64_MAX;
    // Eight characters, longer than any name kesCrashSignalName returns; the handler replaces it.
    s.signal.name = const_cast<char *>("SIGNAL__");
    s.report.process_id = s.report.timestamp = INT64_MIN;
    // Computed with all frames, both texts full and the optional numbers present, plus 64 bytes to
    // spare.
    s.packBuffer.resize(protobuf_c_message_get_packed_size(&s.report.base) + 64);
    // Takes the sizing values out again. The exception's pointers stay set, so recording only has
    // to fill the two buffers.
    s.report.n_frames = 0;
    s.report.exception = nullptr;
    s.exceptionType[0] = s.exceptionReason[0] = '\0';
}

} // namespace

struct KesCrashReporter::Private {
    KesCrashReporterConfig config;
    QString folder;
    bool enabled = false;
};

KesCrashReporter::KesCrashReporter(const KesCrashReporterConfig &config) : d(std::make_unique<Private>())
{
    d->config = config;
    d->folder = config.reportFolder.isEmpty() ? defaultReportFolder() : config.reportFolder;
}

// Destroying a reporter does not disable it: the handlers and the global state stay for the rest
// of the process.
KesCrashReporter::~KesCrashReporter() = default;

QString KesCrashReporter::defaultReportFolder()
{
    // When the variable is unset or empty, .cache in the home folder takes its place.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // The base directory rules ignore a relative path.
    if (cache.isEmpty() || QDir::isRelativePath(cache)) cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Tirra/crash");
}

const KesCrashReporterConfig &KesCrashReporter::config() const { return d->config; }
QString KesCrashReporter::reportFolder() const { return d->folder; }
QString KesCrashReporter::pendingReportPath() const { return d->folder + QLatin1Char('/') + QLatin1String(kCrashPendingName); }
bool KesCrashReporter::isEnabled() const { return d->enabled; }

bool KesCrashReporter::hasPendingCrashReport() const { return QFileInfo(pendingReportPath()).isFile(); }

std::optional<QByteArray> KesCrashReporter::loadPendingCrashReportData(KesError *error) const
{
    QFile file(pendingReportPath());
    if (!file.open(QIODevice::ReadOnly)) {
        KesSetError(error, kErrorDomain, FileError, QStringLiteral("The crash report “%1” could not be read.").arg(file.fileName()), file.errorString());
        return std::nullopt;
    }
    // A report is a few kilobytes; a file far larger is none, and is not read whole.
    if (file.size() > kCrashMaximumReportLength) {
        KesSetError(error, kErrorDomain, DamagedReport, QStringLiteral("The crash report “%1” is too large to be a report.").arg(file.fileName()));
        return std::nullopt;
    }
    return file.read(kCrashMaximumReportLength);
}

bool KesCrashReporter::purgePendingCrashReport(KesError *error) const
{
    QFile file(pendingReportPath());
    // A report that does not exist counts as purged, so calling this twice succeeds.
    if (!file.exists() || file.remove()) return true;
    return KesSetError(error, kErrorDomain, FileError, QStringLiteral("The crash report “%1” could not be removed.").arg(file.fileName()), file.errorString());
}

bool KesCrashReporter::enableCrashReporter(KesError *error)
{
    // One reporter per process, as signal handlers and the state are global: a second object is
    // refused even if the first has been destroyed.
    if (d->enabled || g_crashState.load())
        return KesSetError(error, kErrorDomain, AlreadyEnabled, QStringLiteral("A crash reporter is enabled in this process already."));
    QString problem;
    if (!KesMakePrivatePath(d->folder, &problem))
        return KesSetError(error, kErrorDomain, FileError, QStringLiteral("The crash report folder “%1” could not be made.").arg(d->folder), problem);
    // Reports hold addresses and paths of this account: only its owner reads them.
    const QByteArray folder = QFile::encodeName(d->folder);
    if (::chmod(folder.constData(), S_IRWXU) != 0)
        return KesSetError(error, kErrorDomain, FileError, QStringLiteral("The crash report folder “%1” could not be made private.").arg(d->folder), QString::fromLocal8Bit(std::strerror(errno)));

    // Owned by the process once published. Only the failure path below deletes it, while no
    // handler can reach it yet.
    auto *state = new KesCrashHandlerState;
    kesCrashPrepareMessage(*state);
    state->finalPath = QFile::encodeName(pendingReportPath());
    state->temporaryPath = state->finalPath + '.';
    state->temporaryPrefixLength = std::size_t(state->temporaryPath.size());
    // Room for the suffix written at crash time: at most 24 digits, .tmp and the terminating zero,
    // 29 bytes in all.
    state->temporaryPath.append(QByteArray(40, '\0'));
    // Loads the unwinder now: the first call may allocate, which a handler must not.
    void *warmUp[4];
    backtrace(warmUp, 4);

    // After a stack overflow the thread's own stack has no room for a handler, so it gets a
    // separate one. sigaltstack applies to the calling thread.
    state->alternateStack.resize(kCrashAlternateStackSize);
    stack_t stack{};
    stack.ss_sp = state->alternateStack.data();
    stack.ss_size = state->alternateStack.size();
    if (::sigaltstack(&stack, nullptr) != 0) {
        delete state;
        return KesSetError(error, kErrorDomain, FileError, QStringLiteral("The crash reporter's signal stack could not be installed."), QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Published before the handlers are installed, so each of them finds a complete state.
    g_crashState.store(state);
    struct sigaction action {};
    action.sa_sigaction = kesCrashSignalHandler;
    // SA_SIGINFO passes the siginfo and context the report is filled from; SA_ONSTACK selects the
    // alternate stack. SA_NODEFER is left out, so a signal raised in its own handler waits until
    // that returns.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCrashSignals) ::sigaction(signal, &action, nullptr);
    std::set_terminate(kesCrashTerminate);
    d->enabled = true;
    return true;
}

KesUncaughtExceptionHandler KesGetUncaughtExceptionHandler()
{
    // Null until a reporter is enabled, so callers must test it. The function only records; the
    // report is written when the process then dies of a handled signal.
    return g_crashState.load() ? kesCrashRecordException : nullptr;
}
