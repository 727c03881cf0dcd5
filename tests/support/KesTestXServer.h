#pragma once
// An X server (Xvfb) of the test's own, for tests that run clients on a real
// window system: the clipboard between processes, the X keyboard.

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>

// An X server of the test's own; -displayfd makes it pick a free display and
// say which once it accepts clients, so parallel runs never collide. The
// screen is small unless a test asks for another ("1440x900x24").
class KesTestXServer {
public:
    explicit KesTestXServer(const QString &screen = QStringLiteral("320x240x24"))
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            problem = "Xvfb is not installed (Debian package xvfb)";
            return;
        }
        m_process.setProgram(QStringLiteral("/bin/sh"));
        m_process.setArguments({QStringLiteral("-c"),
                                QStringLiteral("exec \"$0\" -displayfd 3 -nolisten tcp -screen 0 \"$1\" 3>&1 1>/dev/null 2>/dev/null"), xvfb, screen});
        m_process.start();
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        const QString number = QString::fromUtf8(m_process.readLine()).trimmed();
        if (number.isEmpty()) problem = "Xvfb did not start";
        display = QLatin1Char(':') + number;
    }
    ~KesTestXServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // The environment of a client of this server.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("XAUTHORITY"));
        // Under the sanitizers the peers' exit codes must say what they read,
        // not what the X libraries keep for the process.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
        return environment;
    }

    const char *problem = nullptr;
    QString display;

private:
    QProcess m_process;
};
