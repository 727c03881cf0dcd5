#pragma once
// A client program of a test's own X server (KesTestXServer), run with the
// server's environment, that reports what it did as "key value" lines on its
// standard output: the clipboard peers, the screenshot peers.

#include "KesTestXServer.h"

#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KesTestPeer {
public:
    KesTestPeer(const KesTestXServer &server, const QString &program, const QStringList &arguments)
    {
        m_process.setProcessEnvironment(server.clientEnvironment());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }
    ~KesTestPeer()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    // Reads until the key has been reported or the peer ends (the guard is
    // against hanging, not a timing); answers the key's value.
    QString waitFor(const QString &key)
    {
        while (!m_values.contains(key)) {
            readLines();
            if (m_values.contains(key)) break;
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(60000)) {
                readLines();
                break;
            }
        }
        return m_values.value(key);
    }
    int exitCode()
    {
        m_process.waitForFinished(60000);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            m_values.insert(line.left(space), space < 0 ? QString() : line.mid(space + 1));
        }
    }

    QProcess m_process;
    QHash<QString, QString> m_values;
};
