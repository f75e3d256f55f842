// Escaping of typed text and the computer's address form, without a database.
#include "app/modQuorinDBConsts.h"

#include <QFile>
#include <QNetworkInterface>
#include <gtest/gtest.h>

#include <map>
#include <set>

#ifdef Q_OS_LINUX
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace {

TEST(EscapeSqlText, QuotesThenBackslashesAndCutAtNul) {
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("plain 한글"), QStringLiteral("plain 한글")},
        {QStringLiteral("it's"), QStringLiteral("it''s")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("\\'"), QStringLiteral("\\\\''")},  // the quote doubled, then the backslash
        {QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("' OR 1=1"), QStringLiteral("ab")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::EscapeSqlText(c.in), c.out) << c.in.toStdString();
}

TEST(GetMyMacAddress, SeparatorsRemovedCaseKept) {
    const struct {
        std::optional<QString> raw;
        QString out;
    } cases[] = {
        {QStringLiteral("00-1A-2B-3C-4D-5E"), QStringLiteral("001A2B3C4D5E")},
        {QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("001A2B3C4D5E")},
        {QStringLiteral("00:1a:2b:3c:4d:5e"), QStringLiteral("001a2b3c4d5e")},
        {std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        app::SetMacAddressSource([&] { return c.raw; });
        EXPECT_EQ(app::GetMyMacAddress(), c.out);
    }
    app::SetMacAddressSource({});
}

// The address the computer check should take, read without Qt where the system allows: the
// first adapter in the system's order (by index) that is not loopback and has an IP address and
// a hardware address other than zeros; empty when there is none.
QString expectedMacAddress() {
#ifdef Q_OS_LINUX
    // The hardware addresses come with the AF_PACKET entries, the IP addresses with the others.
    std::map<unsigned, QString> macByIndex;
    std::set<QByteArray> withIp;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return QStringLiteral("getifaddrs failed");
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) {
            withIp.insert(a->ifa_name);
        } else if (a->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            QString mac;
            for (int i = 0; i < link->sll_halen; ++i)
                mac += QStringLiteral("%1").arg(link->sll_addr[i], 2, 16, QLatin1Char('0')).toUpper();
            if (!mac.isEmpty() && mac.count(u'0') != mac.size())
                macByIndex[unsigned(link->sll_ifindex)] = mac;
        }
    }
    for (auto it = macByIndex.begin(); it != macByIndex.end();) {
        char name[IF_NAMESIZE] = {};
        it = if_indextoname(it->first, name) && withIp.count(name) ? std::next(it) : macByIndex.erase(it);
    }
    freeifaddrs(list);
    return macByIndex.empty() ? QString() : macByIndex.begin()->second;
#else
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const QString mac = nic.hardwareAddress().toUpper().remove(u':').remove(u'-');
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack) || nic.addressEntries().isEmpty() ||
            mac.count(u'0') == mac.size())
            continue;
        return mac;
    }
    return QString();
#endif
}

// Run with and without an adapter (a network namespace with only loopback gives none).
TEST(GetMyMacAddress, TheFirstRealAdapterOrNothing) {
    const QString mac = app::GetMyMacAddress();
    EXPECT_EQ(mac.toUpper().toStdString(), expectedMacAddress().toStdString());
    if (!mac.isEmpty()) {
        EXPECT_EQ(mac.size(), 12);
        bool ok = false;
        mac.toULongLong(&ok, 16);
        EXPECT_TRUE(ok) << mac.toStdString();
    }
}

}  // namespace
