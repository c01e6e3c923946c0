/*
 * Draws each row in two steps: first the style's usual background, focus and selection with the
 * text removed, then the name that listEntryText splits off, in bold, followed by its folder in
 * the normal font and a fainter colour, both elided in the middle. Tool tips show the row's whole
 * display text.
 */
#include "ui/widgets/ListEntryDelegate.h"

#include "ui/shell/ListEntryText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace kv {

void ListEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString line = item.text;
    // The text is cleared so the style draws everything but the line, which is drawn below in two
    // parts instead.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const shell::ListEntryText text = shell::listEntryText(line);
    const QRect area = option.rect.adjusted(6, 0, -6, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QString name = boldMetrics.elidedText(text.name, Qt::ElideMiddle, area.width());
    painter->setFont(bold);
    painter->setPen(ink);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, name);
    // The folder starts 8 pixels after the drawn name and is left out when nothing is left: with
    // an area 200 wide and a name 195 wide, used is 203, so no folder.
    const int used = boldMetrics.horizontalAdvance(name) + 8;
    if (!text.folder.isEmpty() && used < area.width()) {
        const QRect rest = area.adjusted(used, 0, 0, 0);
        painter->setFont(option.font);
        QColor faint = ink;
        if (!selected)
            faint = option.palette.color(QPalette::PlaceholderText).lighter(125);
        painter->setPen(faint);
        painter->drawText(
            rest, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(option.font).elidedText(text.folder, Qt::ElideMiddle, rest.width()));
    }
    painter->restore();
}

bool ListEntryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace kv
