#include "shell/about_form.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "common/forms/screen_centre.h"

namespace korvel {

namespace {

QLabel* addLine(QVBoxLayout& layout, const QString& text, const QString& style) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    layout.addWidget(label);
    return label;
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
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
    panel->setGeometry(8, 8, 301, 204);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);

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
    title->setToolTip(QStringLiteral("Click and visit Korvel"));
    author->setToolTip(QStringLiteral("Click and visit the Korvel team"));
    tester->setToolTip(QStringLiteral("Click and visit the beta testers"));
}

void TAboutForm::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    accept();
}

} // namespace korvel
