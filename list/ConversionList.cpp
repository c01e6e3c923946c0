/*
 * Keeps the entries, their selection flags and a per-line count in step with a list control used
 * as a view. Every change first adopts a line the user picked in the view (adoptViewSelection),
 * then edits entries_, mirrors the edit on the view item by item or through rebuildView, and ends
 * with showSelection, which stores the index it gave the view in shownIndex_. Queries compare the
 * view's index with shownIndex_ to see a pick not yet adopted. lineKeys_ counts entries per line,
 * so duplicates are counted and forget() drops a key only when its count reaches zero.
 */
#include "list/ConversionList.h"

#include "state/Control.h"

#include <algorithm>

namespace kv {

// shownIndex_ is read after clearing so that the empty view's own index counts as shown, not as a
// pick.
ConversionList::ConversionList(Control& view) : view_(view) {
    view_.clearItems();
    shownIndex_ = view_.itemIndex();
}

bool ConversionList::containsLine(const QString& text) const {
    return lineKeys_.contains(key(text));
}

// A pending pick becomes the selection before the new line is added, so the flags match the view.
// Ids start at 1 and only grow, so 0 never names an entry.
int ConversionList::append(const QString& line, TData record) {
    adoptViewSelection();
    ListEntry e;
    e.line = line;
    e.record = std::move(record);
    e.id = nextId_++;
    entries_.push_back(std::move(e));
    ++lineKeys_[key(line)];
    view_.addItem(line);
    return count() - 1;
}

int ConversionList::indexOfId(quint64 id) const {
    for (int i = 0; i < count(); ++i)
        if (entries_[std::size_t(i)].id == id)
            return i;
    return -1;
}

// A line that is not counted is ignored; a count reaching zero removes the key, so containsLine
// turns false only when the last entry with that line goes.
void ConversionList::forget(const QString& line) {
    auto it = lineKeys_.find(key(line));
    if (it != lineKeys_.end() && --it.value() <= 0)
        lineKeys_.erase(it);
}

// Only a removed selected entry can have been the first selected one, so only then is the
// selection rescanned; an entry removed below the first selected shifts it down, e.g. first
// selected 4, remove 2, first selected 3.
void ConversionList::removeAt(int i) {
    if (i < 0 || i >= count())
        return;
    adoptViewSelection();
    const auto pos = entries_.begin() + i;
    const bool wasSelected = pos->selected;
    forget(pos->line);
    entries_.erase(pos);
    view_.removeItem(i);
    if (wasSelected)
        recountSelection();
    else if (i < firstSelected_)
        --firstSelected_;
    showSelection();
}

// The lines are forgotten before erase_if, while the selected entries still exist; rebuildView
// replaces all items at once since many positions change.
void ConversionList::removeSelected() {
    adoptViewSelection();
    if (selectedCount_ == 0)
        return;
    for (const ListEntry& e : entries_)
        if (e.selected)
            forget(e.line);
    std::erase_if(entries_, [](const ListEntry& e) { return e.selected; });
    selectedCount_ = 0;
    firstSelected_ = -1;
    rebuildView();
}

void ConversionList::clear() {
    entries_.clear();
    lineKeys_.clear();
    selectedCount_ = 0;
    firstSelected_ = -1;
    view_.clearItems();
    shownIndex_ = -1;
}

// Rotation moves one entry and shifts those between: from 1 to 3 turns a,b,c,d into a,c,d,b; from
// 3 to 1 turns it into a,d,b,c. The selection is rescanned because the first selected index can
// shift either way.
void ConversionList::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    adoptViewSelection();
    if (from < to)
        std::rotate(entries_.begin() + from, entries_.begin() + from + 1,
                    entries_.begin() + to + 1);
    else
        std::rotate(entries_.begin() + to, entries_.begin() + from, entries_.begin() + from + 1);
    view_.moveItem(from, to);
    recountSelection();
    showSelection();
}

// Leaves the selection and the view index alone; only the line, the record's file name and the
// online flags change, and the per-line count moves from the old line to the new.
void ConversionList::replaceSource(int i, const QString& source) {
    if (i < 0 || i >= count())
        return;
    ListEntry& e = entries_[std::size_t(i)];
    forget(e.line);
    e.line = source;
    e.record.FileName = source;
    e.downloaded = true;
    e.online = false;
    e.audioSite = false;
    ++lineKeys_[key(source)];
    view_.setItem(i, source);
}

// With nothing selected only id 0 matches, which no entry carries.
bool ConversionList::showsEntry(quint64 id) const {
    const int selected = selectedIndex();
    return selected < 0 ? id == 0 : entry(selected).id == id;
}

// Unlike the other editors this does not check i: vector::at throws std::out_of_range for a bad
// index.
void ConversionList::setState(int i, EntryState state, const QString& result) {
    ListEntry& e = entries_.at(std::size_t(i));
    e.state = state;
    e.result = result;
}

void ConversionList::markOnline(int i, bool audioSite) {
    if (i < 0 || i >= count())
        return;
    ListEntry& e = entries_[std::size_t(i)];
    e.online = true;
    e.audioSite = audioSite;
}

// Each selected line from the second on moves one place up, in rising order;
// a selected first line stays.
void ConversionList::moveSelectedUp() {
    adoptViewSelection();
    if (selectedCount_ == 0)
        return;
    // Example: selected 2 and 3; i=2 swaps with 1, then i=3 swaps with 2, leaving them at 1 and 2.
    // Two selected neighbours at 0 and 1 swap with each other and both stay selected in place.
    for (int i = 1; i < count(); ++i) {
        if (!entries_[std::size_t(i)].selected)
            continue;
        std::swap(entries_[std::size_t(i)], entries_[std::size_t(i - 1)]);
        view_.moveItem(i, i - 1);
    }
    recountSelection();
    showSelection();
}

// Each selected line but the last moves one place down, in falling order; a
// selected last line stays.
void ConversionList::moveSelectedDown() {
    adoptViewSelection();
    if (selectedCount_ == 0)
        return;
    // Starting at count()-2 keeps the last line in place; with fewer than two entries the loop
    // does not run.
    for (int i = count() - 2; i >= 0; --i) {
        if (!entries_[std::size_t(i)].selected)
            continue;
        std::swap(entries_[std::size_t(i)], entries_[std::size_t(i) + 1]);
        view_.moveItem(i, i + 1);
    }
    recountSelection();
    showSelection();
}

// The selected lines go to the top in their former order and stay selected.
// One stable partition gives the same order as moving them one by one, in
// linear time.
void ConversionList::moveSelectedToTop() {
    adoptViewSelection();
    if (selectedCount_ == 0)
        return;
    std::stable_partition(entries_.begin(), entries_.end(),
                          [](const ListEntry& e) { return e.selected; });
    recountSelection();
    rebuildView();
}

void ConversionList::moveSelectedToBottom() {
    adoptViewSelection();
    if (selectedCount_ == 0)
        return;
    // Unselected entries come first in their old order, the selected ones follow in theirs.
    std::stable_partition(entries_.begin(), entries_.end(),
                          [](const ListEntry& e) { return !e.selected; });
    recountSelection();
    rebuildView();
}

// While a pick is pending, only the picked index counts as selected, whatever the flags say.
bool ConversionList::isSelected(int i) const {
    if (const auto picked = pickedInView())
        return i >= 0 && i == *picked;
    return i >= 0 && i < count() && entries_[std::size_t(i)].selected;
}

// Unselecting the first selected entry needs a scan to find the next one; selecting below it just
// lowers firstSelected_.
void ConversionList::setSelected(int i, bool selected) {
    adoptViewSelection();
    if (i < 0 || i >= count())
        return;
    bool& flag = entries_[std::size_t(i)].selected;
    if (flag == selected)
        return;
    flag = selected;
    selectedCount_ += selected ? 1 : -1;
    if (selected && (firstSelected_ < 0 || i < firstSelected_))
        firstSelected_ = i;
    else if (!selected && i == firstSelected_)
        recountSelection();
    showSelection();
}

void ConversionList::selectOnly(int i) {
    selectOnlyQuietly(i);
    showSelection();
}

// Clears the selection (touching only the one selected entry in the usual
// single-selection case) and selects entry i, if any.
void ConversionList::selectOnlyQuietly(int i) {
    // With one selected entry only its flag is cleared; otherwise every flag is, so the cost stays
    // small in the single-select case.
    if (selectedCount_ == 1 && firstSelected_ >= 0 && firstSelected_ < count())
        entries_[std::size_t(firstSelected_)].selected = false;
    else if (selectedCount_ > 0)
        for (ListEntry& e : entries_)
            e.selected = false;
    selectedCount_ = 0;
    firstSelected_ = -1;
    if (i >= 0 && i < count()) {
        entries_[std::size_t(i)].selected = true;
        selectedCount_ = 1;
        firstSelected_ = i;
    }
}

void ConversionList::recountSelection() {
    selectedCount_ = 0;
    firstSelected_ = -1;
    for (int i = 0; i < count(); ++i)
        if (entries_[std::size_t(i)].selected) {
            if (firstSelected_ < 0)
                firstSelected_ = i;
            ++selectedCount_;
        }
}

int ConversionList::selectedIndex() const {
    if (const auto picked = pickedInView())
        return *picked;
    return firstSelected_;
}

int ConversionList::selectedCount() const {
    if (const auto picked = pickedInView())
        return *picked >= 0 ? 1 : 0;
    return selectedCount_;
}

// -1 when the pick left nothing selected.
std::optional<int> ConversionList::pickedInView() const {
    const int shown = view_.itemIndex();
    if (shown == shownIndex_)
        return std::nullopt;
    return shown >= 0 && shown < count() ? shown : -1;
}

// The user (or another step) picked a line in the view: that line becomes
// the selection.
void ConversionList::adoptViewSelection() {
    // Storing the adopted index as shown ends the pick, so later queries answer from the flags
    // again.
    const int shown = view_.itemIndex();
    if (shown == shownIndex_)
        return;
    selectOnlyQuietly(shown);
    shownIndex_ = shown;
}

// The index is read back from the view rather than stored as given, so the next comparison in
// pickedInView uses the view's own value.
void ConversionList::showSelection() {
    view_.setItemIndex(firstSelected_);
    shownIndex_ = view_.itemIndex();
}

// Replaces all items at once, then restores the selection, which setItems would otherwise leave to
// the view.
void ConversionList::rebuildView() {
    QStringList lines;
    lines.reserve(count());
    for (const ListEntry& e : entries_)
        lines.append(e.line);
    view_.setItems(lines);
    showSelection();
}

} // namespace kv
