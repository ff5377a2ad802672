/*
 * Plays the user's part in a test: replies wait in one queue, and the questions the program asks
 * take them from the front. Each question is logged before its reply is looked up, so one that
 * fails the test still shows in questions(). A reply's kind is the variant alternative it holds,
 * which take() compares with the type its caller wants. Failures are recorded without throwing, so
 * the program gets a fallback reply and runs on.
 */
#include "support/scripted_asker.h"

#include <QTest>

namespace korvel::test {

namespace {

void fail(const QString& why) {
    QTest::qFail(qPrintable(why), __FILE__, __LINE__);
}

} // namespace

ScriptedAsker::~ScriptedAsker() {
    // Once a test has failed, leftover replies are to be expected, and reporting them would hide
    // the first cause.
    if (!answers_.empty() && !QTest::currentTestFailed())
        fail(QStringLiteral("%1 queued answer(s) never asked for").arg(answers_.size()));
}

template <typename T> bool ScriptedAsker::take(const char* kind, const QString& text, T& value) {
    // A reply of another kind stays at the front for a later question, and value keeps what the
    // caller put there.
    if (answers_.empty() || !std::holds_alternative<T>(answers_.front())) {
        fail(QStringLiteral("Unexpected %1: \"%2\"").arg(QLatin1String(kind), text));
        return false;
    }
    value = std::get<T>(std::move(answers_.front()));
    answers_.pop_front();
    return true;
}

void ScriptedAsker::answer(Answer a) {
    answers_.emplace_back(MessageReply{a, QString()});
}

void ScriptedAsker::expect(const QString& text, Answer a) {
    answers_.emplace_back(MessageReply{a, text});
}

void ScriptedAsker::answerFile(std::optional<QString> path) {
    // Open and save dialogs both take this alternative; a queued nullopt is a reply too, returned
    // without a failure.
    answers_.emplace_back(std::move(path));
}

void ScriptedAsker::answerFont(std::optional<QFont> font) {
    answers_.emplace_back(std::move(font));
}

void ScriptedAsker::answerColour(std::optional<QColor> colour) {
    answers_.emplace_back(std::move(colour));
}

void ScriptedAsker::fillForm(FormFiller filler) {
    answers_.emplace_back(std::move(filler));
}

QStringList ScriptedAsker::messages() const {
    QStringList texts;
    for (const Question& q : questions_)
        if (q.kind == Question::Kind::Message)
            texts << q.text;
    return texts;
}

Answer ScriptedAsker::message(MessageKind kind, const QString& text, Buttons buttons) {
    questions_.append({Question::Kind::Message, text, kind, buttons, {}});
    if (MessageReply reply; take("message", text, reply)) {
        // take() has already removed the reply, so a wrong text uses it up: with "A" and "B"
        // expected, asking "B" first fails and leaves "B" queued.
        if (reply.text.isEmpty() || reply.text == text)
            return reply.answer;
        fail(QStringLiteral("Expected the message \"%1\", was asked \"%2\"").arg(reply.text, text));
    }
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    case Buttons::UploadAnywayShowProblems:
        return Answer::ShowProblems;
    }
    return Answer::Cancel;
}

std::optional<QString> ScriptedAsker::openFileName(const FileRequest& request) {
    questions_.append({Question::Kind::OpenFile, request.fileName, {}, {}, request});
    std::optional<QString> path;
    take("open-file dialog", request.fileName, path);
    return path;
}

std::optional<QString> ScriptedAsker::saveFileName(const FileRequest& request) {
    questions_.append({Question::Kind::SaveFile, request.fileName, {}, {}, request});
    std::optional<QString> path;
    take("save-file dialog", request.fileName, path);
    return path;
}

std::optional<QFont> ScriptedAsker::font(const QFont& initial) {
    questions_.append({Question::Kind::Font, initial.family(), {}, {}, {}});
    std::optional<QFont> font;
    take("font dialog", initial.family(), font);
    return font;
}

std::optional<QColor> ScriptedAsker::colour(const QColor& initial) {
    questions_.append({Question::Kind::Colour, initial.name(), {}, {}, {}});
    std::optional<QColor> colour;
    take("colour dialog", initial.name(), colour);
    return colour;
}

bool ScriptedAsker::showForm(QDialog& form) {
    questions_.append({Question::Kind::Form, form.objectName(), {}, {}, {}});
    FormFiller filler;
    // The filler has left the queue before it runs, so a question asked while it runs gets the
    // reply queued after it.
    if (!take("form", form.objectName(), filler) || !filler(form)) {
        form.reject();
        return false;
    }
    form.accept();
    return true;
}

} // namespace korvel::test
