/*
 * Keeps one current colour, current_, in step with three spin boxes, the panel behind them and the
 * sample it belongs to. The constructor builds the widgets, reads the BODY tag into colours_ and
 * backgroundAttribute_, and then picks the first current colour. From there SpinEditChange takes a
 * colour from the boxes and ChartClick takes one from the chart, while SetSpins pushes current_
 * out to the boxes and SetLabel stores it in the element of the chosen tab. In document mode
 * builtBodyTag turns the stored colours and background attribute into the new tag.
 */
#include "assistants/font_color_form.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "assistants/colour_preview.h"
#include "assistants/named.h"
#include "assistants/root_dir.h"
#include "common/ask/asker.h"
#include "common/forms/screen_centre.h"

namespace korvel {

namespace {

// Shows only on a widget that fills its own background, which is why the constructor turns
// autoFillBackground on for Panel1.
void fill(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

// The translucent background lets the preview's colour or picture show behind the text.
QLabel* sample(const QString& caption, const char* name) {
    auto* label = named(new QLabel(caption), name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

/// A part of a colour, 0 to 255: a larger number typed in becomes 255 at
/// once, rather than its last digit being refused.
class ColourPartBox final : public QSpinBox {
public:
    ColourPartBox() { setRange(0, 255); }

protected:
    QValidator::State validate(QString& input, int& pos) const override {
        // An empty box has to pass as unfinished input, or the last digit could not be deleted
        // before typing a new number.
        if (input.isEmpty())
            return QValidator::Intermediate;
        // Signs and spaces are refused here, so the conversion below sees digits only.
        for (const QChar c : input)
            if (c < u'0' || c > u'9')
                return QValidator::Invalid;
        // Too many digits for any number is more than 255 too.
        bool ok = false;
        // "300" becomes "255" because it is over the limit. A number too long for 64 bits converts
        // to 0 with ok false, so the second test is what catches it.
        if (input.toULongLong(&ok) > 255 || !ok) {
            input = QStringLiteral("255");
            pos = int(input.size());
        }
        return QValidator::Acceptable;
    }
};

/// A one-line label that shows as much of its text as its width holds,
/// ending in "…" where it cuts; its width is the layout's, not the text's.
/// The whole text stays its tooltip and its accessible name.
class ElidedLabel final : public QLabel {
public:
    explicit ElidedLabel(const QString& text) : whole_(text) {
        setTextFormat(Qt::PlainText);
        // Ignoring the text's width keeps a long title from widening the dialog, whose fixed size
        // comes from its size hint.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        setAccessibleName(text);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

    // A new font or style changes how much text fits even when the width stays the same.
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            elide();
    }

private:
    // Cuts from whole_ and not from the text on show, so a label that grows gets its lost words
    // back.
    void elide() {
        setText(fontMetrics().elidedText(whole_, Qt::ElideRight, contentsRect().width()));
    }

    QString whole_;
};

QSpinBox* spin(const char* name) {
    return named(new ColourPartBox, name);
}

} // namespace

// The setup is copied, but the asker is held by reference and must outlive the dialog. The widgets
// start without a parent; the layouts they are added to hand them over to the dialog, which then
// deletes them.
TFontColorForm::TFontColorForm(const ColourAssistantSetup& setup, Asker& asker, QWidget* parent)
    : QDialog(parent)
    , setup_(setup)
    , asker_(asker)
    , Panel1(named(new QWidget, "Panel1"))
    , TitleLabel(named(new ElidedLabel(setup.title), "TitleLabel"))
    , PaintBox(new ColourPreview)
    , TLabel(sample(tr("This is the default font color"), "TLabel"))
    , LinkLabel(sample(tr("Just a link"), "LinkLabel"))
    , ALinkLabel(sample(tr("An active link"), "ALinkLabel"))
    , VLinkLabel(sample(tr("A visited link"), "VLinkLabel"))
    , Label4(sample(tr("And there you have it: another font color!!"), "Label4"))
    , RedSpinEdit(spin("RedSpinEdit"))
    , GreenSpinEdit(spin("GreenSpinEdit"))
    , BlueSpinEdit(spin("BlueSpinEdit"))
    , TabSet1(named(new QTabBar, "TabSet1"))
    , TitleEdit(named(new QLineEdit(setup.title), "TitleEdit")) {
    const bool document = setup.mode == ColourAssistantSetup::Mode::DocumentColours;
    setObjectName(QStringLiteral("FontColorForm"));
    setWindowTitle(document ? tr("Document Colors Assistant") : tr("Font Color Assistant"));
    TitleEdit->setReadOnly(true);
    TitleEdit->hide();

    TitleLabel->setAutoFillBackground(true);
    TitleLabel->setStyleSheet(
        QStringLiteral("QLabel { background: #000080; color: white; font-weight: bold; }"));
    // Label4 also shows the background attribute, which must appear as written and not be read as
    // rich text.
    Label4->setTextFormat(Qt::PlainText);
    Label4->setWordWrap(true);
    auto* samples = new QVBoxLayout(PaintBox);
    for (QLabel* label : {TLabel, LinkLabel, ALinkLabel, VLinkLabel, Label4})
        samples->addWidget(label);
    for (QLabel* link : {LinkLabel, ALinkLabel, VLinkLabel}) {
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
    }
    samples->addStretch();
    PaintBox->setFixedSize(400, 150);

    auto* spins = new QHBoxLayout;
    for (const auto& [caption, box] :
         {std::pair{tr("Red:"), RedSpinEdit}, std::pair{tr("Green:"), GreenSpinEdit},
          std::pair{tr("Blue:"), BlueSpinEdit}}) {
        spins->addWidget(new QLabel(caption));
        spins->addWidget(box);
        connect(box, &QSpinBox::valueChanged, this, &TFontColorForm::SpinEditChange);
    }
    auto* groupLayout = new QVBoxLayout;
    groupLayout->addLayout(spins);
    // The order must match enum Tab, because the index of a tab is used as its Tab value.
    for (const char* tab : {"Wall", "Text", "Link", "ALink", "VLink", "Image"})
        TabSet1->addTab(tr(tab));
    groupLayout->addWidget(TabSet1);
    TabSet1->setVisible(document);
    auto* group = new QGroupBox(tr("Who's afraid of..."));
    group->setLayout(groupLayout);

    auto* chart = named(new QPushButton(tr("C&hart")), "ChartButton");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    buttons->addButton(chart, QDialogButtonBox::ActionRole);
    connect(chart, &QPushButton::clicked, this, &TFontColorForm::ChartClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* panel = new QVBoxLayout(Panel1);
    panel->setSpacing(0);
    panel->addWidget(TitleLabel);
    panel->addWidget(PaintBox);
    panel->addSpacing(8);
    panel->addWidget(group);
    panel->addWidget(buttons);
    panel->addWidget(TitleEdit);
    Panel1->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    // The size is fixed before the tag is read, so the background text put into Label4 later
    // cannot change it. The tab bar is already hidden in font mode and takes no room.
    setFixedSize(sizeHint());
    centreOnScreen(*this);

    // Must come before the branches below, which use the background attribute and colours it
    // reads.
    readBodyTag(setup.bodyTag);
    if (document) {
        Label4->setVisible(!backgroundAttribute_.isEmpty());
        Label4->setText(backgroundAttribute_);
        paintSample(*Label4, colours_.text);
        current_ = colours_.background;
        // Connected only after the tabs were added, since adding the first one already makes it
        // current and would signal a change.
        connect(TabSet1, &QTabBar::currentChanged, this, &TFontColorForm::TabSetClick);
    } else {
        current_ = fromBbggrr(setup.lastChosenColour);
        paintSample(*Label4, current_);
    }
    // SetSpins silences the boxes' signals, so the sample has to be updated by a separate SetLabel
    // call, here and in ChartClick.
    SetSpins();
    SetLabel();
}

// A missing colour attribute falls back to white for the background and to black for the texts and
// links.
void TFontColorForm::readBodyTag(const QString& bodyTag) {
    const BodyAttributes attributes = readBodyAttributes(bodyTag);
    backgroundAttribute_ = attributes.background;
    if (!backgroundAttribute_.isEmpty()) {
        // A relative name is seen from the page; a file address names its file.
        showBackground(
            TRootDir(setup_.page.paths)
                .ResolvePath(backgroundFile(backgroundAttribute_), setup_.page.documentFile));
    }
    // Asked after the picture was tried, so a background that cannot be loaded falls back to the
    // colour. While a picture shows, bgcolor is not taken and the stored background keeps its
    // initial white.
    if (!PaintBox->showsPicture()) {
        colours_.background = attributes.bgcolor.value_or(0xFFFFFF);
        PaintBox->setColour(asQColor(colours_.background));
    }
    colours_.text = attributes.text.value_or(0);
    colours_.link = attributes.link.value_or(0);
    colours_.alink = attributes.alink.value_or(0);
    colours_.vlink = attributes.vlink.value_or(0);
    paintSample(*TLabel, colours_.text);
    paintSample(*LinkLabel, colours_.link);
    paintSample(*ALinkLabel, colours_.alink);
    paintSample(*VLinkLabel, colours_.vlink);
}

void TFontColorForm::showBackground(const QString& file) {
    const QPixmap picture = backgroundPicture(file);
    // A picture that fails to load leaves the preview as it was.
    if (!picture.isNull())
        PaintBox->setPicture(picture);
}

void TFontColorForm::paintSample(QLabel& label, BgrColour colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, asQColor(colour));
    label.setPalette(palette);
}

// Returns a reference into colours_; Wall, like any value without a case, gives the background.
BgrColour& TFontColorForm::elementOf(int tab) {
    switch (tab) {
    case Text:
        return colours_.text;
    case Link:
        return colours_.link;
    case ALink:
        return colours_.alink;
    case VLink:
        return colours_.vlink;
    default:
        return colours_.background;
    }
}

void TFontColorForm::SetSpins() {
    // Each setValue may signal a change at once. Without this flag, going from black to 0x0080FF
    // would set red to 255, and SpinEditChange would then rebuild current_ as 0x0000FF from the
    // old green and blue, losing the green of 128.
    settingSpins_ = true;
    RedSpinEdit->setValue(int(current_ & 0xFF));
    GreenSpinEdit->setValue(int((current_ >> 8) & 0xFF));
    BlueSpinEdit->setValue(int((current_ >> 16) & 0xFF));
    settingSpins_ = false;
    fill(*Panel1, asQColor(current_));
}

void TFontColorForm::SpinEditChange() {
    if (settingSpins_)
        return;
    // Red is the lowest byte: red 255, green 128 and blue 0 give 0x0080FF.
    current_ = BgrColour(RedSpinEdit->value()) | BgrColour(GreenSpinEdit->value()) << 8 |
               BgrColour(BlueSpinEdit->value()) << 16;
    fill(*Panel1, asQColor(current_));
    SetLabel();
}

void TFontColorForm::SetLabel() {
    // A font colour touches only the sample line; the page's own colours in colours_ stay as read.
    if (setup_.mode == ColourAssistantSetup::Mode::FontColour) {
        paintSample(*Label4, current_);
        return;
    }
    switch (tab_) {
    case Wall:
        // Behind a picture the colour would not be seen, so neither the stored background nor the
        // preview changes.
        if (!PaintBox->showsPicture()) {
            colours_.background = current_;
            PaintBox->setColour(asQColor(current_));
        }
        break;
    case Text:
        colours_.text = current_;
        paintSample(*TLabel, current_);
        // Label4 shows the background attribute in the text colour, so it follows along.
        paintSample(*Label4, current_);
        break;
    case Link:
        colours_.link = current_;
        paintSample(*LinkLabel, current_);
        break;
    case ALink:
        colours_.alink = current_;
        paintSample(*ALinkLabel, current_);
        break;
    case VLink:
        colours_.vlink = current_;
        paintSample(*VLinkLabel, current_);
        break;
    }
}

void TFontColorForm::TabSetClick(int tab) {
    // Image acts as a button and never becomes tab_. Going back to the earlier tab signals again,
    // which re-enters this method once and reloads current_ and the boxes from that tab's stored
    // colour.
    if (tab == Image) {
        ImageTabClick();
        // The spin edits go on changing the element they changed.
        TabSet1->setCurrentIndex(tab_);
        return;
    }
    tab_ = tab;
    current_ = elementOf(tab);
    SetSpins();
}

void TFontColorForm::ChartClick() {
    // No colour comes back when the user chooses none, and everything then stays as it was.
    if (const std::optional<QColor> chosen = asker_.colour(asQColor(current_))) {
        current_ = asBgr(*chosen);
        SetSpins();
        SetLabel();
    }
}

void TFontColorForm::ImageTabClick() {
    const std::optional<BackgroundImage> image = askBackgroundImage(asker_, setup_.page);
    if (!image)
        return;
    // Holds the whole attribute, name and quotes included: the address tiles.gif gives
    // BACKGROUND="tiles.gif". It is recorded even when the picture itself cannot be loaded.
    backgroundAttribute_ = QStringLiteral("BACKGROUND=\"") + image->address + u'"';
    showBackground(image->file);
    Label4->setText(backgroundAttribute_);
    paintSample(*Label4, colours_.text);
    // The label is hidden until now if the tag had no background.
    Label4->show();
}

QString TFontColorForm::builtBodyTag() const {
    return buildBodyTag(backgroundAttribute_, colours_);
}

} // namespace korvel
