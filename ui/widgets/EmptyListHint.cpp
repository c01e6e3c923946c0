/*
 * Paints a help line over a list's viewport while the list has no entries, by filtering the
 * viewport's paint events; this object is a child of the list, so it goes away with it.
 */
#include "ui/widgets/EmptyListHint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPainter>

namespace kv {

EmptyListHint::EmptyListHint(QListWidget* list, QString text)
    : QObject(list), list_(list), viewport_(list->viewport()), text_(std::move(text)) {
    viewport_->installEventFilter(this);
}

void EmptyListHint::setText(const QString& text) {
    text_ = text;
    list_->viewport()->update();
}

bool EmptyListHint::eventFilter(QObject* watched, QEvent* event) {
    // After the view's own painting: the hint only where there is nothing.
    if (event->type() == QEvent::Paint && watched == viewport_ && list_->count() == 0) {
        // The filter comes off while the event is sent again, so the view paints itself first
        // without this filter catching it and recursing; returning true then stops the view from
        // painting over the hint.
        list_->viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        list_->viewport()->installEventFilter(this);
        QPainter p(list_->viewport());
        QFont font = list_->font();
        font.setItalic(true);
        p.setFont(font);
        p.setPen(list_->palette().color(QPalette::PlaceholderText).lighter(125));
        p.drawText(list_->viewport()->rect().adjusted(8, 8, -8, -8),
                   Qt::AlignCenter | Qt::TextWordWrap, text_);
        return true;
    }
    return false;
}

} // namespace kv
