/*
 * Turns the notices and questions of an assembly run into message boxes, all through one helper
 * that sets the cursor and returns the user's answer.
 */
#include "projects/assembly_asker.h"

#include "common/ask/asker.h"
#include "common/forms/override_cursor.h"

namespace korvel {

namespace {

// The cursor override must be a named object: it lasts until message returns, while a temporary
// would end before the box opens.
Answer show(Asker& asker, MessageKind kind, const QString& text, Buttons buttons) {
    const OverrideCursor arrow(Qt::ArrowCursor);
    return asker.message(kind, text, buttons);
}

} // namespace

void AssemblyAsker::error(const QString& text) {
    show(asker_, MessageKind::Error, text, Buttons::Ok);
}

void AssemblyAsker::warn(const QString& text) {
    show(asker_, MessageKind::Warning, text, Buttons::Ok);
}

void AssemblyAsker::inform(const QString& text) {
    show(asker_, MessageKind::Information, text, Buttons::Ok);
}

bool AssemblyAsker::ask(const QString& text, QuestionLook look) {
    const MessageKind kind =
        look == QuestionLook::Error ? MessageKind::Error : MessageKind::Confirmation;
    return show(asker_, kind, text, Buttons::YesNo) == Answer::Yes;
}

} // namespace korvel
