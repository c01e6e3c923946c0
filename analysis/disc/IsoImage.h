#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kv {

// Read access to an ISO 9660 image (a disc image file or an optical
// device) without mounting it: its volume id, its folders and the bytes of
// a file. Names are as the ISO 9660 directory spells them, without the
// ";1" version.
class IsoImage {
public:
    explicit IsoImage(QString path);

    // Whether the image has an ISO 9660 primary volume descriptor.
    bool valid() const { return valid_; }
    // The volume id without its padding blanks.
    QString volumeId() const { return volumeId_; }

    struct Entry {
        QString name;
        bool folder = false;
        qint64 size = 0;
        quint32 sector = 0;
    };
    // The entries of a folder given as "" (the root) or "A/B", names matched
    // without regard to case; nullopt when there is no such folder.
    std::optional<QList<Entry>> list(const QString& folder) const;
    // Copies the file at `path` ("A/B.IFO") to `target`.
    bool extract(const QString& path, const QString& target) const;

private:
    std::optional<QList<Entry>> readFolder(quint32 sector, qint64 size) const;

    QString path_;
    bool valid_ = false;
    QString volumeId_;
    Entry root_;
};

} // namespace kv
