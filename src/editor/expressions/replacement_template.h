/// @file The replacement text of a search by regular expression, with its references to what the
/// expression captured.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace korvel {

/// A replacement text in parts. With references, \0 to \9 and $0 to $9 stand for a group of the
/// match (0 the whole match), ${n} for group n of any number, $$ for "$", \\ for "\", \n for a line
/// break and \t for a tab; every other character, a lone "\" or "$" included, stands for itself.
/// Without references the whole text stands for itself.
class ReplacementTemplate {
public:
    /// The text as it is.
    static ReplacementTemplate plain(const QString& text);
    /// The text with references, for an expression with `groups` capture groups. A reference to
    /// a group beyond them makes the template unusable: see error().
    static ReplacementTemplate withReferences(QStringView text, int groups);

    /// What is wrong with the text, such as "the expression has no group 3"; empty when nothing.
    const QString& error() const { return error_; }
    /// Whether the replacement differs from match to match.
    bool usesGroups() const { return usesGroups_; }

    /// The replacement for one match; group(n) is the text of group n, empty for a group that
    /// took no part in the match.
    QString expand(const std::function<QString(int)>& group) const;

private:
    struct Part {
        QString text; ///< when group is -1
        int group = -1;
    };

    std::vector<Part> parts_;
    QString error_;
    bool usesGroups_ = false;
};

} // namespace korvel
