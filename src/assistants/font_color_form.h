/// @file The colour assistant: the colours of a page's BODY tag, or one font colour.
#pragma once

#include <QDialog>
#include <QPixmap>

#include "assistants/background_image.h"
#include "assistants/body_tags.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QTabBar;

namespace korvel {

class Asker;
class ColourPreview;

/// What the colour assistant is shown for.
struct ColourAssistantSetup {
    enum class Mode { DocumentColours, FontColour };

    Mode mode = Mode::DocumentColours;
    /// The page's BODY tag; empty when it has none.
    QString bodyTag;
    QString title;
    BackgroundPage page;
    /// The last chosen colour, BBGGRR.
    QString lastChosenColour = QStringLiteral("FFFFFF");
};

/// Shows the page's background (colour or tiled image) with samples of its
/// text and link colours. In document-colours mode the tabs pick which
/// element the Red, Green and Blue spin edits (and the colour chart) change,
/// and the Image tab chooses a background image; OK builds the new BODY tag.
/// In font-colour mode the spin edits choose one font colour, shown over the
/// page's background.
class TFontColorForm : public QDialog {
    Q_OBJECT
public:
    TFontColorForm(const ColourAssistantSetup& setup, Asker& asker, QWidget* parent = nullptr);

    /// Document-colours mode, after OK: the BODY tag of the chosen colours.
    QString builtBodyTag() const;
    /// Font-colour mode: the chosen colour, BBGGRR.
    QString chosenColour() const { return bbggrr(current_); }

private:
    enum Tab { Wall, Text, Link, ALink, VLink, Image };

    void readBodyTag(const QString& bodyTag);
    void showBackground(const QString& file);
    /// The spin edits and the panel show the current colour.
    void SetSpins();
    void SpinEditChange();
    /// The element of the chosen tab (or, for a font colour, the sample) takes the current colour.
    void SetLabel();
    void TabSetClick(int tab);
    void ChartClick();
    void ImageTabClick();
    void paintSample(QLabel& label, BgrColour colour);
    BgrColour& elementOf(int tab);

    const ColourAssistantSetup setup_;
    Asker& asker_;
    QString backgroundAttribute_;
    BodyColours colours_{0xFFFFFF, 0, 0, 0, 0};
    BgrColour current_ = 0;
    int tab_ = Wall;
    bool settingSpins_ = false;

    QWidget* Panel1;
    QLabel* TitleLabel;
    ColourPreview* PaintBox;
    QLabel* TLabel;
    QLabel* LinkLabel;
    QLabel* ALinkLabel;
    QLabel* VLinkLabel;
    QLabel* Label4;
    QSpinBox* RedSpinEdit;
    QSpinBox* GreenSpinEdit;
    QSpinBox* BlueSpinEdit;
    QTabBar* TabSet1;
    QLineEdit* TitleEdit;
};

} // namespace korvel
