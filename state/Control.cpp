/*
 * Implements the Control setters so that each change reaches the views and, depending on the kind
 * and on who made the change, the handler. Every setter funnels into changed(). It always notifies
 * the view listeners first, and runs the handler only when asked and while no HandlerBlock raises
 * the shared counter. Program changes through setItemIndex, setChecked and setValue run the
 * handler for check boxes, radio groups and spin edits only; setText runs it for an edit only;
 * userSelect and click always ask for it.
 */
#include "state/Control.h"

#include <algorithm>

namespace kv {

namespace {
bool runsHandlerOnProgramChange(Control::Kind kind) {
    return kind == Control::Kind::CheckBox || kind == Control::Kind::RadioGroup ||
           kind == Control::Kind::SpinEdit;
}
} // namespace

void Control::changed(bool runHandler) {
    viewListeners_.notify();
    // Views are told even while handlers are blocked; a null block pointer never blocks.
    if (runHandler && handler_ && !(sharedBlock_ && *sharedBlock_))
        handler_();
}

void Control::setItems(const QStringList& items) {
    items_ = items;
    // A new item list always starts with nothing selected, and the handler stays silent.
    itemIndex_ = -1;
    changed(false);
}

void Control::setItem(int index, const QString& text) {
    // An out-of-range index is ignored without notifying anyone.
    if (index < 0 || index >= count())
        return;
    items_[index] = text;
    changed(false);
}

void Control::addItem(const QString& text) {
    items_.append(text);
    changed(false);
}

void Control::removeItem(int index) {
    if (index < 0 || index >= count())
        return;
    items_.removeAt(index);
    // Keeps the same item selected. With A, B, C and C selected (2), removing 0 leaves index 1,
    // still C. Removing the selected item itself selects none.
    if (itemIndex_ == index)
        itemIndex_ = -1;
    else if (itemIndex_ > index)
        --itemIndex_;
    changed(false);
}

void Control::moveItem(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    items_.move(from, to);
    changed(false);
}

void Control::clearItems() {
    items_.clear();
    itemIndex_ = -1;
    changed(false);
}

void Control::setItemIndex(int index) {
    if (index < 0 || index >= count())
        index = -1;
    // Selecting the item already selected notifies nobody and runs no handler.
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    changed(runsHandlerOnProgramChange(kind_));
}

void Control::userSelect(int index) {
    if (index < 0 || index >= count())
        index = -1;
    // There is no equality check here: picking the already selected item still notifies and runs
    // the handler.
    itemIndex_ = index;
    changed(true);
}

QString Control::text() const {
    if ((kind_ == Kind::ComboBox || kind_ == Kind::ListBox || kind_ == Kind::RadioGroup) &&
        itemIndex_ >= 0)
        return items_[itemIndex_];
    return text_;
}

void Control::setText(const QString& text) {
    // A drop-down list given a text selects the item that shows it, as the
    // toolkit's combo boxes do; a text that no item shows selects nothing.
    if (kind_ == Kind::ComboBox || kind_ == Kind::ListBox) {
        // With items "MKV" and "MP4", setText("MP4") selects 1 and clears text_. setText("AVI")
        // selects -1 and keeps "AVI" as the text that text() returns.
        itemIndex_ = int(items_.indexOf(text));
        text_ = itemIndex_ < 0 ? text : QString();
        changed(false);
        return;
    }
    if (text == text_)
        return;
    text_ = text;
    // Among text changes, only an edit's runs the handler.
    changed(kind_ == Kind::Edit);
}

void Control::setChecked(bool checked) {
    if (checked == checked_)
        return;
    checked_ = checked;
    changed(runsHandlerOnProgramChange(kind_));
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    changed(false);
}

void Control::setVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    changed(false);
}

void Control::setValue(double value) {
    // A range is applied only once maximum exceeds minimum; the default 0..0 leaves any value.
    // With 100..5000, a value of 6000 becomes 5000.
    if (maximum_ > minimum_)
        value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    value_ = value;
    changed(runsHandlerOnProgramChange(kind_));
}

// The current value is not clamped to the new range until the next setValue.
void Control::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    changed(false);
}

void Control::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    changed(false);
}

void Control::setHint(const QString& hint) {
    if (hint == hint_)
        return;
    hint_ = hint;
    changed(false);
}

void Control::setLeft(int left) {
    if (left == left_)
        return;
    left_ = left;
    changed(false);
}

void Control::arrowClick(int steps) {
    // Value 10, step 5 and steps -2 ask for 0, before clamping. The arrow handler runs even when
    // clamping left the value unchanged.
    setValue(value_ + steps * step_);
    if (arrowHandler_ && !(sharedBlock_ && *sharedBlock_))
        arrowHandler_();
}

void Control::click() {
    // Runs the handler whatever the kind, unless blocked.
    if (handler_ && !(sharedBlock_ && *sharedBlock_))
        handler_();
}

} // namespace kv
