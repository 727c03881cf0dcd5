/*
 * Builds a short-lived, self-signed certificate and its private key in memory with OpenSSL, then
 * hands both to Qt as PEM text. A test server takes them through serverConfiguration(), while
 * KesTrustedTestCertificate adds the certificate to Qt's default TLS configuration for as long as
 * it lives. Clients must take their configuration from that default during this time to accept the
 * server.
 */
#include "KesTestCertificate.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

// Turns an OpenSSL free function into a stateless deleter, so early returns release what was made.
template<auto Free>
struct Deleter {
    template<typename T>
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

// The BIO owns the memory behind data; QByteArray copies it, so the result outlives the BIO.
QByteArray contents(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, length);
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the local extension is still freed here.
bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

} // namespace

KesTestCertificate KesTestCertificate::make()
{
    Key key(EVP_EC_gen("P-256"));
    Certificate certificate(X509_new());
    if (!key || !certificate) {
        ADD_FAILURE() << "no key or certificate could be made";
        return KesTestCertificate();
    }
    X509 *c = certificate.get();
    X509_set_version(c, 2); // version 3: extensions
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    // Valid from one hour ago until 24 hours ahead; the hour back tolerates clocks that differ
    // slightly.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
    X509_set_pubkey(c, key.get());
    X509_NAME *name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // The name points into the certificate, so its entry must be added before it is copied as the
    // issuer.
    X509_set_issuer_name(c, name);
    const bool extended = addExtension(c, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                          addExtension(c, NID_basic_constraints, "critical,CA:TRUE") &&
                          addExtension(c, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
                          addExtension(c, NID_ext_key_usage, "serverAuth");
    // X509_sign returns the signature's size, so zero means failure.
    if (!extended || X509_sign(c, key.get(), EVP_sha256()) <= 0) {
        ADD_FAILURE() << "the certificate could not be signed";
        return KesTestCertificate();
    }
    Bio certificateText(BIO_new(BIO_s_mem()));
    Bio keyText(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted and QSslKey needs no passphrase.
    if (!PEM_write_bio_X509(certificateText.get(), c) ||
        !PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)) {
        ADD_FAILURE() << "the certificate could not be written";
        return KesTestCertificate();
    }
    KesTestCertificate made{QSslCertificate(contents(certificateText.get()), QSsl::Pem),
                            QSslKey(contents(keyText.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey)};
    EXPECT_FALSE(made.certificate.isNull());
    EXPECT_FALSE(made.key.isNull());
    return made;
}

QSslConfiguration KesTestCertificate::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients present no certificate
    return configuration;
}

KesTrustedTestCertificate::KesTrustedTestCertificate(const QSslCertificate &certificate)
    : m_previous(QSslConfiguration::defaultConfiguration())
{
    // Extends a copy, leaving m_previous unchanged for the destructor to restore.
    QSslConfiguration trusting = m_previous;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

// Puts back the whole earlier configuration, so overlapping instances must end in reverse order,
// and other changes made to the default meanwhile are lost.
KesTrustedTestCertificate::~KesTrustedTestCertificate() { QSslConfiguration::setDefaultConfiguration(m_previous); }
