/// @file Local Links: the project's pages to pick a link target from. The
/// command that shows it stays hidden, as nothing chosen here reaches the
/// page yet.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

namespace korvel {

/// Lists the entries it is given; a click shows the entry in LocalLabel.
class TLinkForm : public QDialog {
    Q_OBJECT
public:
    explicit TLinkForm(const QStringList& entries, QWidget* parent = nullptr);

private:
    void ListBox1Click();

    QListWidget* ListBox1;
    QLabel* LocalLabel;
};

} // namespace korvel
