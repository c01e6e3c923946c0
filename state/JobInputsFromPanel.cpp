/*
 * Copies the panel's current state into a JobInputs snapshot, one field per control, so that a job
 * keeps its choices while the panel changes. Item fields hold the selected index, so they are -1
 * when nothing is selected. The size choice comes from the window session and is false when no
 * session is given.
 */
#include "state/JobInputsFromPanel.h"

#include "state/PanelModel.h"
#include "state/WindowSession.h"

namespace kv {

JobInputs jobInputsFromPanel(const PanelModel& p, const WindowSession* session) {
    JobInputs in;
    in.profile = p.PresetsBox.itemIndex();
    in.formatItem = p.FormatGroupBox.itemIndex();
    in.tuneItem = p.TuneBox.itemIndex();
    in.noCrop = p.NoCropBox.checked();
    in.decomb = p.DecombBox.checked();
    // For a combo box this is the selected item, or the typed text when no item matches it.
    in.resizeText = p.ResizeBox.text();
    in.resizeItems = p.ResizeBox.items();
    in.sizeChosen = session && session->ResizeChosen;
    in.videoBitrate = p.VBitrateSpin.value();
    // The range is kept so that boundedVideoBitrate can clamp later values the way the spin does.
    in.videoBitrateMinimum = p.VBitrateSpin.minimum();
    in.videoBitrateMaximum = p.VBitrateSpin.maximum();
    in.autoBitrate = p.AutoBitrateBox.checked();
    in.originalBitrate = p.OriginalBitrateBox.checked();
    in.audioCodecItem = p.AudioCodecBox.itemIndex();
    in.audioBitrateItem = p.ABitrateBox.itemIndex();
    in.mixdownItem = p.MixdownBox.itemIndex();
    in.gain = p.GainSpin.value();
    in.audioLang = p.AudioLang.text();
    in.keepAllAudio = p.KeepAllAudioBox.checked();
    in.mp3BitrateItem = p.AABitrateBox.itemIndex();
    in.subtitleChoice = p.SubtitleGroup.itemIndex();
    in.subtitleLang = p.SubtitleLang.text();
    in.externalSub = p.ExternalSubEdit.text();
    in.alwaysMakeASample = p.AlwaysMakeASampleBox.checked();
    in.convertAllVideoFiles = p.ConvertAllVideoFilesBox.checked();
    in.makeArchive = p.MakeAnArchiveChk.checked();
    in.splitSize = p.SplitBox.itemIndex();
    in.encryptionType = p.EncryptionBox.itemIndex();
    in.deleteAfter = p.DeleteFileBox.checked();
    // The password travels as typed, in memory, with the snapshot.
    in.archivePassword = p.PasswordEdit.text();
    return in;
}

} // namespace kv
