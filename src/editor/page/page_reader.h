/// @file Reading a page from its file into window form on a thread of its own, a few pieces ahead
/// of the one who takes them, so that reading and decoding hold up nobody.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "editor/page/page_codec.h"
#include "editor/page/soft_breaks.h"

class QIODevice;

namespace korvel {

/// Reads a device, from where it stands, as a page in one encoding, and hands out its text in
/// window form (see PageDecoder) with its long lines in pieces (see SoftBreaker), a piece at a
/// time. The device is read on a thread of the reader's own, until the text is over, reading
/// stops or the reader is destroyed; nobody else may use the device meanwhile. Holds a few
/// pieces at most, however large the page.
class PageReader {
public:
    enum class Status {
        Piece,         ///< a piece of the text
        End,           ///< the text is over
        OtherEncoding, ///< the bytes are not in the encoding
        TooLarge,      ///< the text would pass the limit
        Failed,        ///< the device failed: see failure()
    };
    struct Piece {
        /// Valid until the next call of next().
        QByteArrayView text;
        /// The device's bytes read, and the bytes of window form they made, up to the end of
        /// this piece: long lines in pieces are not counted, and the end of an unfinished line
        /// may be held back for the next piece.
        qsizetype read = 0;
        qsizetype made = 0;
    };

    /// Starts reading. The text handed out may be at most limit bytes long.
    PageReader(QIODevice& device, TextEncoding encoding, const LineCut& cut, qsizetype limit);
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    /// Waits for the next piece of the text. Piece until the text is over, then End; else why
    /// reading stopped, for good.
    Status next(Piece& piece);

    /// Once next() has answered: why the device failed.
    const QString& failure() const { return failure_; }
    /// Once next() has answered End: what the text held.
    const PageDecoder& decoder() const { return decoder_; }
    const SoftBreaker& breaker() const { return breaker_; }

private:
    struct Slot {
        Status status = Status::Piece;
        QByteArray text;
        qsizetype read = 0;
        qsizetype made = 0;
    };

    void run(QIODevice& device, qsizetype limit);
    /// A slot to fill, once one is free; nullptr once the reader is being destroyed.
    Slot* freeSlot();
    void publish(Slot* slot);

    PageDecoder decoder_;
    SoftBreaker breaker_;
    QString failure_;
    std::array<Slot, 4> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Slot*> free_;
    std::deque<Slot*> ready_;
    /// The slot whose text the taker holds.
    Slot* taken_ = nullptr;
    /// Set when the reader is being destroyed.
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace korvel
