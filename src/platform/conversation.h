/// @file Conversations with other programs by service and topic, in the
/// manner of DDE: a client names a service and a topic, opens the
/// conversation, requests items or sends commands, and closes it. Each
/// service is served by a back end of its own (a browser's remote-control
/// endpoint, the desktop's menu, or a recorder in tests).
#pragma once

#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace korvel {

/// How long a request or a command may wait for its answer.
constexpr std::chrono::milliseconds conversationLimit{10000};

/// One open conversation on one topic.
class ConversationChannel {
public:
    virtual ~ConversationChannel() = default;
    /// The answer to a request for item; nothing when none came within limit.
    virtual std::optional<QString> request(const QString& item,
                                           std::chrono::milliseconds limit) = 0;
    /// Sends a command; true when the service took it within limit.
    virtual bool execute(const QString& command, std::chrono::milliseconds limit) = 0;
};

/// The program behind one service name.
class ConversationBackEnd {
public:
    virtual ~ConversationBackEnd() = default;
    /// A conversation on topic, or null when the service does not answer now.
    virtual std::unique_ptr<ConversationChannel> open(const QString& topic) = 0;
};

/// The back ends by service name; names compare without regard to case.
class ConversationServices {
public:
    void add(const QString& service, std::unique_ptr<ConversationBackEnd> backEnd);
    /// Null when no back end serves the name.
    ConversationBackEnd* find(const QString& service) const;

private:
    std::map<QString, std::unique_ptr<ConversationBackEnd>> backEnds_;
};

/// The client side that a window owns: setting the service and topic does not
/// connect; the conversation is opened and closed explicitly, and holds at
/// most one conversation at a time.
class DdeClientConv {
public:
    explicit DdeClientConv(const ConversationServices& services) : services_(services) {}

    void setLink(const QString& service, const QString& topic);
    /// Closes any open conversation first; true when the service answered.
    bool openLink();
    bool isOpen() const { return channel_ != nullptr; }
    /// Nothing when no conversation is open or no answer came in time.
    std::optional<QString> requestData(const QString& item,
                                       std::chrono::milliseconds limit = conversationLimit);
    bool executeMacro(const QString& command, std::chrono::milliseconds limit = conversationLimit);
    void closeLink();

private:
    const ConversationServices& services_;
    QString service_;
    QString topic_;
    std::unique_ptr<ConversationChannel> channel_;
};

} // namespace korvel
