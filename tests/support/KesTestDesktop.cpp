/*
 * Drives a real program on a private X server: xdotool runs as a short child process for each
 * input or query, and the program itself runs under QProcess with its output cut into lines. The
 * program's environment starts from the server's client environment, drops the tester's session
 * settings and points at the temporary home. Waits read the output as they go, and a line that has
 * answered one wait is not given to another. The desktop and the home must outlive the program,
 * since it uses the server and the folders while it runs.
 */
#include "KesTestDesktop.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>

namespace {

const QString &kesDesktopXdotoolPath()
{
    // Looked up once per process, so a later change of PATH goes unnoticed; empty when xdotool is
    // not found.
    static const QString path = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    return path;
}

// The variables of the tester's own session that would lead a program away
// from the desktop it is given: its theme and file dialogs, its session bus
// (the appearance portal), its X authority.
constexpr const char *kesDesktopSessionVariables[] = {
    "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "GNOME_DESKTOP_SESSION_ID",
    "KDE_FULL_SESSION", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_STYLE_OVERRIDE", "VK_ICD_FILENAMES", "VK_DRIVER_FILES",
    "VK_ADD_DRIVER_FILES", "VK_INSTANCE_LAYERS"};

} // namespace

KesTestDesktop::KesTestDesktop()
{
    // A server problem is reported first, since without a server it makes no difference whether
    // xdotool is there.
    if (m_server.problem) {
        m_problem = m_server.problem;
        return;
    }
    if (kesDesktopXdotoolPath().isEmpty()) m_problem = "xdotool is not installed (Debian package xdotool)";
}

// A run that succeeds without output gives an empty string, which callers must keep apart from
// nullopt. The guard applies to the start and to the finish separately, so a call can last longer
// than one guard.
std::optional<QString> KesTestDesktop::xdotool(const QStringList &arguments, int guardMilliseconds) const
{
    if (kesDesktopXdotoolPath().isEmpty()) return std::nullopt;
    QProcess process;
    process.setProcessEnvironment(m_server.clientEnvironment());
    process.start(kesDesktopXdotoolPath(), arguments);
    if (!process.waitForStarted(guardMilliseconds)) return std::nullopt;
    if (!process.waitForFinished(guardMilliseconds)) {
        process.kill();
        // Waiting after the kill lets the child be reaped before the QProcess is destroyed.
        process.waitForFinished(guardMilliseconds);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Said, so that a failing step's log tells why xdotool refused it;
        // a search that found nothing says nothing and is not repeated in
        // the log each time a wait asks again.
        const QByteArray said = process.readAllStandardError().trimmed();
        if (!said.isEmpty()) qWarning("xdotool %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), said.constData());
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList KesTestDesktop::searchWindows(const QStringList &criteria, int guardMilliseconds) const
{
    // A search fails at once when a window it reads goes away meanwhile (as
    // another program's or a closing dialog's may): it is asked again until
    // it answers or the guard passes.
    QElapsedTimer guard;
    guard.start();
    do {
        // Each retry gets only what remains of the guard: with 60000 ms allowed and 59000 gone,
        // 1000. The floor of 1 matters because QProcess takes -1 as waiting without limit. The
        // loop tests the guard at its end, so even a guard of 0 makes one search.
        const int left = std::max(1, guardMilliseconds - int(guard.elapsed()));
        // Without the --all option xdotool would accept a window that meets just one of the
        // criteria.
        const std::optional<QString> found =
            xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--all")} + criteria, left);
        if (found) return found->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } while (guard.elapsed() < guardMilliseconds);
    return {};
}

bool KesTestDesktop::focusWindow(const QString &window) const
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value();
}

bool KesTestDesktop::typeText(const QString &text) const
{
    // The double dash ends the options, so text that begins with a dash is typed instead of
    // parsed. No window is named, so the keys go to the one with the focus; call focusWindow()
    // first.
    return xdotool({QStringLiteral("type"), QStringLiteral("--"), text}).has_value();
}

bool KesTestDesktop::pressKeys(const QString &keys) const
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--"), keys}).has_value();
}

// Only a failed call is retried, up to four times in all; a window whose title is really empty
// answers at once with an empty string.
QString KesTestDesktop::windowName(const QString &window) const
{
    // Asked again when xdotool fails (as it can under load): an empty name
    // read as "the title changed" would end a test's wait before the program
    // answered.
    for (int attempt = 0; attempt < 4; ++attempt)
        if (const std::optional<QString> name = xdotool({QStringLiteral("getwindowname"), window})) return name->trimmed();
    return {};
}

std::optional<QRect> KesTestDesktop::windowGeometry(const QString &window) const
{
    const std::optional<QString> shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!shell) return std::nullopt;
    QHash<QString, int> values;
    for (const QString &line : shell->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The output has one NAME=value per line: "WIDTH=640" splits at index 5 into "WIDTH" and
        // 640. Lines without an equals sign, or with nothing before it, are skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    // A missing field would otherwise read as 0 and pass for a real position or size.
    for (const char *key : {"X", "Y", "WIDTH", "HEIGHT"})
        if (!values.contains(QLatin1String(key))) return std::nullopt;
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")), values.value(QStringLiteral("WIDTH")),
                 values.value(QStringLiteral("HEIGHT")));
}

QImage KesTestDesktop::grabWindow(const QString &grabProgram, const QString &window, const QString &file) const
{
    QProcess grab;
    grab.setProcessEnvironment(m_server.clientEnvironment());
    grab.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    grab.start(grabProgram, {window, file});
    if (!grab.waitForFinished(kesTestDesktopGuardMilliseconds)) {
        grab.kill();
        grab.waitForFinished(kesTestDesktopGuardMilliseconds);
        return {};
    }
    // The exit is checked before the file is read, so an image left there by an earlier grab is
    // not taken for the result of a failed one.
    if (grab.exitStatus() != QProcess::NormalExit || grab.exitCode() != 0) return {};
    return QImage(file);
}

KesTestDesktopHome::KesTestDesktopHome()
{
    if (!m_root.isValid()) return;
    // Without a valid temporary folder the constructor has returned already, and the caller learns
    // of it from isValid().
    for (const char *name : {"home", "cache", "config", "data", "runtime"}) QDir(m_root.path()).mkpath(QLatin1String(name));
    // The runtime folder is private to its user, as the session's is.
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool KesTestDesktopHome::writeShowsWelcome(bool shows) const
{
    // Opening a file for writing does not create its parent folders, so they are made first. The
    // write replaces the whole preferences file, including other settings a previous run in this
    // home stored there.
    if (!QDir().mkpath(QDir(configuration()).filePath(QStringLiteral("Tirra")))) return false;
    QFile file(QDir(configuration()).filePath(QStringLiteral("Tirra/preferences.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(shows ? "{\"ShowsWelcome\": true}" : "{\"ShowsWelcome\": false}") > 0;
}

QString KesTestDesktopHome::folder(const char *name) const
{
    return QDir(m_root.path()).filePath(QLatin1String(name));
}

QProcessEnvironment KesTestDesktopProgram::environment(const KesTestDesktop &desktop, const KesTestDesktopHome &home, KesTestVulkanDriver driver)
{
    QProcessEnvironment environment = desktop.clientEnvironment();
    // The removal must come before the insertions: the two Vulkan driver variables are in the
    // removed list and are set again below.
    for (const char *name : kesDesktopSessionVariables) environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.home());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.cache());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configuration());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.data());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), QDir(home.root()).filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.runtime());
    // For None the variables name a file that this code does not create, so the loader finds no
    // driver. Leaving them unset would send the loader to the system's own driver folders.
    const QString drivers = driver == KesTestVulkanDriver::CPU ? QStringLiteral("/usr/share/vulkan/icd.d/lvp_icd.x86_64.json")
                                                               : QDir(home.root()).filePath(QStringLiteral("no-such-driver.json"));
    environment.insert(QStringLiteral("VK_ICD_FILENAMES"), drivers);
    environment.insert(QStringLiteral("VK_DRIVER_FILES"), drivers);
    return environment;
}

KesTestDesktopProgram::KesTestDesktopProgram(const KesTestDesktop &desktop, const KesTestDesktopHome &home, const QString &program,
                                             const QStringList &arguments, KesTestVulkanDriver driver,
                                             const QHash<QString, QString> &extraEnvironment)
{
    QProcessEnvironment environment = KesTestDesktopProgram::environment(desktop, home, driver);
    // Added last, so a test's own values win over the defaults, the chosen driver included.
    for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it) environment.insert(it.key(), it.value());
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(home.home());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Both clocks are read just before the launch, so line times include the cost of starting the
    // process, and the steady time marks nearly the same instant.
    m_clock.start();
    m_steadyNanosecondsAtStart =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    m_process.start(program, arguments);
    m_started = m_process.waitForStarted(kesTestDesktopGuardMilliseconds);
}

KesTestDesktopProgram::~KesTestDesktopProgram()
{
    // A program that ended before the test let go of it, in a failing test
    // (a crash, a quit chosen by a stray key, or the test's own quit),
    // explains the waits that found no window.
    m_process.waitForFinished(0);
    if (m_started && m_process.state() == QProcess::NotRunning && ::testing::Test::HasFailure()) {
        readLines();
        // At most the last 40 lines are printed: of 100 lines those from index 60 on, of 25 all of
        // them, because the start is held at 0.
        fprintf(stderr, "The program had ended before the test let go of it (%s, code %d). Its last output:\n%s\n",
                m_process.exitStatus() == QProcess::CrashExit ? "crashed" : "exited", m_process.exitCode(),
                qPrintable(m_lines.mid(std::max<qsizetype>(0, m_lines.size() - 40)).join(QLatin1Char('\n')) + QString::fromUtf8(m_partial)));
    }
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(kesTestDesktopGuardMilliseconds);
}

// Text after the last newline stays in m_partial until the rest arrives: "ready\nload" yields the
// line "ready" and keeps "load". Splitting the bytes before decoding keeps a UTF-8 character that
// spans two reads whole.
void KesTestDesktopProgram::readLines()
{
    m_partial += m_process.readAll();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.left(end)));
        // This is the time the line was read here, not when the program wrote it. The three lists
        // share one index and must grow together.
        m_lineNanoseconds.append(m_clock.nsecsElapsed());
        m_lineAnswered.append(false);
        m_partial.remove(0, end + 1);
    }
}

std::optional<QString> KesTestDesktopProgram::waitForLine(const QString &prefix, int guardMilliseconds)
{
    if (!m_started) return std::nullopt;
    QElapsedTimer guard;
    guard.start();
    for (;;) {
        // Reading comes before the state check below, so the last lines of a program that has just
        // ended can still answer the wait.
        readLines();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            // Lines passed over stay available: after "A 1" and "B 2", a wait for "B" answers "2"
            // and a later wait for "A" still answers "1".
            if (m_lineAnswered[i] || !m_lines[i].startsWith(prefix)) continue;
            m_lineAnswered[i] = true;
            m_lastLineNanoseconds = m_lineNanoseconds[i];
            return m_lines[i].mid(prefix.size()).trimmed();
        }
        const qint64 left = guardMilliseconds - guard.elapsed();
        if (m_process.state() == QProcess::NotRunning || left <= 0) return std::nullopt;
        // Returns as soon as anything is written or the program ends.
        if (!m_process.waitForReadyRead(int(left)) && m_process.state() != QProcess::NotRunning && guard.elapsed() >= guardMilliseconds)
            return std::nullopt;
    }
}

int KesTestDesktopProgram::waitForExit(int guardMilliseconds)
{
    if (!m_started) return -1;
    // The state is tested first because waitForFinished() also returns false for a process that
    // has already ended.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(guardMilliseconds)) return -1;
    // Collects what was written up to the exit, so output() and later calls of waitForLine() can
    // see it.
    readLines();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
