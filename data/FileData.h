// One source image of the sequence: its path and name, whether it takes part in interlacing,
// the encoded thumbnail, preview, depth and refocused images cached for it, and why its file
// could not be read when those were made.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace tavrimond {

class FilesData;

class FileData : public QObject {
    Q_OBJECT

public:
    // Item roles through which a change of one file is announced by its list.
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        FilePathRole,
        EnabledRole,
        ThumbnailRole,
        ImageRole,
        DepthThumbnailRole,
        DepthImageRole,
        RefocusedThumbnailRole,
        RefocusedImageRole,
        ReadFailureRole,
    };
    Q_ENUM(Role)

    // Draws a fresh id from the process-wide counter.
    FileData();
    // A copy is a new record with a fresh id, no owning list and no connections; it carries the
    // name, path, enabled flag, cached images and generated flags.
    FileData(const FileData& other);
    // Copies the same fields onto this file; id, owning list and pending roles stay.
    FileData& operator=(const FileData& other);
    ~FileData() override;

    bool operator==(const FileData& other) const { return m_id == other.m_id; }
    bool operator!=(const FileData& other) const { return m_id != other.m_id; }

    int id() const { return m_id; }
    QString fileName() const { return m_fileName; }
    const QString& filePath() const { return m_filePath; }
    bool isEnabled() const { return m_enabled; }

    QByteArray thumbnail() const { return m_thumbnail; }
    QByteArray image() const { return m_image; }
    QByteArray depthThumbnail() const { return m_depthThumbnail; }
    QByteArray depthImage() const { return m_depthImage; }
    QByteArray refocusedThumbnail() const { return m_refocusedThumbnail; }
    QByteArray refocusedImage() const { return m_refocusedImage; }

    // Why the image file could not be read as a whole when its thumbnail and preview were made
    // (their pictures then show the error mark, or what could be decoded); empty when it was read.
    const QString& readFailure() const { return m_readFailure; }

    bool isThumbnailGenerated() const { return m_thumbnailGenerated; }
    bool isDepthThumbnailGenerated() const { return m_depthThumbnailGenerated; }
    bool isBokehImageGenerated() const { return m_bokehImageGenerated; }

    // Saved fields: an equal value does nothing; a new one emits saveRequest, then the role.
    void setFileName(const QString& fileName);
    void setFilePath(const QString& filePath);
    void setEnabled(const bool& enabled);

    // Cached images: stored unconditionally and announced by role, never saved.
    void setThumbnail(const QByteArray& thumbnail);
    void setImage(const QByteArray& image);
    void setDepthThumbnail(const QByteArray& depthThumbnail);
    void setDepthImage(const QByteArray& depthImage);
    void setBokehThumbnail(const QByteArray& refocusedThumbnail);
    void setBokehImage(const QByteArray& refocusedImage);

    // Announced by role like the cached images, never saved.
    void setReadFailure(const QString& readFailure);

    void setThumbnailGenerated(bool generated);
    void setDepthThumbnailGenerated(bool generated);
    void setBokehImageGenerated(bool generated);

    // Between the two calls changes only accumulate; endDataChange announces them at once
    // (an empty role list when nothing changed). Not nested: the first end closes the group.
    void beginDataChange() const;
    void endDataChange() const;

    // The list that announces this file's changes; set and cleared by FilesData.
    void setParent(FilesData* parent);
    FilesData* owningList() const { return m_parent; }

    // Raises a role, then announces what is pending when possible.
    void emitItemChanged(const Role& role) const;
    void emitItemChanged() const;

    static std::atomic<int> m_globalId;

signals:
    void saveRequest();

private:
    void copyFields(const FileData& other);

    FilesData* m_parent = nullptr;
    int m_id = 0;
    QString m_fileName;
    QString m_filePath;
    bool m_enabled = true;
    QByteArray m_thumbnail;
    QByteArray m_image;
    QByteArray m_depthThumbnail;
    QByteArray m_depthImage;
    QByteArray m_refocusedThumbnail;
    QByteArray m_refocusedImage;
    QString m_readFailure;
    bool m_thumbnailGenerated = false;
    bool m_depthThumbnailGenerated = false;
    bool m_bokehImageGenerated = false;
    mutable bool m_notifying = true;
    mutable QList<Role> m_pendingRoles;
};

} // namespace tavrimond

Q_DECLARE_METATYPE(tavrimond::FileData)
