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
///   "!lines N TEXT" send TEXT N times as fast as the client reads, stopping
///                  quietly when the client closes
///   "!drip N MS TEXT" send TEXT N times, MS milliseconds apart, stopping
///                  quietly when the client closes
///   "!connect"     connect to the address of the last PORT command
///   "!pasv H"      listen for a data connection on 127.0.0.1 and answer
///                  "227 Entering Passive Mode (H,p1,p2)" (H: four numbers)
///   "!epsv"        the same, answering "229 Entering Extended Passive Mode (|||port|)"
///   "!epsv PORT"   answer the same with PORT, where it does not listen
///   "!accept"      take the data connection the client made to that port
///   "!extra FROM"  make one more connection to that address, from the address
///                  FROM (127.0.0.1 or 127.0.0.2), and keep it aside
///   "!extra-ended" wait until the client has closed every connection kept
///                  aside, counting what it sent on them
///   "!wait"        wait until the test calls release()
///   "!read N"      read N bytes from the data connection
///   "!drain"       read the data connection to its end, then close it
///   "!close"       close the control connection
/// After the last step it waits for the client to close. Every wait is
/// bounded; a step that times out is recorded in failure() and ends the script.
/// Its sockets are closed on exec, so a child process of the test holds none.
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
    /// Bytes the client sent on the connections kept aside by "!extra".
    qint64 extraReceived() const { return extraReceived_; }
    /// Lets a "!wait" step go on.
    void release() { released_ = true; }

private:
    void run();
    bool step(const QByteArray& action);
    bool sendAll(int fd, const QByteArray& bytes);
    bool readLine(QByteArray& line);
    bool readData(qint64 count);
    bool sendLines(const QByteArray& argument);
    bool drip(const QByteArray& argument);
    bool extrasEnded();
    bool waitReadable(int fd);
    int connectToPort(const char* fromAddress);
    /// Listens on a free port of 127.0.0.1 for the data connection; the port.
    quint16 listenForData();
    void fail(const QString& why);
    void closeFd(int& fd);

    QList<QByteArray> script_;
    int listener_ = -1;
    int control_ = -1;
    int data_ = -1;
    int dataListener_ = -1;
    quint16 port_ = 0;
    QByteArray pending_;
    QByteArray portArgument_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<qint64> extraReceived_{0};
    std::atomic<bool> released_{false};
    QList<int> extras_;
    mutable QMutex mutex_;
    QStringList commands_;
    QByteArray stored_;
    QString failure_;
    std::thread thread_;
};
