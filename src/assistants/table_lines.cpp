/*
 * Builds the HTML lines of a table from the assistant's choices. An optional preview title comes
 * first, then one line with the opening tag and its attributes, the caption, the rows that the
 * span grid supplies, and the closing tag. An unset optional leaves its attribute out altogether.
 */
#include "assistants/table_lines.h"

namespace korvel {

QStringList tableLines(const TableChoices& choices, const SpanGrid& grid, bool preview) {
    using Placement = TableChoices::Placement;
    // Decides both the opening and the closing line, so that a CENTER opened around the table is
    // also closed.
    const bool centered = choices.placement == Placement::Centered;
    QStringList lines;
    if (preview)
        lines << QStringLiteral("<TITLE>Preview of your new table</TITLE>");

    QString table = centered ? QStringLiteral("<CENTER><TABLE") : QStringLiteral("<TABLE");
    if (choices.border)
        table += QStringLiteral(" BORDER=%1").arg(*choices.border);
    // The pair holds two digits that are written side by side: 9 and 0 give WIDTH=90%.
    if (choices.width)
        table +=
            QStringLiteral(" WIDTH=%1%2%").arg(choices.width->first).arg(choices.width->second);
    if (choices.cellPadding)
        table += QStringLiteral(" CELLPADDING=") + *choices.cellPadding;
    if (choices.placement == Placement::Left)
        table += QStringLiteral(" ALIGN=LEFT");
    else if (choices.placement == Placement::Right)
        table += QStringLiteral(" ALIGN=RIGHT");
    lines << table + u'>';

    // Either caption goes in before the rows, where HTML expects it; ALIGN=BOTTOM changes only
    // where it is displayed.
    const QString caption = QStringLiteral("This is your caption");
    if (choices.caption == TableChoices::Caption::Top)
        lines << QStringLiteral("<CAPTION>") + caption + QStringLiteral("</CAPTION>");
    else if (choices.caption == TableChoices::Caption::Bottom)
        lines << QStringLiteral("<CAPTION ALIGN=BOTTOM>") + caption + QStringLiteral("</CAPTION>");

    lines << grid.rowLines();
    lines << (centered ? QStringLiteral("</TABLE></CENTER>") : QStringLiteral("</TABLE>"));
    return lines;
}

} // namespace korvel
