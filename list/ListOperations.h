#pragma once

#include <QString>
#include <QStringList>

namespace kv {

struct AppContext;
struct TData;

// The conversion list's operations. Each works on ctx.list (the program
// always has one; without it they do nothing) and keeps lbVideoFiles and the
// list buttons in step.

// AddVideoFile: adds one entry for a path (or, while OnlinePending, an
// address). A relative path is made absolute against the current folder.
// Missing files and unsupported extensions are refused silently, a duplicate
// with a notice (alreadyInListNotice). A local file is
// analysed first; the entry is added even when the analysis found it unreadable. True when an entry
// was added.
bool addVideoFile(AppContext& ctx, const QString& givenPath);

// The notice for a file or address the list holds already.
QString alreadyInListNotice(const QString& line);

// AddListLine: appends the entry, widens the scroll width for its line and
// selects it. Returns its index.
int addListLine(AppContext& ctx, const QString& text, TData record);

// UpdateListButtons: delete needs one entry, delete-all two.
void updateListButtons(AppContext& ctx);

// AddFileBtnClick, before its dialog: the flags the add button sets. The
// window then shows the add dialog with openDialogFilter() (unless
// OnlinePending, which this has just cleared) and passes the chosen files to
// openAndAddFiles.
void addFileBtnClick(AppContext& ctx);

// OpenAndAddFiles after the dialog: adds CurrentSource when OnlinePending,
// else each chosen file in order; then stores the panel into the selected
// entry and updates the buttons. Returns the number of entries added.
int openAndAddFiles(AppContext& ctx, const QStringList& chosenFiles);

// Files named on the command line: each is offered to AddVideoFile, then the
// buttons are updated. Returns the number added; the caller starts the queue
// when the list is not empty.
int addCommandLineFiles(AppContext& ctx, const QStringList& paths);

// WMDropFiles: adds each dropped path. When at least one was added the
// buttons are updated and, unless the drop landed on the list itself, the
// caller starts the queue at once.
struct DropResult {
    int added = 0;
    bool startQueue = false;
};
DropResult dropFiles(AppContext& ctx, const QStringList& paths, bool overList);

// DeleteFileFromTheListBtnClick: removes the selected entries; the panel
// stays as it is.
void deleteFileFromTheListBtnClick(AppContext& ctx);
// DeleteAllFileFromTheListBtnClick.
void deleteAllFileFromTheListBtnClick(AppContext& ctx);
// ClearConversionList: removes every entry, updates the buttons, resets the
// scroll width.
void clearConversionList(AppContext& ctx);

// The four move buttons; each does nothing without a selection.
void btUpClick(AppContext& ctx);
void btDownClick(AppContext& ctx);
void btFirstClick(AppContext& ctx);
void btLastClick(AppContext& ctx);

// lbVideoFilesClick: the clicked line becomes the selection and its record
// is shown on the panel.
void lbVideoFilesClick(AppContext& ctx);
// lbVideoFilesDblClick: hands the selected entry to the cut panel when it
// is a readable local video.
void lbVideoFilesDblClick(AppContext& ctx);

// Connects the list box and the delete and move buttons of the panel model
// to the handlers above.
void wireListControls(AppContext& ctx);

} // namespace kv
