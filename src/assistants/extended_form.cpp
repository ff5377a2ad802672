#include "assistants/extended_form.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <iterator>

#include "assistants/small_tags.h"

namespace korvel {

namespace {

/// One button of the palette: what it shows, where it sits (rows by base
/// letter, columns by accent) and the entity it records. Letter buttons
/// take either mouse button; signs take the left one.
struct CharacterButton {
    const char* shows; // UTF-8
    int row;
    int column;
    const char* entity;
    bool letter;
    /// The character the entity stands for, where it is not the one shown.
    const char* inserts = nullptr; // UTF-8
};

// In reading order: row by row, each from left to right.
constexpr CharacterButton characterButtons[] = {
    {"à", 0, 0, "&agrave;", true}, {"á", 0, 1, "&aacute;", true}, {"â", 0, 2, "&acirc;", true},
    {"ä", 0, 3, "&auml;", true},   {"ã", 0, 4, "&atilde;", true}, {"å", 0, 5, "&aring;", true},
    {"æ", 0, 6, "&aelig;", true},  {"è", 1, 0, "&egrave;", true}, {"é", 1, 1, "&eacute;", true},
    {"ê", 1, 2, "&ecirc;", true},  {"ë", 1, 3, "&euml;", true},   {"Ð", 1, 4, "&eth;", false, "ð"},
    {"ì", 2, 0, "&igrave;", true}, {"í", 2, 1, "&iacute;", true}, {"î", 2, 2, "&icirc;", true},
    {"ï", 2, 3, "&iuml;", true},   {"ò", 3, 0, "&ograve;", true}, {"ô", 3, 2, "&ocirc;", true},
    {"ö", 3, 3, "&ouml;", true},   {"õ", 3, 4, "&otilde;", true}, {"ø", 3, 5, "&oslash;", true},
    {"ù", 4, 0, "&ugrave;", true}, {"ú", 4, 1, "&uacute;", true}, {"û", 4, 2, "&ucirc;", true},
    {"ü", 4, 3, "&uuml;", true},   {"ý", 5, 1, "&yacute;", true}, {"ÿ", 5, 3, "&yuml;", true},
    {"ñ", 5, 4, "&ntilde;", true}, {"<", 5, 5, "&lt;", false},    {">", 5, 6, "&gt;", false},
    {"ç", 6, 0, "&ccedil;", true}, {"ß", 6, 1, "&szlig;", true},  {"Þ", 6, 2, "&thorn;", true, "þ"},
    {"&", 6, 3, "&amp;", false},   {"©", 6, 4, "&copy;", false},  {"®", 6, 5, "&reg", false},
};

constexpr int buttonCount = int(std::size(characterButtons));
constexpr int buttonSize = 28;
constexpr int margin = 6;
constexpr int gridColumns = 7;
constexpr int gridRows = 7;

/// The button that an arrow key moves to from the button at index: left and
/// right go in reading order, up and down to the nearest row with a button
/// in the same column. The same index where there is none.
int neighbour(int index, int key) {
    const CharacterButton& from = characterButtons[index];
    switch (key) {
    case Qt::Key_Left:
        return std::max(index - 1, 0);
    case Qt::Key_Right:
        return std::min(index + 1, buttonCount - 1);
    case Qt::Key_Up:
        for (int i = index - 1; i >= 0; --i)
            if (characterButtons[i].column == from.column)
                return i;
        return index;
    case Qt::Key_Down:
        for (int i = index + 1; i < buttonCount; ++i)
            if (characterButtons[i].column == from.column)
                return i;
        return index;
    default:
        return index;
    }
}

/// A character button that tells which mouse button was released on it, or
/// which key chose it: Enter or Space as the left button, with Shift as the
/// right one. Arrow keys are left to the palette.
class CharacterKey : public QToolButton {
public:
    CharacterKey(const CharacterButton& entry, int left,
                 std::function<void(const QString&, bool)> chosen, QWidget* parent)
        : QToolButton(parent)
        , entry_(entry)
        , chosen_(std::move(chosen)) {
        const QString recorded = QString::fromLatin1(entry.entity);
        const QString shows = QString::fromUtf8(entry.shows);
        setObjectName(recorded.mid(1).remove(u';') + QStringLiteral("Button"));
        // A lone "&" would be taken for the mark of a shortcut letter.
        setText(QString(shows).replace(u'&', QStringLiteral("&&")));
        setAccessibleName(QString::fromUtf8(entry.inserts ? entry.inserts : entry.shows) +
                          QStringLiteral(", ") + recorded);
        setGeometry(left + entry.column * buttonSize, margin + entry.row * buttonSize, buttonSize,
                    buttonSize);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton && entry_.letter)
            setDown(true);
        else
            QToolButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool inside = rect().contains(event->position().toPoint());
        setDown(false);
        const bool right = event->button() == Qt::RightButton;
        if (inside && (event->button() == Qt::LeftButton || (right && entry_.letter)))
            chosen_(QString::fromLatin1(entry_.entity), right);
        else
            QToolButton::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            chosen_(QString::fromLatin1(entry_.entity),
                    entry_.letter && event->modifiers().testFlag(Qt::ShiftModifier));
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->ignore();
            return;
        default:
            QToolButton::keyPressEvent(event);
        }
    }

private:
    // A reference is enough because the table lives as long as the program.
    const CharacterButton& entry_;
    std::function<void(const QString&, bool)> chosen_;
};

} // namespace

TExtendedForm::TExtendedForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExtendedForm"));
    setWindowTitle(tr("Extended Characters"));
    setToolTip(tr("Use right mousebutton for uppercase"));
    // Wide enough for the caption in a bold title font, with room for a
    // title bar's icon and three buttons and some to spare; the character
    // buttons stand in the middle.
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    const int width =
        std::max(2 * margin + gridColumns * buttonSize,
                 QFontMetrics(title).horizontalAdvance(windowTitle()) +
                     5 * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const int left = (width - gridColumns * buttonSize) / 2;
    QFont large = font();
    large.setPixelSize(15);
    for (const CharacterButton& entry : characterButtons) {
        auto* key = new CharacterKey(
            entry, left, [this](const QString& recorded, bool upper) { choose(recorded, upper); },
            this);
        key->setFont(large);
        key->setToolTip(toolTip());
        keys_.append(key);
    }
    setFixedSize(width, 2 * margin + gridRows * buttonSize);
}

void TExtendedForm::keyPressEvent(QKeyEvent* event) {
    const qsizetype index = keys_.indexOf(focusWidget());
    if (index < 0) {
        QDialog::keyPressEvent(event);
        return;
    }
    const int next = neighbour(int(index), event->key());
    if (next == index) {
        QDialog::keyPressEvent(event);
        return;
    }
    keys_[next]->setFocus(next < index ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void TExtendedForm::choose(const QString& recorded, bool upperCase) {
    // Both values are stored before accept, so that they are in place when the caller sees the
    // dialog end and asks for the entity.
    recorded_ = recorded;
    upperCase_ = upperCase;
    accept();
}

QString TExtendedForm::entity() const {
    return characterEntity(recorded_, upperCase_);
}

void TExtendedForm::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    reject();
}

} // namespace korvel
