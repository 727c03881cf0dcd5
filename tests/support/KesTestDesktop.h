#pragma once
// A desktop of a test's own for running the real application: an X server
// the size of a laptop's screen, a fresh home for every run, and the input a
// designer would give through xdotool. The server has no window manager, so
// windows have no decorations and get the keyboard focus only when a test
// gives it to them.
//
// Nothing here waits a fixed time: a program is waited on for the lines it
// reports, a window for xdotool's `search --sync`, focus for `windowfocus
// --sync`. Every wait carries a guard that ends it when the awaited thing
// never comes (a guard against hanging, not a timing).
//
// Shared by the window tests and the start-up benchmarks, so it uses no test
// framework.

#include "KesTestXServer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <optional>

// How long any one wait may take before it counts as never answered.
inline constexpr int kesTestDesktopGuardMilliseconds = 60000;

class KesTestDesktop {
public:
    KesTestDesktop();

    // Why the desktop cannot run (no Xvfb, no xdotool), else null.
    const char *problem() const { return m_problem; }
    const QString &display() const { return m_server.display; }
    // The environment of a client of this desktop's server.
    QProcessEnvironment clientEnvironment() const { return m_server.clientEnvironment(); }

    // xdotool on this display: its standard output, nullopt when it failed
    // or outlived the guard.
    std::optional<QString> xdotool(const QStringList &arguments, int guardMilliseconds = kesTestDesktopGuardMilliseconds) const;
    // The visible windows that meet every criterion of a search ("--pid",
    // "123", "--name", "^Untitled"), waiting until there is one; empty when
    // none came.
    QStringList searchWindows(const QStringList &criteria, int guardMilliseconds = kesTestDesktopGuardMilliseconds) const;
    // Gives the window the keyboard focus and waits until it has it.
    bool focusWindow(const QString &window) const;
    bool typeText(const QString &text) const;
    // Keys in xdotool's names: "ctrl+shift+s", "Return".
    bool pressKeys(const QString &keys) const;
    // The window's title; empty for a window without one.
    QString windowName(const QString &window) const;
    // The window's position on the screen and size.
    std::optional<QRect> windowGeometry(const QString &window) const;
    // What the window shows, grabbed by the grab program of the window tests
    // into the file and read back; null when the grab failed.
    QImage grabWindow(const QString &grabProgram, const QString &window, const QString &file) const;

private:
    KesTestXServer m_server{QStringLiteral("1440x900x24")};
    const char *m_problem = nullptr;
};

// A fresh home for one or more runs of a program: home, cache,
// configuration, data and runtime folders of its own, removed afterwards.
class KesTestDesktopHome {
public:
    KesTestDesktopHome();
    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    QString home() const { return folder("home"); }
    QString cache() const { return folder("cache"); }
    QString configuration() const { return folder("config"); }
    QString data() const { return folder("data"); }
    QString runtime() const { return folder("runtime"); }
    // Whether the next launch in this home shows the welcome window, written
    // into the application's own preferences file.
    bool writeShowsWelcome(bool shows) const;

private:
    QString folder(const char *name) const;
    QTemporaryDir m_root;
};

// Which Vulkan driver the loader of a program finds: lavapipe (the CPU
// device) or none at all.
enum class KesTestVulkanDriver { CPU, None };

// A program running on the desktop with a home of its own. Its standard
// output and error are read as one stream of lines.
class KesTestDesktopProgram {
public:
    KesTestDesktopProgram(const KesTestDesktop &desktop, const KesTestDesktopHome &home, const QString &program,
                          const QStringList &arguments, KesTestVulkanDriver driver = KesTestVulkanDriver::CPU,
                          const QHash<QString, QString> &extraEnvironment = {});
    ~KesTestDesktopProgram();
    KesTestDesktopProgram(const KesTestDesktopProgram &) = delete;
    KesTestDesktopProgram &operator=(const KesTestDesktopProgram &) = delete;

    // What the program is run with: the desktop's display on xcb, the home's
    // folders, no platform theme and no desktop (so Qt's own dialogs show),
    // no session bus, the chosen Vulkan driver.
    static QProcessEnvironment environment(const KesTestDesktop &desktop, const KesTestDesktopHome &home, KesTestVulkanDriver driver);

    bool started() const { return m_started; }
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Reads until a line beginning with the prefix arrives (one no earlier
    // wait answered) and answers the rest of that line, trimmed; nullopt
    // when the program ended or the guard ran out first.
    std::optional<QString> waitForLine(const QString &prefix, int guardMilliseconds = kesTestDesktopGuardMilliseconds);
    // Nanoseconds from the start to the arrival of the line the last
    // successful wait answered.
    qint64 nanosecondsToLastLine() const { return m_lastLineNanoseconds; }
    // The launch on the system's monotonic clock (std::chrono::steady_clock),
    // for times the program itself reads from that clock.
    qint64 steadyNanosecondsAtStart() const { return m_steadyNanosecondsAtStart; }
    // Waits for the program to end: its exit code, -1 after a crash or when
    // it still runs at the guard.
    int waitForExit(int guardMilliseconds = kesTestDesktopGuardMilliseconds);
    // Everything the program wrote so far, for failure messages.
    QString output() const { return m_lines.join(QLatin1Char('\n')) + QString::fromUtf8(m_partial); }

private:
    void readLines();

    QProcess m_process;
    QElapsedTimer m_clock;
    bool m_started = false;
    QStringList m_lines;
    QList<qint64> m_lineNanoseconds;
    QList<bool> m_lineAnswered;
    QByteArray m_partial;
    qint64 m_lastLineNanoseconds = 0;
    qint64 m_steadyNanosecondsAtStart = 0;
};
