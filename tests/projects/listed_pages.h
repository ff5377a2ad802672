/// @file A project list whose last page is taken out and put back, again and again, with the
/// two states it may be found in.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel::test {

/// pages\page0000.htm to pages\page0999.htm, in alphabetical order.
inline QStringList listedPages() {
    QStringList pages;
    for (int i = 0; i < 1000; ++i)
        pages << QStringLiteral("pages\\page%1.htm").arg(i, 4, 10, QChar(u'0'));
    return pages;
}

/// Of the pages, the ones changed since the last upload when the last page is listed.
inline QStringList changedPages() {
    return {listedPages().first(), listedPages().last()};
}

} // namespace korvel::test
