/// @file The wizard's rules apart from its widgets: where Next and Previous
/// lead, and the guess of the FTP data from the e-mail address.
#pragma once

#include <QString>

#include <optional>

namespace korvel {

/// Where the wizard stands when Next or Previous is pressed.
struct WizardPlace {
    int page;           ///< 1 to 7
    bool settingsExist; ///< the editor directory holds KORVEL.INI
    bool importing;     ///< "No, I already have pages. Continue." is chosen
};

/// The page Next leads to; 7 stands for the group page, which is prepared
/// afresh each time. Nothing on page 7.
std::optional<int> pageAfter(const WizardPlace& place);
/// The page Previous leads to; nothing on page 1.
std::optional<int> pageBefore(const WizardPlace& place);

/// The FTP fields after the e-mail address is left.
struct FtpGuess {
    QString domain;
    QString login;
};

/// With an "@" in email: each empty field gets its part (the domain what
/// follows the first "@", the login name what precedes it), a filled one
/// stays. Nothing without an "@".
std::optional<FtpGuess> guessFtpData(const QString& email, const FtpGuess& fields);

} // namespace korvel
