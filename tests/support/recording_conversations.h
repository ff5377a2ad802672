/// @file Conversation back ends that record every step and answer as a test says.
#pragma once

#include <QStringList>

#include <memory>

#include "platform/conversation.h"

namespace korvel::test {

/// One log for every conversation of the services it serves. Steps are
/// logged as "open S|T", "refused S|T", "request S|T ITEM",
/// "execute S|T COMMAND" and "close S|T" (S the service, T the topic).
/// Nothing opens until the test lets a service and topic answer.
class ConversationRecorder {
public:
    ConversationRecorder();

    /// Serves service in services with a back end of this recorder.
    void serve(ConversationServices& services, const QString& service);
    /// From now on conversations on service and topic open, and each request
    /// there gets reply.
    void answer(const QString& service, const QString& topic, const QString& reply = u"1"_qs);

    QStringList log() const;
    void clearLog();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace korvel::test
