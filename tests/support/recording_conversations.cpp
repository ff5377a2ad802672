/*
 * Stands in for conversation partners, keeping a log and a reply table in one shared State. The
 * recorder registers a back end per service; the back end opens a channel only for a link in the
 * table, and the channel logs what is asked of it until it is destroyed. Each of them holds the
 * State by shared pointer, so a channel that outlives the recorder can still log its close.
 */
#include "support/recording_conversations.h"

#include <QHash>

namespace korvel::test {

struct ConversationRecorder::State {
    QStringList log;
    QHash<QString, QString> replies; ///< "S|T" to the reply
};

namespace {

class RecordingChannel final : public ConversationChannel {
public:
    RecordingChannel(std::shared_ptr<ConversationRecorder::State> state, QString link)
        : state_(std::move(state))
        , link_(std::move(link)) {
        // The parameter has been moved from, so the name is read from link_.
        state_->log << u"open "_qs + link_;
    }
    ~RecordingChannel() override { state_->log << u"close "_qs + link_; }

    std::optional<QString> request(const QString& item, std::chrono::milliseconds) override {
        state_->log << u"request "_qs + link_ + u' ' + item;
        // Looked up at each request, so a reply changed by answer() also reaches channels already
        // open.
        return state_->replies.value(link_);
    }
    bool execute(const QString& command, std::chrono::milliseconds) override {
        state_->log << u"execute "_qs + link_ + u' ' + command;
        return true;
    }

private:
    std::shared_ptr<ConversationRecorder::State> state_;
    QString link_;
};

class RecordingBackEnd final : public ConversationBackEnd {
public:
    RecordingBackEnd(std::shared_ptr<ConversationRecorder::State> state, QString service)
        : state_(std::move(state))
        , service_(std::move(service)) {}

    std::unique_ptr<ConversationChannel> open(const QString& topic) override {
        const QString link = service_ + u'|' + topic;
        // The key's presence decides, not its value, so a link with an empty reply still opens.
        if (!state_->replies.contains(link)) {
            state_->log << u"refused "_qs + link;
            return nullptr;
        }
        return std::make_unique<RecordingChannel>(state_, link);
    }

private:
    std::shared_ptr<ConversationRecorder::State> state_;
    QString service_;
};

} // namespace

ConversationRecorder::ConversationRecorder() : state_(std::make_shared<State>()) {}

void ConversationRecorder::serve(ConversationServices& services, const QString& service) {
    services.add(service, std::make_unique<RecordingBackEnd>(state_, service));
}

void ConversationRecorder::answer(const QString& service, const QString& topic,
                                  const QString& reply) {
    state_->replies.insert(service + u'|' + topic, reply);
}

QStringList ConversationRecorder::log() const {
    return state_->log;
}

void ConversationRecorder::clearLog() {
    // The replies stay, so links that could be opened before still can.
    state_->log.clear();
}

} // namespace korvel::test
