#include "platform/discovery/KesServiceAddressRule.h"

#include <gtest/gtest.h>

namespace {

QNetworkAddressEntry addressRuleEntry(const char *ip, int prefix)
{
    QNetworkAddressEntry entry;
    entry.setIp(QHostAddress(QString::fromLatin1(ip)));
    entry.setPrefixLength(prefix);
    return entry;
}

TEST(KesServiceAddressRuleTest, OnlyAddressesOfTheAnnouncingNetworkAreListed)
{
    const QList<QNetworkAddressEntry> lan = {addressRuleEntry("192.168.1.20", 24), addressRuleEntry("fd00::20", 64)};
    struct Case {
        const char *address;
        bool listed;
    };
    const Case cases[] = {
        {"fe80::1c2:3ff:fe44:5566", true},  // link-local
        {"169.254.10.20", true},            // IPv4 link-local
        {"192.168.1.7", true},              // inside the interface's own subnet
        {"fd00::7", true},                  // inside its IPv6 prefix
        {"8.8.8.8", false},                 // outside
        {"192.168.2.7", false},             // a neighbouring subnet
        {"127.0.0.1", false},               // loopback, announced on that interface
        {"::1", false},
        {"224.0.0.251", false},             // multicast
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(KesServiceAddressRule::isListable(QHostAddress(QString::fromLatin1(c.address)), lan), c.listed);
    }
    // An interface without addresses takes only link-local ones.
    EXPECT_FALSE(KesServiceAddressRule::isListable(QHostAddress(QStringLiteral("192.168.1.7")), {}));
    EXPECT_TRUE(KesServiceAddressRule::isListable(QHostAddress(QStringLiteral("fe80::1")), {}));
}

} // namespace
