/*
 * Pins down three helpers of the URL session that need no network: the mapping from Qt's network
 * errors to URL error codes, the test for loopback hosts, and the header fields of a request. The
 * mapping takes three flags besides the error, and the cases show how each one changes the answer
 * for the same Qt error.
 */
#include "platform/net/KesURLSession.h"

#include <QtNetwork/QNetworkReply>
#include <gtest/gtest.h>

namespace {

TEST(KesURLErrorTest, QtErrorsMapToURLErrorCodes)
{
    const std::vector<std::pair<QNetworkReply::NetworkError, long>> table = {
        {QNetworkReply::NoError, 0},
        {QNetworkReply::RemoteHostClosedError, -1005},
        {QNetworkReply::OperationCanceledError, -1001}, // the transfer time-out
        {QNetworkReply::TimeoutError, -1001},
        {QNetworkReply::UnknownNetworkError, -1009},
        {QNetworkReply::TemporaryNetworkFailureError, -1009},
        {QNetworkReply::HostNotFoundError, -1003},
        {QNetworkReply::ConnectionRefusedError, -1004},
        {QNetworkReply::SslHandshakeFailedError, -1200},
    };
    // With all three flags false the code depends on the Qt error alone. The error is printed on
    // failure because the loop would otherwise not show which row broke.
    for (const auto &[qtError, code] : table) EXPECT_EQ(KesURLErrorCodeForNetworkError(qtError, false, false, false), code) << qtError;
    // Qt's errors that restate the status of a whole answer leave it to the status...
    for (const auto qtError : {QNetworkReply::ContentNotFoundError, QNetworkReply::ContentAccessDenied, QNetworkReply::UnknownContentError,
                               QNetworkReply::InternalServerError, QNetworkReply::ServiceUnavailableError, QNetworkReply::UnknownServerError,
                               QNetworkReply::ProtocolInvalidOperationError /* 400 */, QNetworkReply::ProxyAuthenticationRequiredError /* 407 */})
        EXPECT_EQ(KesURLErrorCodeForNetworkError(qtError, true, false, false), 0) << qtError;
    // ...but a transport failure wins over the status an earlier answer (a redirect) had.
    const std::vector<std::pair<QNetworkReply::NetworkError, long>> afterAStatus = {
        {QNetworkReply::InsecureRedirectError, -1011}, // https to http
        {QNetworkReply::TooManyRedirectsError, -1011},
        {QNetworkReply::ConnectionRefusedError, -1004},
        {QNetworkReply::RemoteHostClosedError, -1005},
        {QNetworkReply::OperationCanceledError, -1001},
        {QNetworkReply::ProtocolFailure, -1011},
    };
    // Only the first flag differs from the first table, and the rows found in both keep their
    // code: a refused connection is -1004 either way.
    for (const auto &[qtError, code] : afterAStatus) EXPECT_EQ(KesURLErrorCodeForNetworkError(qtError, true, false, false), code) << qtError;
    // The third flag narrows a failed handshake from -1200 to -1202.
    EXPECT_EQ(KesURLErrorCodeForNetworkError(QNetworkReply::SslHandshakeFailedError, false, false, true), -1202);
    // The second flag tells a cancelled request from a time-out, which Qt reports with the same
    // error: -999 here, -1001 without it.
    EXPECT_EQ(KesURLErrorCodeForNetworkError(QNetworkReply::OperationCanceledError, false, true, false), -999);
}

TEST(KesURLErrorTest, LoopbackHosts)
{
    EXPECT_TRUE(KesURLHostIsLoopback(QUrl("http://127.0.0.1:8080/")));
    EXPECT_TRUE(KesURLHostIsLoopback(QUrl("http://[::1]/")));
    EXPECT_TRUE(KesURLHostIsLoopback(QUrl("http://localhost/")));
    EXPECT_FALSE(KesURLHostIsLoopback(QUrl("http://analytics.example.com/")));
    EXPECT_FALSE(KesURLHostIsLoopback(QUrl("http://10.0.0.1/")));
}

// Setting a field again under another spelling replaces its value, so one header remains, and a
// third spelling still finds it.
TEST(KesURLErrorTest, HeadersAreCaseInsensitive)
{
    KesURLRequest request;
    request.setValueForHTTPHeaderField("text/plain", "Content-Type");
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "content-type");
    EXPECT_EQ(request.headers.size(), 1);
    EXPECT_EQ(request.valueForHTTPHeaderField("CONTENT-TYPE"), "application/x-www-form-urlencoded");
}

} // namespace
