/*
 * Loads MediaInfo with dlopen from an explicit path, binds its C entry points by name and sets a
 * process-wide unit table. MediaInfoFile wraps one reading of a file. It identifies the file by
 * stat (device, inode, size, modification time) and reuses the library's single kept handle when
 * path and identity match. Otherwise it creates and opens a new handle under a UTF-8 thread
 * locale. When the reading ends, a file with a known identity becomes the library's kept reading,
 * replacing and closing the previous one, and any other handle is closed. load must succeed first,
 * or every reading answers empty.
 */
#include "analysis/MediaInfoLibrary.h"

#include "app/AppContext.h"
#include "state/JobState.h"

#include <QFile>

#include <dlfcn.h>
#include <locale.h>

#include <string>

#include <sys/stat.h>

namespace kv {
namespace {

// Get's last two arguments: the info kind asking for text and the search kind by parameter name.
constexpr int kInfoText = 1;
constexpr int kSearchByName = 0;

// A symbol the library lacks leaves the target null, which load's required check then catches.
template <typename Fn> void bind(void* module, const char* name, Fn& target) {
    target = reinterpret_cast<Fn>(::dlsym(module, name));
}

QString fromWide(const wchar_t* text) {
    return text ? QString::fromWCharArray(text) : QString();
}

// The library turns a wide file name into bytes with the C library's
// character conversion, which fails on any non-ASCII name under the "C"
// locale. File names here are UTF-8 (as Qt writes them), so the calling
// thread converts as UTF-8 while the library opens the file.
class Utf8Conversion {
public:
    Utf8Conversion() {
        // newlocale fails where no C.UTF-8 locale exists; the thread then keeps its current locale
        // and nothing is restored.
        utf8_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (utf8_)
            previous_ = ::uselocale(utf8_);
    }
    ~Utf8Conversion() {
        if (!utf8_)
            return;
        ::uselocale(previous_);
        ::freelocale(utf8_);
    }
    Utf8Conversion(const Utf8Conversion&) = delete;
    Utf8Conversion& operator=(const Utf8Conversion&) = delete;

private:
    locale_t utf8_ = nullptr;
    locale_t previous_ = nullptr;
};

} // namespace

QString MediaInfoLibrary::pathIn(const QString& appFolder) {
    return appFolder + QStringLiteral("lib/libmediainfo.so.0");
}

QString MediaInfoLibrary::unitLanguageTable() {
    // Keys and values as the library's language files spell them; the
    // leading blank belongs to the key where there is one.
    static const char* const rows[] = {
        " Kbps; Kbps", " Mbps; Mbps", " Gbps; Gbps", " bps; bps",  "h;h",        "mn;mn",     "s;s",
        "ms;ms",       " fps; fps",   " fps1; fps",  " fps2; fps", " fps3; fps", " KHz; KHz",
    };
    QString table;
    for (const char* row : rows)
        table += QLatin1String(row) + QLatin1Char('\n');
    return table;
}

bool MediaInfoLibrary::load(const QString& path) {
    // The module is opened once; a later call skips straight to rebinding the entry points.
    if (!module_) {
        // The file named, never a search of the system's library paths.
        if (!path.contains(QLatin1Char('/')) || !QFile::exists(path)) {
            error_ = QStringLiteral("no library file at ") + path;
            return false;
        }
        // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than
        // at the first call.
        module_ = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module_) {
            const char* why = ::dlerror();
            error_ = why ? QString::fromLocal8Bit(why) : QStringLiteral("dlopen failed");
            return false;
        }
    }

    // Reset first, so that no pointer from an earlier binding survives a symbol that is now
    // missing.
    fn_ = EntryPoints{};
    bind(module_, "MediaInfo_New", fn_.New);
    bind(module_, "MediaInfo_Delete", fn_.Delete);
    bind(module_, "MediaInfo_Open", fn_.Open);
    bind(module_, "MediaInfo_Close", fn_.Close);
    bind(module_, "MediaInfo_Inform", fn_.Inform);
    bind(module_, "MediaInfo_GetI", fn_.GetI);
    bind(module_, "MediaInfo_Get", fn_.Get);
    bind(module_, "MediaInfo_Option", fn_.Option);
    bind(module_, "MediaInfo_State_Get", fn_.State_Get);
    bind(module_, "MediaInfo_Count_Get", fn_.Count_Get);
    bind(module_, "MediaInfoA_New", fn_.NewA);
    bind(module_, "MediaInfoA_Delete", fn_.DeleteA);
    bind(module_, "MediaInfoA_Open", fn_.OpenA);
    bind(module_, "MediaInfoA_Close", fn_.CloseA);
    bind(module_, "MediaInfoA_Inform", fn_.InformA);
    bind(module_, "MediaInfoA_GetI", fn_.GetIA);
    bind(module_, "MediaInfoA_Get", fn_.GetA);
    bind(module_, "MediaInfoA_Option", fn_.OptionA);
    bind(module_, "MediaInfoA_State_Get", fn_.State_GetA);
    bind(module_, "MediaInfoA_Count_Get", fn_.Count_GetA);

    // Only these six must exist; Inform, GetI and the narrow set may stay null, and inform()
    // checks its own pointer.
    const std::pair<const char*, bool> required[] = {
        {"MediaInfo_New", fn_.New != nullptr},   {"MediaInfo_Delete", fn_.Delete != nullptr},
        {"MediaInfo_Open", fn_.Open != nullptr}, {"MediaInfo_Close", fn_.Close != nullptr},
        {"MediaInfo_Get", fn_.Get != nullptr},   {"MediaInfo_Option", fn_.Option != nullptr},
    };
    for (const auto& [name, present] : required) {
        if (!present) {
            // module_ stays mapped; only loaded() turns false.
            usable_ = false;
            error_ = QStringLiteral("the library has no entry point ") + QLatin1String(name);
            return false;
        }
    }

    // Process-wide, before any handle exists.
    option(QStringLiteral("Language"), unitLanguageTable());
    usable_ = true;
    error_.clear();
    return true;
}

QString MediaInfoLibrary::option(const QString& name, const QString& value) const {
    if (!fn_.Option)
        return {};
    const std::wstring wideName = name.toStdWString();
    const std::wstring wideValue = value.toStdWString();
    // A null handle makes MediaInfo_Option apply to the whole process.
    return fromWide(fn_.Option(nullptr, wideName.c_str(), wideValue.c_str()));
}

namespace {

bool identify(const QString& path, MediaInfoLibrary::FileIdentity& identity) {
    struct stat info {};
    // When stat fails, the reading's identity stays unknown, so it is closed at its end and never
    // kept.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    // Nanoseconds since the epoch: 1 second and 5 nanoseconds give 1000000005.
    identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

} // namespace

MediaInfoLibrary::~MediaInfoLibrary() {
    closeHandle(kept_.handle);
}

void MediaInfoLibrary::closeHandle(void* handle) const {
    if (!handle)
        return;
    fn_.Close(handle);
    fn_.Delete(handle);
}

void* MediaInfoLibrary::takeKept(const QString& path, const FileIdentity& identity,
                                 bool* opened) const {
    // Any change of size or modification time misses; the stale handle stays kept until keep
    // replaces it.
    if (!kept_.handle || kept_.path != path || !(kept_.identity == identity))
        return nullptr;
    void* handle = kept_.handle;
    *opened = kept_.opened;
    // Clearing the slot passes ownership to the caller, so the library's destructor cannot close
    // this handle too.
    kept_ = KeptReading{};
    return handle;
}

void MediaInfoLibrary::keep(const QString& path, const FileIdentity& identity, void* handle,
                            bool opened) const {
    // Only one reading is kept. The handle being stored was taken out by takeKept or newly made,
    // so the old one closed here is never the same handle.
    closeHandle(kept_.handle);
    kept_ = KeptReading{path, identity, handle, opened};
}

MediaInfoFile::MediaInfoFile(const MediaInfoLibrary* library, const QString& path) {
    // Without a loaded library handle_ stays null, and every query answers empty.
    if (!library || !library->loaded())
        return;
    library_ = library;
    fn_ = &library->entryPoints();
    path_ = path;
    identityKnown_ = identify(path, identity_);
    if (identityKnown_) {
        // A reused handle keeps the opened flag of its first opening; the file is not reopened.
        handle_ = library->takeKept(path, identity_, &opened_);
        if (handle_)
            return;
    }
    handle_ = fn_->New();
    if (!handle_)
        return;
    const std::wstring widePath = path.toStdWString();
    // The locale is switched only for the duration of Open, where the library converts the file
    // name.
    const Utf8Conversion utf8;
    opened_ = fn_->Open(handle_, widePath.c_str()) != 0;
}

MediaInfoFile::~MediaInfoFile() {
    if (!handle_)
        return;
    // A file whose state is unknown may change unseen: not kept.
    if (identityKnown_) {
        // Ownership passes to the library as its kept reading.
        library_->keep(path_, identity_, handle_, opened_);
        return;
    }
    fn_->Close(handle_);
    fn_->Delete(handle_);
}

QString MediaInfoFile::get(MediaStream kind, int stream, const QString& parameter) const {
    // Negative stream numbers are refused before the cast to size_t, where -1 would become a huge
    // index.
    if (!handle_ || stream < 0)
        return {};
    const std::wstring wideParameter = parameter.toStdWString();
    return fromWide(fn_->Get(handle_, int(kind), size_t(stream), wideParameter.c_str(), kInfoText,
                             kSearchByName));
}

int MediaInfoFile::getInt(MediaStream kind, int stream, const QString& parameter) const {
    return mediaInfoInteger(get(kind, stream, parameter));
}

QString MediaInfoFile::inform() const {
    if (!handle_ || !fn_->Inform)
        return {};
    return fromWide(fn_->Inform(handle_, 0));
}

int mediaInfoInteger(const QString& text) {
    bool ok = false;
    // Strict base-10 parsing: "1 431", "12.5" and "" all give 0.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

void mainMediaInfoProc(AppContext& ctx) {
    JobState& job = ctx.job;
    int videoCount = 0;
    {
        const MediaInfoFile file(ctx.mediaInfo, job.CurrentSource);
        videoCount = file.getInt(MediaStream::General, 0, QStringLiteral("VideoCount"));
    }
    job.facts.VideoTrackCount = videoCount;
    // A source with no video stream, or one MediaInfo could not read, counts as audio.
    job.SourceHasVideo = videoCount != 0;
    job.SourceIsAudio = videoCount == 0;
}

} // namespace kv
