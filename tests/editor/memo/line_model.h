/// @file A page as lines that each end in their own break, for checking
/// what a document window saves against what its edits should give.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "editor/page/page_codec.h"

namespace korvel::test {

/// The lines of a page with their breaks; the last line has none. Positions
/// are memo positions: a break counts as two characters. A break that an
/// edit brings in, in any style, is the page's usual one, and a line split
/// by an edit keeps its break on its last part.
class LineModel {
public:
    struct Line {
        QString text;
        std::optional<LineBreak> lineBreak;
    };

    /// A page of lines; every line but the last has a break.
    explicit LineModel(std::vector<Line> lines) : lines_(std::move(lines)) {
        LineBreakLog log;
        for (const Line& line : lines_)
            if (line.lineBreak)
                log.add(*line.lineBreak);
        usual_ = log.usual();
    }

    qsizetype length() const {
        qsizetype length = 0;
        for (const Line& line : lines_)
            length += line.text.size() + (line.lineBreak ? 2 : 0);
        return length;
    }

    const std::vector<Line>& lines() const { return lines_; }

    qsizetype position(qsizetype line, qsizetype column) const {
        qsizetype at = 0;
        for (qsizetype i = 0; i < line; ++i)
            at += lines_[i].text.size() + 2;
        return at + column;
    }

    /// The text as a memo gives it, every break as CR LF.
    QString text(qsizetype from, qsizetype to) const {
        QString all;
        for (const Line& line : lines_)
            all += line.text + (line.lineBreak ? u"\r\n"_qs : QString());
        return all.sliced(from, to - from);
    }

    void replace(qsizetype from, qsizetype to, const QString& text) {
        const auto [firstLine, firstColumn] = place(from);
        const auto [lastLine, lastColumn] = place(to);
        const QString head = lines_[firstLine].text.left(firstColumn);
        const QString tail = lines_[lastLine].text.mid(lastColumn);
        const std::optional<LineBreak> lastBreak = lines_[lastLine].lineBreak;
        static const QRegularExpression anyBreak(QStringLiteral("\r\n|\r|\n"));
        const QStringList parts = text.split(anyBreak);
        std::vector<Line> made;
        for (qsizetype i = 0; i < parts.size(); ++i)
            made.push_back({parts[i], usual_});
        made.front().text.prepend(head);
        made.back().text.append(tail);
        made.back().lineBreak = lastBreak;
        lines_.erase(lines_.begin() + firstLine, lines_.begin() + lastLine + 1);
        lines_.insert(lines_.begin() + firstLine, made.begin(), made.end());
    }

    /// The page as a file in UTF-8, each line with its own break.
    QByteArray bytes() const {
        QByteArray bytes;
        for (const Line& line : lines_) {
            bytes += line.text.toUtf8();
            if (line.lineBreak)
                bytes += lineBreakBytes(*line.lineBreak);
        }
        return bytes;
    }

private:
    struct Place {
        qsizetype line;
        qsizetype column;
    };

    Place place(qsizetype position) const {
        qsizetype line = 0;
        while (line + 1 < qsizetype(lines_.size()) && position > lines_[line].text.size() + 1) {
            position -= lines_[line].text.size() + 2;
            ++line;
        }
        return {line, std::min(position, lines_[line].text.size())};
    }

    std::vector<Line> lines_;
    LineBreak usual_;
};

} // namespace korvel::test
