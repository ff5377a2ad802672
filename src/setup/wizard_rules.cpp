/*
 * Decides the wizard's page order and fills in FTP fields without touching a widget; with the same
 * flags, pageBefore undoes each step of pageAfter.
 */
#include "setup/wizard_rules.h"

namespace korvel {

std::optional<int> pageAfter(const WizardPlace& place) {
    switch (place.page) {
    case 1:
        return place.settingsExist ? 7 : 2;
    case 3:
        return place.importing ? 4 : 5;
    case 7:
        return std::nullopt;
    default:
        return place.page + 1;
    }
}

std::optional<int> pageBefore(const WizardPlace& place) {
    switch (place.page) {
    case 1:
        return std::nullopt;
    case 5:
        // Without an import, Next went from 3 straight to 5, so Previous skips page 4 too.
        return place.importing ? 4 : 3;
    case 7:
        return place.settingsExist ? 1 : 6;
    default:
        return place.page - 1;
    }
}

std::optional<FtpGuess> guessFtpData(const QString& email, const FtpGuess& fields) {
    const qsizetype at = email.indexOf(u'@');
    if (at < 0)
        return std::nullopt;
    // For "a@b@c" the empty fields become domain "b@c" and login "a".
    FtpGuess guess = fields;
    if (guess.domain.isEmpty())
        guess.domain = email.mid(at + 1);
    if (guess.login.isEmpty())
        guess.login = email.left(at);
    return guess;
}

} // namespace korvel
