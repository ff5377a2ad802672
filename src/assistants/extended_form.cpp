/*
 * Shows a grid of character buttons and returns the entity of the one chosen. Each CharacterKey is
 * made from one row of a constant table and reports the entity and the mouse button through a
 * callback. The callback runs choose, which stores both and accepts the dialog; entity() then
 * makes the final text from the two stored values. A press that reaches the form itself rejects
 * the dialog.
 */
#include "assistants/extended_form.h"

#include <QMouseEvent>
#include <QToolButton>

#include <functional>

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
    // Letters are listed in small form only; the capital is made later from this text and the
    // mouse button used.
    const char* entity;
    bool letter;
};

// Rows and columns run from 0 to 6 and may leave gaps. An entry outside that range would fall
// beyond the form's fixed size.
constexpr CharacterButton characterButtons[] = {
    {"à", 0, 0, "&agrave;", true}, {"á", 0, 1, "&aacute;", true}, {"â", 0, 2, "&acirc;", true},
    {"ä", 0, 3, "&auml;", true},   {"ã", 0, 4, "&atilde;", true}, {"å", 0, 5, "&aring;", true},
    {"æ", 0, 6, "&aelig;", true},  {"è", 1, 0, "&egrave;", true}, {"é", 1, 1, "&eacute;", true},
    {"ê", 1, 2, "&ecirc;", true},  {"ë", 1, 3, "&euml;", true},   {"Ð", 1, 4, "&eth;", false},
    {"ì", 2, 0, "&igrave;", true}, {"í", 2, 1, "&iacute;", true}, {"î", 2, 2, "&icirc;", true},
    {"ï", 2, 3, "&iuml;", true},   {"ò", 3, 0, "&ograve;", true}, {"ô", 3, 2, "&ocirc;", true},
    {"ö", 3, 3, "&ouml;", true},   {"õ", 3, 4, "&otilde;", true}, {"ø", 3, 5, "&oslash;", true},
    {"ù", 4, 0, "&ugrave;", true}, {"ú", 4, 1, "&uacute;", true}, {"û", 4, 2, "&ucirc;", true},
    {"ü", 4, 3, "&uuml;", true},   {"ý", 5, 1, "&yacute;", true}, {"ÿ", 5, 3, "&yuml;", true},
    {"ñ", 5, 4, "&ntilde;", true}, {"<", 5, 5, "&lt;", false},    {">", 5, 6, "&gt;", false},
    {"ç", 6, 0, "&ccedil;", true}, {"ß", 6, 1, "&szlig;", true},  {"Þ", 6, 2, "&thorn;", true},
    {"&", 6, 3, "&amp;", false},   {"©", 6, 4, "&copy;", false},  {"®", 6, 5, "&reg", false},
};

constexpr int buttonSize = 28;
constexpr int margin = 6;

/// A character button that tells which mouse button was released on it.
class CharacterKey : public QToolButton {
public:
    CharacterKey(const CharacterButton& entry, QWidget* parent,
                 std::function<void(const QString&, bool)> chosen)
        : QToolButton(parent)
        , entry_(entry)
        , chosen_(std::move(chosen)) {
        const QString recorded = QString::fromLatin1(entry.entity);
        // Takes off the ampersand and the semicolon, so the key for agrave is named agraveButton.
        setObjectName(recorded.mid(1).remove(u';') + QStringLiteral("Button"));
        setText(QString::fromUtf8(entry.shows));
        // Row 1, column 2 is placed at x = 6 + 2 * 28 = 62 and y = 6 + 28 = 34.
        setGeometry(margin + entry.column * buttonSize, margin + entry.row * buttonSize, buttonSize,
                    buttonSize);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The right button is handled here because Qt's button ignores it, and an ignored press
        // goes on to the parent form, which would close. setDown gives the pressed look that the
        // base class gives for the left button.
        if (event->button() == Qt::RightButton && entry_.letter)
            setDown(true);
        else
            QToolButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Letting go outside the key chooses nothing, so the user can still change their mind
        // after pressing.
        const bool inside = rect().contains(event->position().toPoint());
        setDown(false);
        const bool right = event->button() == Qt::RightButton;
        // The callback takes the place of the base class's click, since clicked does not tell
        // which mouse button was used.
        if (inside && (event->button() == Qt::LeftButton || (right && entry_.letter)))
            chosen_(QString::fromLatin1(entry_.entity), right);
        else
            QToolButton::mouseReleaseEvent(event);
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
    QFont large = font();
    large.setPixelSize(15);
    for (const CharacterButton& entry : characterButtons) {
        // The keys are children of the form, so the captured form outlives their callbacks.
        auto* key = new CharacterKey(
            entry, this, [this](const QString& recorded, bool upper) { choose(recorded, upper); });
        key->setFont(large);
        key->setToolTip(toolTip());
    }
    // Seven cells and a margin on both sides: 2 * 6 + 7 * 28 = 208 pixels each way.
    setFixedSize(2 * margin + 7 * buttonSize, 2 * margin + 7 * buttonSize);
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
