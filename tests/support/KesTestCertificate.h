#pragma once
// A self-signed certificate and its private key for the loopback TLS server
// of the network tests. Made afresh by each test process (a P-256 key, valid
// for a day around now, naming 127.0.0.1 and localhost), so no key is stored
// anywhere and nothing of it reaches the application.

#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>

struct KesTestCertificate {
    QSslCertificate certificate;
    QSslKey key;

    // Fails the calling test (and answers null members) when it cannot be made.
    static KesTestCertificate make();
    // A server configuration presenting this certificate.
    QSslConfiguration serverConfiguration() const;
};

// Adds the certificate to the process's default TLS configuration, so every
// client made afterwards trusts it as it would a system authority; the
// previous default comes back when the object ends.
class KesTrustedTestCertificate {
public:
    explicit KesTrustedTestCertificate(const QSslCertificate &certificate);
    ~KesTrustedTestCertificate();
    KesTrustedTestCertificate(const KesTrustedTestCertificate &) = delete;
    KesTrustedTestCertificate &operator=(const KesTrustedTestCertificate &) = delete;

private:
    QSslConfiguration m_previous;
};
