/// @file An Asker that answers from a script and records every question.
#pragma once

#include <QDialog>
#include <QList>

#include <deque>
#include <functional>
#include <variant>

#include "common/ask/asker.h"

namespace korvel::test {

/// One question the program asked.
struct Question {
    enum class Kind { Message, OpenFile, SaveFile, Font, Colour, Form };
    Kind kind;
    QString text; ///< message text, file name offered, or the form's object name
    MessageKind messageKind = MessageKind::Information;
    Buttons buttons = Buttons::Ok;
    FileRequest file;
};

/// Queued answers are used in order, whatever was asked; a question with no
/// answer left is recorded and gets the cautious reply (Cancel, No, Ok or none).
class ScriptedAsker final : public Asker {
public:
    using FormFiller = std::function<bool(QDialog&)>;

    void answer(Answer a);
    void answerFile(std::optional<QString> path);
    void answerFont(std::optional<QFont> font);
    void answerColour(std::optional<QColor> colour);
    /// The filler fills the form's controls (found by object name) and returns
    /// whether OK is pressed; pressing it is done here.
    void fillForm(FormFiller filler);

    const QList<Question>& questions() const { return questions_; }
    QStringList messages() const;
    /// Number of questions that came with no queued answer of their kind.
    int unanswered() const { return unanswered_; }
    bool allAnswersUsed() const { return answers_.empty(); }

    Answer message(MessageKind kind, const QString& text, Buttons buttons) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    std::optional<QString> saveFileName(const FileRequest& request) override;
    std::optional<QFont> font(const QFont& initial) override;
    std::optional<QColor> colour(const QColor& initial) override;
    bool showForm(QDialog& form) override;

private:
    using Reply = std::variant<Answer, std::optional<QString>, std::optional<QFont>,
                               std::optional<QColor>, FormFiller>;
    template <typename T> std::optional<T> next();

    std::deque<Reply> answers_;
    QList<Question> questions_;
    int unanswered_ = 0;
};

} // namespace korvel::test
