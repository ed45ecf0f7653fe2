#pragma once

// A mosquitto of the test's own, on a port it is given.
#include "LoopbackSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>

#include <unistd.h>

#include <cstdint>

struct Broker
{
    // Writes configFile with these listener lines and starts the broker;
    // false when mosquitto is not installed. Waits until port accepts.
    // Larger messages than messageLimit are refused, as a public broker
    // should refuse them.
    bool Start(const QString& configFile, const QString& listeners, std::uint16_t port,
               std::uint32_t messageLimit = 64 * 1024)
    {
        const QString mosquitto = QStandardPaths::findExecutable("mosquitto", {"/usr/sbin", "/usr/bin"});
        if (mosquitto.isEmpty())
            return false;
        QFile config(configFile);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // As root it would drop to its own user, who cannot read the test's files.
        if (::geteuid() == 0)
            config.write("user root\n");
        config.write("per_listener_settings false\nallow_anonymous true\npersistence false\n");
        config.write(QStringLiteral("message_size_limit %1\n").arg(messageLimit).toUtf8());
        config.write(listeners.toUtf8());
        config.close();
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(mosquitto, {"-c", configFile});
        if (!process.waitForStarted(5000))
            return false;
        QTcpSocket probe;
        Spin(
            [&]
            {
                if (probe.state() == QAbstractSocket::ConnectedState)
                    return true;
                if (probe.state() == QAbstractSocket::UnconnectedState)
                    probe.connectToHost(QHostAddress::LocalHost, port);
                return false;
            },
            5000);
        return true;
    }
    ~Broker()
    {
        if (process.state() != QProcess::NotRunning)
        {
            process.terminate();
            process.waitForFinished(5000);
        }
    }

    QProcess process;
};
