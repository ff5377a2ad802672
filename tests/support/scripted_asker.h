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

/// A test queues one answer for each question it expects, in the order the
/// program asks them. A question whose kind (or text, where the test gave one)
/// differs from the next queued answer fails the running test and gets the
/// cautious reply (Cancel, No, Ok, Show problems or none); answers still queued when the
/// asker goes fail the test too, as the questions they stood for never came.
class ScriptedAsker final : public Asker {
public:
    using FormFiller = std::function<bool(QDialog&)>;

    ScriptedAsker() = default;
    ScriptedAsker(const ScriptedAsker&) = delete;
    ScriptedAsker& operator=(const ScriptedAsker&) = delete;
    ~ScriptedAsker() override;

    /// Expects a message, whatever its text.
    void answer(Answer a);
    /// Expects the message text exactly.
    void expect(const QString& text, Answer a = Answer::Ok);
    void answerFile(std::optional<QString> path);
    void answerFont(std::optional<QFont> font);
    void answerColour(std::optional<QColor> colour);
    /// The filler fills the form's controls (found by object name) and returns
    /// whether OK is pressed; pressing it is done here.
    void fillForm(FormFiller filler);

    const QList<Question>& questions() const { return questions_; }
    QStringList messages() const;
    bool allAnswersUsed() const { return answers_.empty(); }

    Answer message(MessageKind kind, const QString& text, Buttons buttons) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    std::optional<QString> saveFileName(const FileRequest& request) override;
    std::optional<QFont> font(const QFont& initial) override;
    std::optional<QColor> colour(const QColor& initial) override;
    bool showForm(QDialog& form) override;

private:
    struct MessageReply {
        Answer answer;
        QString text; ///< empty for any text
    };
    using Reply = std::variant<MessageReply, std::optional<QString>, std::optional<QFont>,
                               std::optional<QColor>, FormFiller>;
    /// The next answer when it is of kind T; otherwise records the failure.
    /// Takes the next answer into value; false, and the test fails, when it is not of that kind.
    template <typename T> bool take(const char* kind, const QString& text, T& value);

    std::deque<Reply> answers_;
    QList<Question> questions_;
};

} // namespace korvel::test
