#pragma once

#include "audio/rip/RipJob.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace kv {

struct AppContext;

// The rip's own state.
struct CdRipState {
    QString CDDriveRoot;        // the chosen drive device or disc image
    int CDDriveIndex = 0;       // its entry in ComboBoxDrives
    QStringList ComboBoxDrives; // the optical drives, then a chosen image
    QString RipOutputName;      // album mode: the MP3; tracks mode: the prefix
    QString RipFolder;          // where the rip writes, fixed when it starts
};

// The audio CD button: checks the chosen drive or disc image, names the
// files, logs the rip, runs it off the UI thread with its progress on the
// rip panel, and ends it with the completion step of a conversion.
class CdRip : public QObject {
    Q_OBJECT
public:
    explicit CdRip(AppContext& ctx, QObject* parent = nullptr);
    ~CdRip() override;

    // EnumarateDrives: ComboBoxDrives := the optical drives libcdio finds.
    const QStringList& enumarateDrives();
    // ConvertAudioCDBtnClick once the user chose a drive or an image
    // (`source`, empty when the chooser was cancelled): true when a rip
    // started. No drive and no image: "No optical drives found!"; no audio
    // track on it: SPANEL 79.
    bool convertAudioCDBtnClick(const QString& source);
    // RipStopBtnClick.
    void ripStopBtnClick();
    bool ripping() const;

    const CdRipState& state() const { return state_; }
    // How many files the running (or last) rip writes.
    int fileCount() const { return fileCount_; }

    // Where the drives come from (tests have none); at most this many MP3
    // encoders at once.
    std::function<QStringList()> listDrives;
    int maxEncoders = 1;
    std::function<void(bool busy)> setBusyCursor;
    // The date and time that album mode names its file after.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

Q_SIGNALS:
    void fileWritten(const QString& path);
    // "track% - disc%", as the rip panel shows it.
    void progress(const QString& text);
    // After the completion step.
    void ripFinished(const kv::RipResult& result);

private:
    // IsAudioCD: the disc holds at least one audio track.
    static bool isAudioCD(const QString& source);
    void ripAudioCD();
    void ripProgress(int trackPercent, int discPercent);
    void ripEnded(const RipResult& result);

    AppContext& ctx_;
    CdRipState state_;
    std::unique_ptr<RipJob> job_;
    int fileCount_ = 0;
};

} // namespace kv
