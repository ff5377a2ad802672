/*
 * Builds the HTML text behind two tag dialogs and a character palette by appending attributes to a
 * tag in a fixed order. For an INPUT tag the type decides, through the three predicates, which
 * attributes appear; for a rule the filled optionals do. characterEntity works on entity names,
 * not on the characters themselves.
 */
#include "assistants/small_tags.h"

namespace korvel {

using Type = InputChoices::Type;

bool showsName(Type type) {
    return type != Type::Submit && type != Type::Reset;
}

bool showsSize(Type type) {
    return type == Type::Text || type == Type::Password;
}

bool showsChecked(Type type) {
    return type == Type::Checkbox || type == Type::Radio;
}

QString inputTag(const InputChoices& choices) {
    // Indexed by the numeric value of InputChoices::Type, so both lists must keep the same order:
    // Radio is 4 and picks RADIO.
    static const char* const types[] = {"TEXT",  "PASSWORD", "HIDDEN", "CHECKBOX",
                                        "RADIO", "SUBMIT",   "RESET"};
    QString tag = QStringLiteral("<INPUT TYPE=\"%1\"")
                      .arg(QLatin1String(types[static_cast<int>(choices.type)]));
    if (showsName(choices.type))
        tag += QStringLiteral(" NAME=\"") + choices.name + u'"';
    tag += QStringLiteral(" VALUE=\"") + choices.value + u'"';
    // Size 20, sizeBy 1 and maxLength 40 give SIZE=20,1 MAXLENGTH=40.
    if (showsSize(choices.type))
        tag += QStringLiteral(" SIZE=") + choices.size + u',' + choices.sizeBy +
               QStringLiteral(" MAXLENGTH=") + choices.maxLength;
    if (showsChecked(choices.type) && choices.checked)
        tag += QStringLiteral(" CHECKED");
    return tag + u'>';
}

QString ruleTag(const RuleChoices& choices) {
    QString tag = QStringLiteral("<HR");
    if (choices.size)
        tag += QStringLiteral(" size=") + *choices.size;
    if (choices.width)
        tag += QStringLiteral(" width=") + choices.width->first + choices.width->second + u'%';
    if (choices.align)
        tag += QStringLiteral(" align=") + *choices.align;
    if (choices.noShade)
        tag += QStringLiteral(" noshade");
    return tag + u'>';
}

QString characterEntity(const QString& recorded, bool upperCase) {
    if (!upperCase)
        return recorded;
    if (recorded == u"&thorn;")
        return recorded.toUpper();
    // The sharp s has no capital entity; the capital of the ae ligature is
    // written AElig.
    if (recorded == u"&szlig;")
        return recorded;
    if (recorded == u"&aelig;")
        return QStringLiteral("&AElig;");
    // Raises only the first letter after the ampersand: &eacute; becomes &Eacute;.
    return recorded.left(2).toUpper() + recorded.mid(2);
}

} // namespace korvel
