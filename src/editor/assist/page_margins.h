/// @file The line-number and fold margins of a document window's text control.
#pragma once

#include <QObject>

namespace korvel {

class MemoEditor;

/// Shows line numbers in a margin as wide as the page's last line number needs, and folds the
/// elements that span lines in a margin of their own. Folding follows the HTML colours, which
/// work out the folds: a page too large for colours is not folded.
class PageMargins : public QObject {
    Q_OBJECT
public:
    explicit PageMargins(MemoEditor& editor);

    void setLineNumbers(bool on);
    void setFolding(bool on);
    /// Call after the page's colours or font changed.
    void refresh();

    bool folds() const { return foldsShown_; }

private:
    void fitLineNumbers();

    MemoEditor& editor_;
    bool lineNumbers_ = false;
    bool folding_ = false;
    bool foldsShown_ = false;
    int digits_ = 0;
};

} // namespace korvel
