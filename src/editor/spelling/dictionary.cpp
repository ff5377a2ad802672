/*
 * Finds the Hunspell dictionaries on disk, picks one for a locale and opens one for checking
 * words. A list of folders goes into installedDictionaries, whose sorted result feeds
 * dictionaryForLocale, and one of its entries constructs a Dictionary. A word passes through
 * encode on its way to Hunspell, and suggestions come back through decode, both following the
 * encoding the constructor settled on. The constructor sets hunspell_ as its last step, and the
 * checking methods test it before they touch the converters.
 */
#include "editor/spelling/dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <hunspell.hxx>

namespace korvel {

namespace {

/// Hunspell's names for encodings that the converters know by another.
QByteArray converterName(const std::string& declared) {
    QByteArray name = QByteArray::fromStdString(declared).trimmed();
    // "microsoft-cp1251" becomes "windows-1251": the prefix is matched in any case, and only what
    // follows its twelve characters is kept.
    if (name.toLower().startsWith("microsoft-cp"))
        return "windows-" + name.mid(int(qstrlen("microsoft-cp")));
    return name;
}

bool isUtf8(const QByteArray& name) {
    // "UTF-8", "utf-8" and "utf8" all come out as "UTF8" here.
    return name.toUpper().replace('-', "") == "UTF8";
}

} // namespace

QStringList systemDictionaryFolders() {
    QStringList folders;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("hunspell"));
    return folders;
}

QList<DictionaryFiles> installedDictionaries(const QStringList& folders) {
    QList<DictionaryFiles> found;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList affixes =
            dir.entryList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable);
        for (const QString& affix : affixes) {
            // Drops the four characters of ".aff", so "de_DE.aff" gives "de_DE", whose words are
            // looked for in "de_DE.dic" of the same folder.
            const QString name = affix.chopped(4);
            const QString words = dir.filePath(name + QStringLiteral(".dic"));
            // The search covers the folders already read, so the earlier folder wins. An affix
            // file without a readable word file is not recorded, and a later folder may still
            // supply that name.
            const bool known =
                std::any_of(found.cbegin(), found.cend(),
                            [&](const DictionaryFiles& f) { return f.name == name; });
            if (!known && QFileInfo(words).isReadable())
                found.append({name, dir.filePath(affix), words});
        }
    }
    // The order also decides which dictionary dictionaryForLocale takes as the first of a
    // language.
    std::sort(found.begin(), found.end(),
              [](const DictionaryFiles& a, const DictionaryFiles& b) { return a.name < b.name; });
    return found;
}

QString dictionaryForLocale(const QString& localeName, const QList<DictionaryFiles>& installed) {
    if (installed.isEmpty())
        return {};
    const auto named = [&](auto&& wanted) {
        const auto at = std::find_if(installed.cbegin(), installed.cend(), wanted);
        return at == installed.cend() ? QString() : at->name;
    };
    const QString language = localeName.section(u'_', 0, 0);
    // The order of the list is the order of preference, and a lookup that fails gives an empty
    // string. With "de_AT", "de_DE" and "en_US" installed, "de_CH" finds nothing by name and then
    // gets "de_AT" by language.
    for (const QString& found :
         {named([&](const DictionaryFiles& f) { return f.name == localeName; }),
          named([&](const DictionaryFiles& f) {
              return !language.isEmpty() && f.name.section(u'_', 0, 0) == language;
          }),
          named([](const DictionaryFiles& f) { return f.name == u"en_US"; })})
        if (!found.isEmpty())
            return found;
    return installed.first().name;
}

QString dictionaryCaption(const QString& name) {
    const QLocale locale(name);
    if (locale.language() == QLocale::C)
        return name;
    QString caption = QLocale::languageToString(locale.language());
    // QLocale fills in a territory for a bare language, so "de" would otherwise be captioned with
    // a country its name does not give.
    if (name.contains(u'_'))
        caption += QStringLiteral(" (%1)").arg(QLocale::territoryToString(locale.territory()));
    return QStringLiteral("%1 [%2]").arg(caption, name);
}

Dictionary::Dictionary(const DictionaryFiles& files) : name_(files.name) {
    // Hunspell's constructor does not report a file it cannot open, so both are tested before it
    // runs.
    if (!QFileInfo(files.affixFile).isReadable() || !QFileInfo(files.wordFile).isReadable())
        return;
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(files.affixFile).constData(),
                                               QFile::encodeName(files.wordFile).constData());
    const QByteArray encoding = converterName(hunspell->get_dict_encoding());
    utf8_ = isUtf8(encoding);
    if (!utf8_) {
        encoder_.emplace(encoding.constData());
        decoder_.emplace(encoding.constData());
        if (!encoder_->isValid() || !decoder_->isValid())
            return;
    }
    // Set last, so that a non-null hunspell_ means either UTF-8 or two valid converters. encode
    // and decode dereference the optionals relying on that.
    hunspell_ = std::move(hunspell);
}

// Defined here because the header only declares Hunspell, and deleting it through the unique_ptr
// needs the complete type.
Dictionary::~Dictionary() = default;

std::optional<std::string> Dictionary::encode(const QString& word) {
    if (utf8_)
        return word.toStdString();
    // Clears the error left by an earlier word; without this, one word that cannot be encoded
    // would make the following ones fail too.
    encoder_->resetState();
    const QByteArray bytes = encoder_->encode(word);
    if (encoder_->hasError())
        return std::nullopt;
    return bytes.toStdString();
}

QString Dictionary::decode(const std::string& word) {
    if (utf8_)
        return QString::fromStdString(word);
    decoder_->resetState();
    return decoder_->decode(QByteArrayView(word.data(), qsizetype(word.size())));
}

// A dictionary that did not open finds every word wrong, so callers must ask isOpen first, as
// SpellChecker does.
bool Dictionary::isCorrect(const QString& word) {
    if (!hunspell_)
        return false;
    const std::optional<std::string> encoded = encode(word);
    return encoded && hunspell_->spell(*encoded);
}

QStringList Dictionary::suggestions(const QString& word, int most) {
    QStringList offered;
    const std::optional<std::string> encoded = hunspell_ ? encode(word) : std::nullopt;
    if (!encoded)
        return offered;
    for (const std::string& suggestion : hunspell_->suggest(*encoded)) {
        if (offered.size() >= most)
            break;
        offered << decode(suggestion);
    }
    return offered;
}

void Dictionary::accept(const QString& word) {
    if (const std::optional<std::string> encoded = hunspell_ ? encode(word) : std::nullopt)
        hunspell_->add(*encoded);
}

} // namespace korvel
