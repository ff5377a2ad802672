#include "publish/host_lookup.h"

#include <QCoreApplication>
#include <QEvent>

#include <mutex>
#include <thread>

namespace korvel {

/// Between the object and its look-up thread: the thread posts its answer
/// while it holds the mutex and finds the receiver still there, and the object
/// takes the receiver away under the same mutex. Once taken, nothing is posted,
/// however late the name server answers.
struct HostLookup::Shared {
    std::mutex mutex;
    HostLookup* receiver = nullptr;
};

namespace {

QEvent::Type answerType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

bool lookUpAddress(const WinsockEntryPoints& api, const QString& hostName, in_addr& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const bool found =
        api.getaddrinfo(hostName.toUtf8().constData(), nullptr, &hints, &results) == 0 && results;
    if (found)
        address = reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr;
    if (results)
        api.freeaddrinfo(results);
    return found;
}

/// The answer of one look-up; from tells it apart from an earlier one's.
class HostLookup::AnswerEvent : public QEvent {
public:
    AnswerEvent(std::shared_ptr<Shared> from, bool found, in_addr address)
        : QEvent(answerType())
        , from(std::move(from))
        , found(found)
        , address(address) {}

    const std::shared_ptr<Shared> from;
    const bool found;
    const in_addr address;
};

HostLookup::HostLookup(std::shared_ptr<const WinsockLibrary> library, Answer answer)
    : library_(std::move(library))
    , answer_(std::move(answer)) {}

HostLookup::~HostLookup() {
    cancel();
}

void HostLookup::start(const QString& hostName) {
    cancel();
    auto shared = std::make_shared<Shared>();
    shared->receiver = this;
    // The thread keeps what it uses alive itself: the table and the shared
    // part, never this object, which may be gone before the answer comes.
    std::thread([shared, library = library_, name = hostName] {
        in_addr address{};
        const bool found = lookUpAddress(library->api(), name, address);
        const std::lock_guard lock(shared->mutex);
        if (shared->receiver) {
            QCoreApplication::postEvent(shared->receiver, new AnswerEvent(shared, found, address));
        }
    }).detach();
    current_ = std::move(shared);
}

void HostLookup::cancel() {
    if (!current_)
        return;
    {
        const std::lock_guard lock(current_->mutex);
        current_->receiver = nullptr;
    }
    current_.reset();
}

bool HostLookup::event(QEvent* event) {
    if (event->type() != answerType())
        return QObject::event(event);
    const auto* answer = static_cast<const AnswerEvent*>(event);
    // An answer posted just before its look-up was cancelled or replaced.
    if (answer->from != current_)
        return true;
    current_.reset();
    answer_(answer->found, answer->address);
    return true;
}

} // namespace korvel
