/// @file A scripted FTP server on 127.0.0.1 for replies real servers do not send on demand.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <thread>

/// Serves one control connection on its own thread, step by step from a
/// script. A step is either text to send as it is, or one of:
///   "?"            read one command line and record it
///   "!bytes TEXT"  send TEXT one byte per write
///   "!big N"       send N bytes of 'x' without a line end
///   "!connect"     connect to the address of the last PORT command
///   "!rogue"       connect from 127.0.0.2 to that address and record what it gets
///   "!read N"      read N bytes from the data connection
///   "!drain"       read the data connection to its end, then close it
///   "!close"       close the control connection
/// After the last step it waits for the client to close. Every wait is
/// bounded; a step that times out is recorded in failure() and ends the script.
class ScriptedFtpServer {
public:
    explicit ScriptedFtpServer(QList<QByteArray> script);
    ~ScriptedFtpServer();
    ScriptedFtpServer(const ScriptedFtpServer&) = delete;
    ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

    quint16 port() const { return port_; }
    bool finished() const { return finished_; }
    QStringList commands() const;
    QByteArray stored() const;
    QString failure() const;
    /// Bytes the rogue data peer received before its connection ended, or -1
    /// while it was not closed.
    int rogueReceived() const { return rogueReceived_; }

private:
    void run();
    bool step(const QByteArray& action);
    bool sendAll(int fd, const QByteArray& bytes);
    bool readLine(QByteArray& line);
    bool readData(qint64 count);
    bool waitReadable(int fd);
    int connectToPort(const char* fromAddress);
    void fail(const QString& why);
    void closeFd(int& fd);

    QList<QByteArray> script_;
    int listener_ = -1;
    int control_ = -1;
    int data_ = -1;
    quint16 port_ = 0;
    QByteArray pending_;
    QByteArray portArgument_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> rogueReceived_{-1};
    mutable QMutex mutex_;
    QStringList commands_;
    QByteArray stored_;
    QString failure_;
    std::thread thread_;
};
