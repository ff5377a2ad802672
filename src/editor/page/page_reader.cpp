/*
 * Reads a page on a thread of its own, decodes it and cuts its long lines there, and hands the
 * result piece by piece to the caller of next(). Slots circulate: run() fills a free one and
 * publishes it, and next() takes it and frees it on the following call. The mutex guards both
 * queues and stopping_, and changed_ wakes whichever side waits. The first status other than Piece
 * ends the thread.
 */
#include "editor/page/page_reader.h"

#include <QIODevice>

namespace korvel {

namespace {

// Small enough that the pieces the reader holds cost little memory, large enough that handing
// them over costs little time.
constexpr qsizetype pieceSize = 256 << 10;

} // namespace

PageReader::PageReader(QIODevice& device, TextEncoding encoding, const LineCut& cut,
                       qsizetype limit)
    : decoder_(encoding)
    , breaker_(cut) {
    for (Slot& slot : slots_)
        free_.push_back(&slot);
    // Started once the slots are queued. The thread uses device by reference, so the device must
    // last until the destructor has joined it.
    thread_ = std::thread([this, &device, limit] { run(device, limit); });
}

PageReader::~PageReader() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Wakes a thread waiting for a slot; it gets null and leaves its loop. A read under way
    // finishes first.
    changed_.notify_all();
    thread_.join();
}

PageReader::Slot* PageReader::freeSlot() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
    if (stopping_)
        return nullptr;
    Slot* slot = free_.front();
    free_.pop_front();
    return slot;
}

void PageReader::publish(Slot* slot) {
    {
        const std::lock_guard lock(mutex_);
        ready_.push_back(slot);
    }
    changed_.notify_all();
}

void PageReader::run(QIODevice& device, qsizetype limit) {
    QByteArray bytes(pieceSize, Qt::Uninitialized);
    QByteArray decoded;
    qsizetype read = 0;
    qsizetype made = 0;
    qsizetype handed = 0;
    bool over = false;
    while (Slot* slot = freeSlot()) {
        // Buffers keep their room from piece to piece.
        slot->text.truncate(0);
        decoded.truncate(0);
        const SoftBreaker::Sink hand = [slot](QByteArrayView shown) {
            slot->text.append(shown);
            return true;
        };
        Status status = Status::Piece;
        if (over) {
            status = Status::End;
        } else if (const qint64 got = device.read(bytes.data(), bytes.size()); got < 0) {
            failure_ = device.errorString();
            status = Status::Failed;
        } else if (got == 0) {
            // Text held back until now still goes out as a Piece. End follows in the next slot,
            // because next() hands over text with Piece only.
            over = true;
            if (!decoder_.finish(decoded))
                status = Status::OtherEncoding;
            else if (breaker_.add(decoded, hand))
                breaker_.finish(hand);
        } else {
            read += got;
            if (!decoder_.add(QByteArrayView(bytes.constData(), got), decoded))
                status = Status::OtherEncoding;
            else
                breaker_.add(decoded, hand);
        }
        made += decoded.size();
        handed += slot->text.size();
        // Counts the text after cutting, not the bytes read; exactly limit bytes still pass.
        if (status == Status::Piece && handed > limit)
            status = Status::TooLarge;
        slot->status = status;
        slot->read = read;
        slot->made = made;
        publish(slot);
        if (status != Status::Piece)
            return;
    }
}

PageReader::Status PageReader::next(Piece& piece) {
    std::unique_lock lock(mutex_);
    if (taken_) {
        // The last slot stays taken, so later calls repeat its status instead of waiting for a
        // thread that has ended.
        if (taken_->status != Status::Piece) {
            piece = {};
            return taken_->status;
        }
        // From here on run() may refill this slot, so views of its text end with this call.
        free_.push_back(taken_);
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return !ready_.empty(); });
    taken_ = ready_.front();
    ready_.pop_front();
    const bool text = taken_->status == Status::Piece;
    piece = {text ? QByteArrayView(taken_->text) : QByteArrayView(), taken_->read, taken_->made};
    return taken_->status;
}

} // namespace korvel
