/// @file An Asker for benchmarks: it never waits for a user.
#pragma once

#include <cstdio>

#include "common/ask/asker.h"

namespace korvel::bench {

/// Confirms every question and cancels every dialog; messages go to stderr.
class QuietAsker final : public Asker {
public:
    Answer message(MessageKind, const QString& text, Buttons buttons) override {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    std::optional<QString> openFileName(const FileRequest&) override { return {}; }
    std::optional<QString> saveFileName(const FileRequest&) override { return {}; }
    std::optional<QFont> font(const QFont&) override { return {}; }
    std::optional<QColor> colour(const QColor&) override { return {}; }
    bool showForm(QDialog&) override { return false; }
};

} // namespace korvel::bench
