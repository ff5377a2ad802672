/// @file Entries of a project from their texts and back, for tests.
#pragma once

#include <QList>
#include <QStringList>

#include "projects/project_entry.h"

namespace korvel::test {

/// The entries texts stand for; each must be one.
inline QList<ProjectEntry> entriesOf(const QStringList& texts) {
    QList<ProjectEntry> entries;
    for (const QString& text : texts) {
        const std::optional<ProjectEntry> entry = ProjectEntry::from(text);
        if (!entry)
            qFatal("no entry: %s", qPrintable(text));
        entries << *entry;
    }
    return entries;
}

inline QStringList textsOf(const QList<ProjectEntry>& entries) {
    QStringList texts;
    for (const ProjectEntry& entry : entries)
        texts << entry.text();
    return texts;
}

} // namespace korvel::test
