/*
 * Wraps MyThes so that callers deal only in QString and Meaning. The constructor opens the files
 * and settles the text encoding, which lookup then uses both to encode the key and to decode the
 * results. If opening fails, thesaurus_ stays null and lookups return an empty list.
 */
#include "assistants/wordweb/thesaurus.h"

#include <QFileInfo>

#include <mythes.hxx>

namespace korvel {

QString wordOf(const QString& synonym) {
    QString word = synonym.trimmed();
    if (word.endsWith(u')')) {
        // The last " (" is taken, so only the final note goes: "set (up) (verb)" gives "set (up)".
        // Text that is one parenthesis throughout is kept.
        const qsizetype open = word.lastIndexOf(QStringLiteral(" ("));
        if (open > 0)
            word.truncate(open);
    }
    return word.trimmed();
}

Thesaurus::Thesaurus(const QString& indexPath, const QString& dataPath) {
    if (!QFileInfo(indexPath).isReadable() || !QFileInfo(dataPath).isReadable())
        return;
    thesaurus_ = std::make_unique<MyThes>(QFile::encodeName(indexPath).constData(),
                                          QFile::encodeName(dataPath).constData());
    const char* encoding = thesaurus_->get_th_encoding();
    // Without an encoding there is no usable thesaurus, so the object goes back to the closed
    // state.
    if (!encoding) {
        thesaurus_.reset();
        return;
    }
    // "UTF-8" and "utf8" both compare equal here; other encodings are treated as Latin-1.
    utf8_ = QByteArray(encoding).toUpper().replace('-', "") == "UTF8";
}

// Defined here because the header only declares MyThes, and unique_ptr needs the complete type to
// delete it.
Thesaurus::~Thesaurus() = default;

QString Thesaurus::decode(const char* text) const {
    return utf8_ ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

QList<Meaning> Thesaurus::lookup(const QString& word) const {
    QList<Meaning> meanings;
    if (!thesaurus_)
        return meanings;
    const QString wanted = word.trimmed().toLower();
    const QByteArray key = utf8_ ? wanted.toUtf8() : wanted.toLatin1();
    if (key.isEmpty())
        return meanings;
    mentry* entries = nullptr;
    // The length counts encoded bytes, not characters: "café" is 5 in UTF-8 and 4 in Latin-1.
    const int count = thesaurus_->Lookup(key.constData(), int(key.size()), &entries);
    for (int i = 0; i < count; ++i) {
        Meaning meaning{decode(entries[i].defn), {}};
        for (int k = 0; k < entries[i].count; ++k)
            meaning.synonyms << decode(entries[i].psyns[k]);
        meanings << meaning;
    }
    // MyThes allocated the entries and must free them, with the same count. The meanings hold
    // decoded copies and stay valid.
    if (entries)
        thesaurus_->CleanUpAfterLookup(&entries, count);
    return meanings;
}

QString Thesaurus::englishIndex(const QStringList& dataDirectories) {
    for (const QString& directory : dataDirectories) {
        const QString index = directory + QStringLiteral("/mythes/th_en_US_v2.idx");
        if (QFileInfo::exists(index))
            return index;
    }
    return {};
}

} // namespace korvel
