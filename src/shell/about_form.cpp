/*
 * Shows the about box and sorts its mouse presses into link visits and closing. The constructor
 * stores a web address as a property on the three link labels, and that property alone decides
 * later how a label behaves. Presses on a link or the panel go through eventFilter, while those on
 * the border reach mousePressEvent. A visited link leaves the box open.
 */
#include "shell/about_form.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "common/forms/screen_centre.h"

namespace korvel {

namespace {

// Written by the constructor and read by addressOf; both must use the same key.
const char* const addressProperty = "address";

QLabel* addLine(QVBoxLayout& layout, const QString& text, const QString& style) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    layout.addWidget(label);
    return label;
}

} // namespace

// visit must hold a callable, since a click on a link calls it unchecked.
TAboutForm::TAboutForm(Visit visit, QWidget* parent) : QDialog(parent), visit_(std::move(visit)) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Korvel"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(317, 220);
    centreOnScreen(*this);
    setAutoFillBackground(true);
    QPalette purple = palette();
    purple.setColor(QPalette::Window, QColor(0x80, 0x00, 0x80));
    setPalette(purple);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    QPalette navy = panel->palette();
    navy.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    panel->setPalette(navy);
    // Leaves a purple border of 8 pixels on each side: 8 + 301 + 8 = 317 wide and 8 + 204 + 8 =
    // 220 high.
    panel->setGeometry(8, 8, 301, 204);
    // The panel covers all but the border, so its presses are caught here.
    panel->installEventFilter(this);

    auto* layout = new QVBoxLayout(panel);
    const QString white = QStringLiteral("color: white;");
    QLabel* title = addLine(*layout, QStringLiteral("Korvel is on the loose!"),
                            QStringLiteral("color: red; font-weight: bold; font-style: italic; "
                                           "font-size: 16pt;"));
    QLabel* author = addLine(*layout, QStringLiteral("Written by the Korvel team"), white);
    addLine(*layout, QStringLiteral("for everyone who keeps a website by hand"), white);
    addLine(*layout, QStringLiteral("Special thanks"), white);
    QLabel* tester = addLine(*layout, QStringLiteral("to our first beta testers"), white);
    addLine(*layout, QStringLiteral("Version 1.0 Beta 3c"), QStringLiteral("color: yellow;"));
    const struct {
        QLabel* line;
        const char* name;
        const char* subject;
        const char* address;
    } links[] = {
        {title, "TitleLabel", "Korvel", "http://korvel.example/"},
        {author, "AuthorLabel", "the Korvel team", "http://korvel.example/team/"},
        {tester, "TesterLabel", "the beta testers", "http://korvel.example/testers/"},
    };
    // The addresses must be set before the next loop, which treats a label without one as plain
    // text.
    for (const auto& link : links) {
        link.line->setObjectName(QString::fromLatin1(link.name));
        link.line->setToolTip(QStringLiteral("Click and visit ") + QLatin1String(link.subject));
        link.line->setProperty(addressProperty, QString::fromLatin1(link.address));
        link.line->setCursor(Qt::PointingHandCursor);
    }
    // Every other line lets its clicks through to the panel.
    for (QLabel* line : panel->findChildren<QLabel*>())
        if (addressOf(*line).isEmpty())
            line->setAttribute(Qt::WA_TransparentForMouseEvents);
        else
            line->installEventFilter(this);
}

// A label without the property yields an invalid QVariant, which converts to an empty string.
QString TAboutForm::addressOf(const QLabel& line) {
    return line.property(addressProperty).toString();
}

void TAboutForm::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    accept();
}

// Acts on presses only; other events take the normal path. The panel is no QLabel, so the cast
// gives null and the box closes.
bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, event);
    auto* line = qobject_cast<QLabel*>(watched);
    if (line && !addressOf(*line).isEmpty())
        visit_(line, addressOf(*line));
    else
        accept();
    // The press ends here and does not travel on to the dialog, whose mousePressEvent would close
    // the box after a link click too.
    return true;
}

} // namespace korvel
