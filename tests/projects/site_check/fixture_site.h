/// @file The site the site check's tests check: one of each problem the check finds, and pages
/// without any.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/paths.h"

namespace korvel::test {

struct FixtureSite {
    /// folder/site
    QString root;
    /// folder/P1.INI, its [AllHTML] naming three of the pages and one file gone from the disk.
    QString listPath;
};

/// Lays the site out in folder: the pages of tests/projects/site_check/site, with "@ROOT@" in
/// them as the root, and beside them pictures, a backup, a hidden folder and a file nothing
/// links to. False when that failed.
bool makeFixtureSite(const QString& folder, FixtureSite& site);

/// The lines the check gives for the site, with paths of the case rule.
QStringList fixtureLines(const FixtureSite& site, CaseRule rule);

} // namespace korvel::test
