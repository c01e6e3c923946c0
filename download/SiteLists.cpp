/*
 * Holds the built-in site lists and the substring tests that classify a web address. siteListsIn
 * replaces the built-in supported and broken lists with the tool folder's text files when they
 * open, while the music list stays fixed in code. Each test asks whether any non-empty list entry
 * occurs in the address; extractSiteName and repairAddress do the small string work on an address
 * for messages and for a scheme-less youtu.be link.
 */
#include "download/SiteLists.h"

#include "app/TextLines.h"

#include <QFile>

namespace kv {

// The supported list used when DownSites.txt cannot be opened; entry order changes no test, since
// anySiteIn only asks whether some entry matches.
const QStringList& builtInDownSites() {
    // Sites the downloader's extractors handle; the first is listed twice,
    // as the window always carried it.
    static const QStringList sites = {
        QStringLiteral("youtube.com"),
        QStringLiteral("youtube.com"),
        QStringLiteral("youtu.be"),
        QStringLiteral("vimeo.com"),
        QStringLiteral("dailymotion.com"),
        QStringLiteral("twitch.tv"),
        QStringLiteral("soundcloud.com"),
        QStringLiteral("bandcamp.com"),
        QStringLiteral("mixcloud.com"),
        QStringLiteral("audiomack.com"),
        QStringLiteral("hearthis.at"),
        QStringLiteral("jamendo.com"),
        QStringLiteral("bilibili.com"),
        QStringLiteral("nicovideo.jp"),
        QStringLiteral("tiktok.com"),
        QStringLiteral("instagram.com"),
        QStringLiteral("facebook.com"),
        QStringLiteral("twitter.com"),
        QStringLiteral("reddit.com"),
        QStringLiteral("streamable.com"),
        QStringLiteral("rumble.com"),
        QStringLiteral("odysee.com"),
        QStringLiteral("bitchute.com"),
        QStringLiteral("archive.org"),
        QStringLiteral("ted.com"),
        QStringLiteral("vk.com"),
        QStringLiteral("ok.ru"),
        QStringLiteral("rutube.ru"),
        QStringLiteral("coub.com"),
        QStringLiteral("imgur.com"),
        QStringLiteral("tumblr.com"),
        QStringLiteral("flickr.com"),
        QStringLiteral("metacafe.com"),
        QStringLiteral("veoh.com"),
        QStringLiteral("arte.tv"),
        QStringLiteral("bbc.co.uk"),
        QStringLiteral("cbc.ca"),
        QStringLiteral("cnn.com"),
        QStringLiteral("espn.com"),
        QStringLiteral("nbc.com"),
        QStringLiteral("pbs.org"),
        QStringLiteral("npr.org"),
        QStringLiteral("zdf.de"),
        QStringLiteral("ardmediathek.de"),
        QStringLiteral("france.tv"),
        QStringLiteral("raiplay.it"),
        QStringLiteral("rtve.es"),
        QStringLiteral("svtplay.se"),
        QStringLiteral("nrk.no"),
        QStringLiteral("dr.dk"),
        QStringLiteral("yle.fi"),
        QStringLiteral("orf.at"),
        QStringLiteral("srf.ch"),
        QStringLiteral("nhk.or.jp"),
        QStringLiteral("abc.net.au"),
        QStringLiteral("sbs.com.au"),
        QStringLiteral("9gag.com"),
        QStringLiteral("ign.com"),
        QStringLiteral("gamespot.com"),
        QStringLiteral("mtv.com"),
        QStringLiteral("cbsnews.com"),
        QStringLiteral("foxnews.com"),
        QStringLiteral("washingtonpost.com"),
        QStringLiteral("nytimes.com"),
        QStringLiteral("aljazeera.com"),
        QStringLiteral("euronews.com"),
        QStringLiteral("bloomberg.com"),
        QStringLiteral("c-span.org"),
        QStringLiteral("weibo.com"),
        QStringLiteral("douyin.com"),
        QStringLiteral("youku.com"),
        QStringLiteral("iqiyi.com"),
        QStringLiteral("acfun.cn"),
        QStringLiteral("huya.com"),
        QStringLiteral("douyu.com"),
        QStringLiteral("afreecatv.com"),
        QStringLiteral("tv.naver.com"),
        QStringLiteral("twitcasting.tv"),
        QStringLiteral("dropbox.com"),
        QStringLiteral("drive.google.com"),
        QStringLiteral("udemy.com"),
        QStringLiteral("khanacademy.org"),
        QStringLiteral("linkedin.com"),
        QStringLiteral("pinterest.com"),
        QStringLiteral("trovo.live"),
        QStringLiteral("dlive.tv"),
        QStringLiteral("picarto.tv"),
        QStringLiteral("vidlii.com"),
        QStringLiteral("newgrounds.com"),
        QStringLiteral("crunchyroll.com"),
        QStringLiteral("vrt.be"),
        QStringLiteral("tvp.pl"),
        QStringLiteral("ceskatelevize.cz"),
        QStringLiteral("mediasetplay.mediaset.it"),
    };
    return sites;
}

const QStringList& audioSites() {
    // Fixed in code and replaced by no file; the broken list is built from it, so editing it can
    // change that list too.
    static const QStringList sites = {
        QStringLiteral("soundcloud.com"), QStringLiteral("bandcamp.com"),
        QStringLiteral("mixcloud.com"),   QStringLiteral("grooveshark.com"),
        QStringLiteral("audiomack.com"),  QStringLiteral("hearthis.at"),
        QStringLiteral("jamendo.com"),
    };
    return sites;
}

// Built from the music list by position, taking its fourth entry, so reordering audioSites()
// changes which site counts as broken.
const QStringList& builtInBrokenSites() {
    // The music site that closed: the downloader has no extractor for it.
    static const QStringList sites = {audioSites().at(3)};
    return sites;
}

// Only this word triggers repairAddress; a youtube.com address does not contain it and is left
// alone.
const QString& schemeRepairWord() {
    static const QString word = QStringLiteral("youtu.be");
    return word;
}

namespace {

// The file's lines, or `builtIn` when there is no such file.
QStringList listFile(const QString& path, const QStringList& builtIn) {
    QFile file(path);
    // A file that is absent or cannot be opened gives the built-in list; an empty readable file
    // replaces it and then matches nothing.
    if (!file.open(QIODevice::ReadOnly))
        return builtIn;
    // Every line is an entry as written: an empty one never matches, one
    // with blanks matches only with them.
    return codePageTextLines(file.readAll());
}

} // namespace

// The file name is appended without a separator, so `toolFolder` must end with one: "lib/" gives
// "lib/DownSites.txt".
SiteLists siteListsIn(const QString& toolFolder) {
    return {listFile(toolFolder + QStringLiteral("DownSites.txt"), builtInDownSites()),
            listFile(toolFolder + QStringLiteral("DownSitesBroken.txt"), builtInBrokenSites())};
}

bool anySiteIn(const QStringList& sites, const QString& address) {
    bool found = false;
    for (const QString& site : sites)
        found = found || (!site.isEmpty() && address.contains(site, Qt::CaseSensitive));
    return found;
}

bool itsAnOnlineVideoFile(const SiteLists& sites, const QString& text) {
    return anySiteIn(sites.supported, text);
}

bool itsABrokenOnline(const SiteLists& sites, const QString& address) {
    return anySiteIn(sites.broken, address);
}

bool itsAnOnlineAudioFile(const QString& address) {
    return anySiteIn(audioSites(), address);
}

QString extractSiteName(const QString& address) {
    QString rest;
    bool taken = false;
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        const qsizetype at = address.indexOf(scheme);
        if (at >= 0) {
            rest = address.mid(at + scheme.size());
            taken = true;
            break;
        }
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (!taken || slash < 0)
        return {};
    return rest.left(slash);
}

QString repairAddress(const QString& address) {
    if (address.contains(schemeRepairWord()) && !address.contains(QLatin1String("http")))
        return QStringLiteral("http://") + address;
    return address;
}

} // namespace kv
