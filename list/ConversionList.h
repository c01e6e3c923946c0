#pragma once

#include "list/EntryState.h"
#include "list/TData.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kv {

class Control;

// One entry of the conversion list. The line and the record live together,
// so no operation can move, drop or reorder one without the other.
struct ListEntry {
    QString line; // the path or address as it was added (or as the download replaced it)
    TData record; // the settings this entry converts with
    bool selected = false;
    bool downloaded = false; // the line names a file the download job fetched
    bool online = false;     // the line is a web address that waits for its download
    bool audioSite = false;  // that address is of a music site: always converted
    EntryState state = EntryState::Waiting;
    QString result; // the file the entry's job left, or why it failed
    // Unique within the list's life: the queue follows the entry it works by
    // this id, since deletions and moves shift positions during a job.
    quint64 id = 0;
};

// What adding and double-clicking an entry need from the analysis, the
// download and cut steps and the window. Each may be empty (then skipped).
struct ListHooks {
    std::function<void()> mainMediaInfoProc; // sets SourceHasVideo for CurrentSource
    std::function<void()> analyseVideoFile;
    std::function<void()> analyseAudioFile;
    // ItsAnOnlineVideoFile: the text is an address of a supported site.
    std::function<bool(const QString& text)> isOnlineVideoAddress;
    // Hands the entry to the cut panel; `show` says whether to show it modally.
    std::function<void(const QString& file, bool show)> openCutPanel;
    std::function<void(bool busy)> setBusyCursor;
    // Width in pixels of a line in the list's font (for the scroll width).
    std::function<int(const QString& text)> lineTextWidth;
};

// The conversion list: the entries in list order, the selection, and the
// list box lbVideoFiles as a view kept in step with them (items = lines,
// item index = the first selected entry).
//
// The list box is single-select, but the move and delete algorithms work on
// any set of selected entries. A click on the view selects the clicked line
// alone (lbVideoFilesClick); when another step moves the view's item index
// directly, the list adopts that line as the only selected entry the next
// time the selection is read.
class ConversionList {
public:
    static constexpr int kMinScrollWidth = 10;

    explicit ConversionList(Control& view);
    ConversionList(const ConversionList&) = delete;
    ConversionList& operator=(const ConversionList&) = delete;

    int count() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    const ListEntry& entry(int i) const { return entries_.at(std::size_t(i)); }
    const QString& line(int i) const { return entry(i).line; }
    TData& record(int i) { return entries_.at(std::size_t(i)).record; }
    const TData& record(int i) const { return entry(i).record; }
    // A line equal to `text` exists. Exactly equal: on Linux "Case.avi" and
    // "case.avi" are two files.
    bool containsLine(const QString& text) const;
    // The position of the entry with `id`, or -1 when it is gone.
    int indexOfId(quint64 id) const;

    // Appends an entry (unselected) and returns its index.
    int append(const QString& line, TData record);
    void removeAt(int i);
    // Removes every selected entry; the order of the rest is kept.
    void removeSelected();
    void clear();
    // Moves one entry; its selection travels with it.
    void move(int from, int to);
    // The download job puts the downloaded file in place of the address:
    // line and record name the new source, the settings stay.
    void replaceSource(int i, const QString& source);
    // Marks entry i as a web address to download.
    void markOnline(int i, bool audioSite);
    // The pass's word on entry i: running, or done with its file, or failed
    // with the reason.
    void setState(int i, EntryState state, const QString& result = {});

    // The four moves of the list buttons, for any selection.
    void moveSelectedUp();
    void moveSelectedDown();
    void moveSelectedToTop();
    void moveSelectedToBottom();

    bool isSelected(int i) const;
    void setSelected(int i, bool selected);
    // Selects entry i only; -1 selects nothing.
    void selectOnly(int i);
    // The first selected entry, or -1.
    int selectedIndex() const;
    // Whether the entry with `id` is the one the panel shows (the selected
    // one). Id 0 stands for a job outside the list, shown while no entry is
    // selected: its decisions must never land in a record.
    bool showsEntry(quint64 id) const;
    int selectedCount() const;

    int scrollWidth() const { return scrollWidth_; }
    void setScrollWidth(int width) { scrollWidth_ = width; }

    // While a record is being applied to the panel (or a new source is
    // analysed for the list), no panel change may be stored into a record.
    bool recaptureSuppressed() const { return suppressRecapture_ > 0; }
    class RecaptureGuard {
    public:
        explicit RecaptureGuard(ConversionList* list) : list_(list) {
            if (list_)
                ++list_->suppressRecapture_;
        }
        ~RecaptureGuard() {
            if (list_)
                --list_->suppressRecapture_;
        }
        RecaptureGuard(const RecaptureGuard&) = delete;
        RecaptureGuard& operator=(const RecaptureGuard&) = delete;

    private:
        ConversionList* list_;
    };

    ListHooks hooks;

private:
    // The line the user picked in the view since the list last showed its
    // selection, if any: that line alone is the selection then. Queries
    // answer from it; changes adopt it first.
    std::optional<int> pickedInView() const;
    void adoptViewSelection();
    void selectOnlyQuietly(int i);
    void recountSelection();
    void showSelection();
    void rebuildView();
    void forget(const QString& line);
    static const QString& key(const QString& line) { return line; }

    Control& view_;
    std::vector<ListEntry> entries_;
    int selectedCount_ = 0;
    int firstSelected_ = -1;       // lowest selected index, -1 for none
    int shownIndex_ = -1;          // the item index last given to the view
    QHash<QString, int> lineKeys_; // line -> number of entries
    int scrollWidth_ = kMinScrollWidth;
    int suppressRecapture_ = 0;
    quint64 nextId_ = 1;
};

} // namespace kv
