#pragma once

#include <QString>

#include <cstddef>

namespace kv {

struct AppContext;

// MediaInfo stream kinds as the library numbers them.
enum class MediaStream { General = 0, Video = 1, Audio = 2, Text = 3 };

// The MediaInfo library, loaded at run time from the tool folder and bound by
// name; the program is never linked to it. Loading also sets the library's
// process-wide text language to a table that gives back the older unit texts
// the analysis parses ("2mn 5s 21ms", "1 431 Kbps").
class MediaInfoLibrary {
public:
    // The wide-character interface takes wchar_t texts (UTF-32 on Linux).
    using Handle = void*;
    using NewFn = void* (*)();
    using DeleteFn = void (*)(void*);
    using OpenFn = size_t (*)(void*, const wchar_t*);
    using CloseFn = void (*)(void*);
    using InformFn = const wchar_t* (*)(void*, size_t);
    using GetIFn = const wchar_t* (*)(void*, int, size_t, size_t, int);
    using GetFn = const wchar_t* (*)(void*, int, size_t, const wchar_t*, int, int);
    using OptionFn = const wchar_t* (*)(void*, const wchar_t*, const wchar_t*);
    using StateGetFn = size_t (*)(void*);
    using CountGetFn = size_t (*)(void*, int, size_t);
    // The narrow-character interface (UTF-8 texts); bound but not used.
    using NewAFn = void* (*)();
    using DeleteAFn = void (*)(void*);
    using OpenAFn = size_t (*)(void*, const char*);
    using CloseAFn = void (*)(void*);
    using InformAFn = const char* (*)(void*, size_t);
    using GetIAFn = const char* (*)(void*, int, size_t, size_t, int);
    using GetAFn = const char* (*)(void*, int, size_t, const char*, int, int);
    using OptionAFn = const char* (*)(void*, const char*, const char*);
    using StateGetAFn = size_t (*)(void*);
    using CountGetAFn = size_t (*)(void*, int, size_t);

    // The twenty entry points; null where the library lacks one.
    struct EntryPoints {
        NewFn New = nullptr;
        DeleteFn Delete = nullptr;
        OpenFn Open = nullptr;
        CloseFn Close = nullptr;
        InformFn Inform = nullptr;
        GetIFn GetI = nullptr;
        GetFn Get = nullptr;
        OptionFn Option = nullptr;
        StateGetFn State_Get = nullptr;
        CountGetFn Count_Get = nullptr;
        NewAFn NewA = nullptr;
        DeleteAFn DeleteA = nullptr;
        OpenAFn OpenA = nullptr;
        CloseAFn CloseA = nullptr;
        InformAFn InformA = nullptr;
        GetIAFn GetIA = nullptr;
        GetAFn GetA = nullptr;
        OptionAFn OptionA = nullptr;
        StateGetAFn State_GetA = nullptr;
        CountGetAFn Count_GetA = nullptr;
    };

    MediaInfoLibrary() = default;
    // The library stays mapped until the process ends: its global state
    // (options, tables) must outlive every handle. The kept reading closes.
    ~MediaInfoLibrary();
    MediaInfoLibrary(const MediaInfoLibrary&) = delete;
    MediaInfoLibrary& operator=(const MediaInfoLibrary&) = delete;

    // AppFolder + "lib/libmediainfo.so.0".
    static QString pathIn(const QString& appFolder);

    // LoadMediaInfoLibrary: loads the file (once; a later call only repeats
    // the look-ups), binds the entry points and sets the unit table. False,
    // with errorText() telling why, when the file does not load or an entry
    // point the program calls (New, Delete, Open, Close, Get, Option) is
    // missing; the object is then unusable.
    bool load(const QString& path);
    bool loaded() const { return usable_; }
    const QString& errorText() const { return error_; }
    const EntryPoints& entryPoints() const { return fn_; }

    // A process-wide option (handle-less MediaInfo_Option); its answer.
    QString option(const QString& name, const QString& value) const;

    // The table that overrides only the unit texts, one "key;value" a line.
    static QString unitLanguageTable();

    // What tells one state of a file from another: a reading of it is kept
    // only while these stay the same.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        bool operator==(const FileIdentity&) const = default;
    };

private:
    friend class MediaInfoFile;
    // The last reading a MediaInfoFile ended with stays open: the
    // classification and the analysis of one file (each opens it anew)
    // share one handle, as one run of the mediainfo program would.
    struct KeptReading {
        QString path;
        FileIdentity identity;
        void* handle = nullptr;
        bool opened = false;
    };
    void* takeKept(const QString& path, const FileIdentity& identity, bool* opened) const;
    void keep(const QString& path, const FileIdentity& identity, void* handle, bool opened) const;
    void closeHandle(void* handle) const;
    mutable KeptReading kept_;

    void* module_ = nullptr;
    bool usable_ = false;
    QString error_;
    EntryPoints fn_;
};

// One reading of one file, opened and queried by its user. When it ends,
// the library keeps it for the next reading of the same, unchanged file.
// With an unloaded library every answer is empty.
class MediaInfoFile {
public:
    MediaInfoFile(const MediaInfoLibrary* library, const QString& path);
    ~MediaInfoFile();
    MediaInfoFile(const MediaInfoFile&) = delete;
    MediaInfoFile& operator=(const MediaInfoFile&) = delete;

    // Whether the library could open the file (the analysis does not ask:
    // an unreadable file simply answers empty texts).
    bool opened() const { return opened_; }

    // Text information of a parameter looked up by name; empty when the
    // stream or parameter is absent. Stream numbers count from 0.
    QString get(MediaStream kind, int stream, const QString& parameter) const;
    // The same answer read as an integer: 0 for anything that is not one.
    int getInt(MediaStream kind, int stream, const QString& parameter) const;
    // The library's complete text report.
    QString inform() const;

private:
    const MediaInfoLibrary* library_ = nullptr;
    const MediaInfoLibrary::EntryPoints* fn_ = nullptr;
    QString path_;
    MediaInfoLibrary::FileIdentity identity_;
    bool identityKnown_ = false;
    void* handle_ = nullptr;
    bool opened_ = false;
};

// A MediaInfo number: the text as a decimal integer, 0 for anything else
// (empty text, blanks, decimals, overflow).
int mediaInfoInteger(const QString& text);

// MainMediaInfoProc: classifies CurrentSource as video (SourceHasVideo) or,
// when MediaInfo finds no video stream, as audio (SourceIsAudio).
void mainMediaInfoProc(AppContext& ctx);

} // namespace kv
