#include "support/scripted_asker.h"

namespace korvel::test {

template <typename T> std::optional<T> ScriptedAsker::next() {
    if (answers_.empty() || !std::holds_alternative<T>(answers_.front())) {
        ++unanswered_;
        return std::nullopt;
    }
    T value = std::get<T>(std::move(answers_.front()));
    answers_.pop_front();
    return value;
}

void ScriptedAsker::answer(Answer a) {
    answers_.emplace_back(a);
}

void ScriptedAsker::answerFile(std::optional<QString> path) {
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
    if (const auto a = next<Answer>())
        return *a;
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

std::optional<QString> ScriptedAsker::openFileName(const FileRequest& request) {
    questions_.append({Question::Kind::OpenFile, request.fileName, {}, {}, request});
    return next<std::optional<QString>>().value_or(std::nullopt);
}

std::optional<QString> ScriptedAsker::saveFileName(const FileRequest& request) {
    questions_.append({Question::Kind::SaveFile, request.fileName, {}, {}, request});
    return next<std::optional<QString>>().value_or(std::nullopt);
}

std::optional<QFont> ScriptedAsker::font(const QFont& initial) {
    questions_.append({Question::Kind::Font, initial.family(), {}, {}, {}});
    return next<std::optional<QFont>>().value_or(std::nullopt);
}

std::optional<QColor> ScriptedAsker::colour(const QColor& initial) {
    questions_.append({Question::Kind::Colour, initial.name(), {}, {}, {}});
    return next<std::optional<QColor>>().value_or(std::nullopt);
}

bool ScriptedAsker::showForm(QDialog& form) {
    questions_.append({Question::Kind::Form, form.objectName(), {}, {}, {}});
    const auto filler = next<FormFiller>();
    if (!filler || !(*filler)(form)) {
        form.reject();
        return false;
    }
    form.accept();
    return true;
}

} // namespace korvel::test
