#pragma once

#include "state/CommandPieces.h"
#include "state/JobDisplay.h"
#include "state/JobInputs.h"
#include "state/SourceFacts.h"

#include <QString>
#include <QStringList>

namespace kv {

// The state that the steps of one job share instead of passing it along:
// which source is worked, how, and what was decided so far. The window keeps
// one for the jobs outside the queue (a sample on request, a disc run, the
// analysis on adding) and for the settings every job starts from; each queued
// entry's job works on a copy of its own (jobs/QueuedJob.h).
struct JobState {
    QString AppFolder; // the executable's folder with a trailing "/"
    QString CurrentSource;
    int CurrentIndex = -1;
    quint64 CurrentEntryId = 0; // the list entry a pass works; 0 outside a pass
    QString VideoOutputFolder;
    QString AudioOutputFolder;
    QString JobOutputFolder;

    bool DiscJob = false;
    bool DvdDisc = false;
    bool SvcdDisc = false;
    bool VcdDisc = false;
    bool BluRayDisc = false;
    QString BluRayInput;
    QString DiscLabel; // the disc's volume label: a DVD job's output base name
    // The disc's folder (or image) as chosen; the .iso file a DVD job reads,
    // empty for a folder.
    QString DiscFolder;
    QString DiscImage;

    bool SampleMode = false;
    int SampleStartSeconds = 0;
    bool AnalyseOnly = false;
    bool JobFailed = false;
    QString FailureReason; // why JobFailed was set, when a step names it
    bool LogDetails = false;
    bool AddButtonUsed = false;

    // The job's archive settings, fixed when its output is named. The
    // password is the field's text as typed: kept in memory only.
    bool ArchiveWanted = false;
    int ArchiveSplitSize = 0;   // SplitBox entry
    int ArchiveEncryption = -1; // EncryptionBox entry
    bool ArchiveDeleteAfter = false;
    QString ArchivePassword;
    // Why the job's archive step failed; empty when it did not. The steps
    // after a failed archive step are not run, and the entry counts as
    // failed.
    QString ArchiveError;
    // The stored archive password does not decipher under the current
    // PasswordKey: no archive is made until the user enters a password.
    bool StoredPasswordUnreadable = false;

    // The MP3 encoder's bitrate option; kept when no bitrate is selected.
    QString LameBitrateArgs = QStringLiteral("-b 192");
    // The decoder's arguments when lame cannot read the source itself; its
    // WAV output feeds lame's standard input. Empty: lame reads the source.
    QStringList LameDecoderArgs;

    bool SourceHasVideo = false;
    bool SourceIsAudio = false;

    // The list entry's own StartTime and StopTime, kept by the queue when it
    // applies the entry (the analysis rewrites the cut fields on the panel).
    QString EntryStartTime = QStringLiteral("00:00:00");
    QString EntryStopTime = QStringLiteral("00:00:00");

    // The panel's choices the job works with, and whether a job froze them
    // when it took its entry (else each analysis takes them from the panel).
    JobInputs inputs;
    bool InputsFrozen = false;
    // Where the job shows its decisions; empty hooks show nothing.
    JobDisplay display;

    SourceFacts facts;
    CommandPieces pieces;
};

} // namespace kv
