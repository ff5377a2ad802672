/// @file Another program started with a pipe of its own each way beside its standard streams.
#pragma once

#include <QProcess>
#include <QStringList>

#include <memory>

#include "platform/byte_pipe.h"

class QSocketNotifier;

namespace korvel {

/// A program that reads what this one sends on its file descriptor 3 and writes to this one on
/// its descriptor 4 (as Chromium does with --remote-debugging-pipe). It is started without a
/// shell, each argument as it is; its standard output and error go nowhere. Owns the program:
/// when this goes, the pipe closes, which tells the program to end, and a program that has not
/// ended within a few seconds is stopped. Whoever takes closed() deletes it later
/// (deleteLater), not from inside the signal.
class PipedProgram final : public BytePipe {
    Q_OBJECT
public:
    PipedProgram();
    ~PipedProgram() override;

    /// Starts program; false when it could not be started.
    bool start(const QString& program, const QStringList& arguments);
    void send(const QByteArray& bytes) override;

private:
    void readSome();
    void writeSome();
    void end();

    QProcess process_;
    int toProgram_ = -1;
    int fromProgram_ = -1;
    QSocketNotifier* readable_ = nullptr;
    QSocketNotifier* writable_ = nullptr;
    QByteArray unsent_;
    bool ended_ = false;
};

/// A started PipedProgram, or null when program could not be started.
std::unique_ptr<BytePipe> startPipedProgram(const QString& program, const QStringList& arguments);

} // namespace korvel
