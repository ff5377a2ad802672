/// @file What an address in a page names: a file of the site, a place on the author's own
/// computer, another site, or nothing to check; and the file a site path leads to.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

/// An address as a page writes it, read as a browser reads it.
struct LinkAddress {
    enum class Form {
        /// Nothing to look for: empty, or a scheme such as mailto: or javascript:.
        None,
        /// http:, https: or "//host": another site, never fetched.
        External,
        /// file:, a drive ("C:\web") or a network share ("\\server"): this computer only.
        Local,
        /// A path of the site, relative to the page or, beginning with "/", to the root.
        Site,
    };
    Form form = Form::None;
    /// Site: the path with its escapes read ("%20" a blank) and backslashes as slashes,
    /// without query and fragment.
    QString path;
    /// The fragment after "#" with its escapes read; nothing without "#".
    std::optional<QString> fragment;
};

/// Reads an attribute's value (blanks around it do not count).
LinkAddress readLinkAddress(const QString& value);

/// Where a site path leads.
struct SitePath {
    /// The names from the root down; empty for the root itself.
    QStringList names;
    /// The path names a folder: it ends with "/" (or "." or "..").
    bool folder = false;
    /// The path climbs above the root.
    bool outside = false;
};

/// The path of address (LinkAddress::path of a site address) seen from a page in the folder
/// pageFolder (names from the root down): "." steps stay, ".." steps climb, "/" begins at the
/// root, and empty steps ("a//b") count as none. An empty path is the page itself, which the
/// caller tells apart: here it would name the page's folder.
SitePath resolveSitePath(const QStringList& pageFolder, const QString& path);

} // namespace korvel
