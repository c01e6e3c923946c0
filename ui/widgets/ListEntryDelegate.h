#pragma once

#include <QStyledItemDelegate>

namespace kv {

// Draws a list line as a person reads it: the file's name first, its
// folder after it in a fainter colour, elided in the middle; the hint has
// the whole path.
class ListEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace kv
