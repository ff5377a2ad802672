/*
 * Keeps back ends under case-folded service names and carries a client's conversation over the
 * channel one of them opens. openLink needs the names from setLink; without a channel, requests
 * and commands fail at once.
 */
#include "platform/conversation.h"

namespace korvel {

void ConversationServices::add(const QString& service,
                               std::unique_ptr<ConversationBackEnd> backEnd) {
    // Adding a name again, in whatever case, destroys the back end it had.
    backEnds_[service.toCaseFolded()] = std::move(backEnd);
}

ConversationBackEnd* ConversationServices::find(const QString& service) const {
    const auto found = backEnds_.find(service.toCaseFolded());
    return found == backEnds_.end() ? nullptr : found->second.get();
}

void DdeClientConv::setLink(const QString& service, const QString& topic) {
    service_ = service;
    topic_ = topic;
}

bool DdeClientConv::openLink() {
    // Closed before the lookup, so a failed open leaves no channel to the earlier topic.
    closeLink();
    if (ConversationBackEnd* backEnd = services_.find(service_))
        channel_ = backEnd->open(topic_);
    return isOpen();
}

std::optional<QString> DdeClientConv::requestData(const QString& item,
                                                  std::chrono::milliseconds limit) {
    if (!channel_)
        return std::nullopt;
    return channel_->request(item, limit);
}

bool DdeClientConv::executeMacro(const QString& command, std::chrono::milliseconds limit) {
    return channel_ && channel_->execute(command, limit);
}

void DdeClientConv::closeLink() {
    channel_.reset();
}

} // namespace korvel
