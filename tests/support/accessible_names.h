/// @file What a screen reader calls the controls of a window, checked in a test.
#pragma once

#include <QAccessible>
#include <QGroupBox>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace korvel::test {

/// The title of the group box that widget stands in below root, without its "&"; empty when none.
inline QString groupTitle(const QWidget& widget, const QWidget& root) {
    for (const QWidget* up = widget.parentWidget(); up && up != &root; up = up->parentWidget())
        if (const auto* group = qobject_cast<const QGroupBox*>(up))
            return QString(group->title()).remove(u'&').trimmed();
    return {};
}

/// What a screen reader calls widget.
inline QString accessibleName(QWidget& widget) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&widget);
    return node ? node->text(QAccessible::Name) : QString();
}

/// The controls below root that take the focus but that a screen reader cannot tell apart:
/// without a name, or named only by the group they stand in. Each is listed by its object
/// name and the name it has, as in "NameEdit \"Essential\"", one after the other; empty when
/// every control has a name. Walks the window's accessible tree, as a screen reader does; the
/// cells of lists and the lists of drop-downs are not controls of their own.
inline QString unnamedControls(QWidget& root) {
    QStringList found;
    const std::function<void(QAccessibleInterface&)> walk = [&](QAccessibleInterface& node) {
        for (int i = 0; i < node.childCount(); ++i) {
            QAccessibleInterface* child = node.child(i);
            const auto* widget = child ? qobject_cast<const QWidget*>(child->object()) : nullptr;
            // A drop-down's list opens in a window of its own, as part of its control.
            if (!widget || widget->window() != root.window())
                continue;
            // What Tab reaches; a label selectable by the mouse alone is read, not operated.
            if (child->state().focusable && (widget->focusPolicy() & Qt::TabFocus)) {
                const QString name = child->text(QAccessible::Name).trimmed();
                if (name.isEmpty() || name == groupTitle(*widget, root))
                    found << QStringLiteral("%1 \"%2\"")
                                 .arg(widget->objectName().isEmpty()
                                          ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName(),
                                      name);
            }
            walk(*child);
        }
    };
    if (QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&root))
        walk(*top);
    return found.join(QStringLiteral(", "));
}

} // namespace korvel::test
