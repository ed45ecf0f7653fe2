// Players of one community spread over two brokers: the second bridges the
// game's topics to the first, as a service for many players would.
#include "InviteCode.h"
#include "LoopbackSupport.h"
#include "TestBroker.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(BrokerBridge, AHostOnOneBrokerAndAJoinerOnTheOtherFinishAMatch)
{
    EnsureApplication();
    QTemporaryDir dir;
    const auto file = [&dir](const char* name)
    {
        return dir.filePath(QString::fromUtf8(name));
    };
    const std::uint16_t first = FreePort();
    Broker hub;
    if (!hub.Start(file("hub.conf"), QStringLiteral("listener %1 127.0.0.1\n").arg(first), first))
        GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
    // Only the game's topics cross, both ways; the bridge retries at once
    // should the hub not be up yet.
    const std::uint16_t second = FreePort();
    Broker edge;
    ASSERT_TRUE(edge.Start(file("edge.conf"),
                           QStringLiteral("listener %1 127.0.0.1\n"
                                          "connection hub\naddress 127.0.0.1:%2\ntopic jaxo/# both 0\n"
                                          "cleansession true\nrestart_timeout 1\n")
                               .arg(second)
                               .arg(first),
                           second));

    const QString code = QString::fromStdString(InviteCode::Random().Text());
    const QStringList fast = {"--interval", "5", "--time-limit", "120"};
    Player host(QStringList{"--host", "--broker", "127.0.0.1:" + QString::number(first), "--code", code,
                            "--replay", file("host.jrep")}
                << fast);
    Player join(QStringList{"--join", code, "--broker", "127.0.0.1:" + QString::number(second), "--replay",
                            file("join.jrep"), "--seed", "2"}
                << fast);
    ExpectSameVerifiedReplays(host, file("host.jrep"), join, file("join.jrep"));
    EXPECT_TRUE(join.Output().contains("joined")) << join.Output().toStdString();
}

} // namespace
