/// @file The user of an assembly run, asked through the program's message boxes.
#pragma once

#include "projects/file_assembly.h"

namespace korvel {

class Asker;

/// Tells and asks through asker with the designed kinds of message boxes. The arrow cursor
/// stands over each box, also while the run shows the hourglass.
class AssemblyAsker final : public AssemblyUser {
public:
    explicit AssemblyAsker(Asker& asker) : asker_(asker) {}

    void error(const QString& text) override;
    void warn(const QString& text) override;
    void inform(const QString& text) override;
    bool ask(const QString& text, QuestionLook look) override;

private:
    Asker& asker_;
};

} // namespace korvel
