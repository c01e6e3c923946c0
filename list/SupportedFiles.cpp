/*
 * Holds the pattern lists that the add dialog offers and the extension test that lets a file into
 * the list. Both use one text, built once on first use: a leading bar, the video patterns, a
 * semicolon, then the audio patterns. The dialog filter is the localised label followed directly
 * by that text.
 */
#include "list/SupportedFiles.h"

#include "app/Language.h"
#include "app/LanguageTextNumbers.h"

namespace kv {

namespace {

const char16_t kVideoPatterns[] =
    u"*.3g2;*.3gp;*.3gp2;*.3gpp;*.8svx;*.amv;*.asf;*.avi;*.bik;*.cdg;*.dat;*.divx;*.dm"
    u"skm;*.dv;*.dvr-ms;*.evo;*.f4v;*.flv;*.gfx;*.h.264;*.m1v;*.m2p;*.m2ps;*.m2t;*.m2t"
    u"s;*.m2v;*.m4v;*.mkv;*.mod;*.mov;*.mp4;*.mpe;*.mpeg;*.mpeg1;*.mpeg2;*.mpeg4;*.mpg"
    u";*.mts;*.mxf;*.mpv;*.nsv;*.nut;*.nuv;*.ogg;*.ogm;*.ogv;*.pmf;*.ps;*.pva;*.qt;*.r"
    u"m;*.skm;*.tod;*.tp;*.trp;*.ts;*.xvid;*.vob;*.vro;*.wmv;*.wtv;*.webm"
    // Formats people have that every tool reads, after the given ones.
    u";*.mk3d;*.y4m;*.ivf;*.hevc;*.h265;*.264;*.265";

const char16_t kAudioPatterns[] =
    u"*.f32;*.f64;*.8svx;*.aiff;*.aif;*.aiffc;*.aifc;*.amb;*.amr\u2212nb;*.amr\u2212wb;*.au;*.sn"
    u"d;*.cdda;*.cdr;*.cvsd;*.cvs;*.cvu;*.cda;*.dvms;*.vms;*.flac;*.gsrt;*.gsm;*.hcom;"
    u"*.htk;*.ircam;*.ima;*.lpc;*.lpc10;*.m3u;*.mat;*.mat4;*.mat5;*.maud;*.mp3;*.mp2;*"
    u".m4a;*.nist;*.ogg;*.oss;*.paf;*.prc;*.pvf;*.sd2;*.sds;*.sln;*.sph;*.smp;*.sox;*."
    u"txw;*.voc;*.vorbis;*.vox;*.w64;*.wav;*.wavpcm;*.wve;*.xa;*.xi;"
    u"*.aac;*.ac3;*.dts;*.eac3;*.opus;*.oga;*.mka;*.wma;*.wv;*.ape;*.m4b;*.caf;*.tta;";

} // namespace

const QString& supportedPatternText() {
    // A function-local static, so the text is built on first call and then shared by
    // openDialogFilter and hasSupportedExtension.
    static const QString text = QLatin1Char('|') + QString::fromUtf16(kVideoPatterns) +
                                QLatin1Char(';') + QString::fromUtf16(kAudioPatterns);
    return text;
}

QString openDialogFilter(const LanguageTable& lang) {
    return lang.text(LangSection::OPENSAVE, opensave_text::kAllSupportedFiles) +
           supportedPatternText();
}

QString fileExtension(const QString& path) {
    // The slash search keeps a dot in a folder name from counting: "/a.b/file" gives an empty
    // extension because its last dot lies before the last slash. Only '/' is treated as a
    // separator.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return {};
    return path.mid(dot);
}

bool hasSupportedExtension(const QString& path) {
    const QString ext = fileExtension(path);
    // A bare "." has size 1 and would otherwise be found in the text for every such name.
    if (ext.size() < 2)
        return false;
    return supportedPatternText().contains(ext, Qt::CaseInsensitive);
}

} // namespace kv
