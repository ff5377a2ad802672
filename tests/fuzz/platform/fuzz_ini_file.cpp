// Fuzzes the settings-file reader and writer in memory. An input is one line
// "section|key|value" naming a write, then the bytes of a settings file. Besides not crashing,
// the file must keep its promises: every listed key reads and can be written back, a written
// value reads back, the other keys keep their values, writing the same value again changes
// nothing, only the key's own line changes, comments are never lost, an erased section is gone,
// an integer reads back as it is written, and edits made one after another on one text give
// the bytes they give each on the bytes the one before left.

#include <QByteArray>
#include <QByteArrayList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/ini_text.h"
#include "platform/text_file.h"

using korvel::IniName;
using korvel::IniText;

namespace {

void check(bool kept, const char* promise, const QString& detail = {}) {
    if (!kept) {
        std::fprintf(stderr, "settings file broke a promise: %s %s\n", promise,
                     detail.toUtf8().constData());
        std::abort();
    }
}

/// Lines of before that after no longer holds, counting duplicates.
qsizetype linesLost(const QByteArray& before, const QByteArray& after) {
    QByteArrayList a = before.split('\n');
    QByteArrayList b = after.split('\n');
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    QByteArrayList lost;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(lost));
    return lost.size();
}

/// Lines whose first character after blanks (spaces and tabs) is ";"; a byte-order mark is no
/// part of the first line.
qsizetype comments(QByteArray bytes) {
    static const QRegularExpression comment(QStringLiteral("(^|[\\r\\n])[ \\t]*;"));
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return QString::fromLatin1(bytes).count(comment);
}

korvel::TextEncoding encodingOf(const QByteArray& bytes) {
    return korvel::detectFormat(bytes).encoding;
}

bool lineBreakOrNul(QChar c) {
    return c == u'\r' || c == u'\n' || c == u'\0';
}

/// A value a read gives back unchanged: no surrounding blanks or quotes, no line break or NUL,
/// short enough not to be cut.
bool readsBackAsIs(const QString& value) {
    const auto edge = [](QChar c) { return c == u' ' || c == u'\t' || c == u'"' || c == u'\''; };
    return value.size() <= 1023 && std::none_of(value.begin(), value.end(), lineBreakOrNul) &&
           (value.isEmpty() || (!edge(value.front()) && !edge(value.back())));
}

bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./\\\\-]+$"));
    return plain.match(name).hasMatch();
}

void integersReadBack(const QString& text) {
    if (const std::optional<int> number = korvel::iniInteger(text)) {
        check(korvel::iniInteger(QString::number(*number)) == number, "an integer reads back",
              text);
    }
}

/// The first keys the section lists, with their values: each reads and could be written back.
/// (Each lookup walks the file, so a long list is sampled.)
QList<std::pair<QString, QString>> listedKeys(const IniText& text, const QString& section) {
    QList<std::pair<QString, QString>> listed;
    const QStringList keys = text.keys(section);
    for (qsizetype i = 0; i < std::min<qsizetype>(keys.size(), 16); ++i) {
        const std::optional<QString> value = text.value(section, keys[i]);
        check(value.has_value(), "a listed key reads", keys[i]);
        check(IniText::readsBack(IniName::Key, keys[i]), "a listed key can be written back",
              keys[i]);
        listed.append({keys[i], *value});
    }
    return listed;
}

void fuzz(const QByteArray& input) {
    const qsizetype firstBreak = input.indexOf('\n');
    const QByteArray head = firstBreak < 0 ? input : input.first(firstBreak);
    const QByteArray file = firstBreak < 0 ? QByteArray() : input.sliced(firstBreak + 1);
    const QByteArrayList parts = head.split('|');
    const QString section = QString::fromUtf8(parts.value(0));
    const QString key = QString::fromUtf8(parts.value(1));
    QString value = QString::fromUtf8(parts.value(2));
    std::replace_if(value.begin(), value.end(), lineBreakOrNul, QChar(u' '));

    const IniText text(file);
    integersReadBack(text.value(section, key).value_or(value));
    const QList<std::pair<QString, QString>> before = listedKeys(text, section);

    if (!IniText::readsBack(IniName::Section, section) || !IniText::readsBack(IniName::Key, key)) {
        check(!plainName(section) || !plainName(key), "a plain name is written",
              section + u'|' + key);
        return;
    }
    IniText edited = text;
    edited.setValue(section, key, value);
    const QByteArray written = edited.bytes();
    IniText after(written);
    if (readsBackAsIs(value)) {
        check(after.value(section, key) == value, "a written value reads back", value);
    }
    check(after.keys(section).contains(key, Qt::CaseInsensitive), "a written key is listed", key);
    for (const auto& [other, otherValue] : before) {
        if (other.compare(key, Qt::CaseInsensitive) != 0) {
            check(after.value(section, other) == otherValue, "a write keeps the other values",
                  other);
        }
    }
    listedKeys(after, section);
    check(comments(written) == comments(file), "a write keeps every comment");
    if (encodingOf(written) == encodingOf(file)) {
        check(linesLost(file, written) <= 1, "a write changes one line at most");
    }
    edited.setValue(section, key, value);
    check(edited.bytes() == written, "writing the same value again changes nothing");

    // The same edits again, once more each: on the edited text, and on its bytes read afresh.
    const QString again = key + QStringLiteral(".2");
    edited.setValue(section, again, value);
    after.setValue(section, again, value);
    check(edited.bytes() == after.bytes(), "a write gives the bytes it gives on a fresh reading");
    const QByteArray twice = after.bytes();
    check(edited.eraseSection(section), "a written section can be erased");
    IniText without(twice);
    without.eraseSection(section);
    check(edited.bytes() == without.bytes(),
          "an erase gives the bytes it gives on a fresh reading");
    check(without.keys(section).isEmpty(), "an erased section lists no key");
    check(!without.value(section, key).has_value(), "an erased key reads as missing");
    check(comments(without.bytes()) == comments(twice), "erasing keeps every comment");
    edited.setValue(section, key, value);
    IniText rewritten(without.bytes());
    rewritten.setValue(section, key, value);
    check(edited.bytes() == rewritten.bytes(),
          "a write after an erase gives the bytes it gives on a fresh reading");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
