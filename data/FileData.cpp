// Source-image record: saved fields, cached images and the grouped item-change announcements.
#include "data/FileData.h"

#include "data/FilesData.h"

namespace tavrimond {

// fetch_add returns the value before the increment, so the first record gets id 1 and the next
// gets 2. An id of 0 therefore never comes from the counter.
std::atomic<int> FileData::m_globalId{1};

// The increment is atomic, so records built on different threads still get distinct ids.
FileData::FileData() : QObject(nullptr), m_id(m_globalId.fetch_add(1)) {}

// The fresh id makes a copy unequal to its original under operator==. m_parent keeps its null
// default, so the copy reports to no list.
FileData::FileData(const FileData& other) : QObject(nullptr), m_id(m_globalId.fetch_add(1)) {
    copyFields(other);
}

// Self-assignment is skipped. This object's id, owning list, grouping flag and pending roles are
// left as they were.
FileData& FileData::operator=(const FileData& other) {
    if (this != &other)
        copyFields(other);
    return *this;
}

FileData::~FileData() = default;

// m_parent, m_id, m_notifying and m_pendingRoles are left out on purpose, because they belong to
// the target object.
void FileData::copyFields(const FileData& other) {
    m_fileName = other.m_fileName;
    m_filePath = other.m_filePath;
    m_thumbnail = other.m_thumbnail;
    m_image = other.m_image;
    m_depthThumbnail = other.m_depthThumbnail;
    m_depthImage = other.m_depthImage;
    m_refocusedThumbnail = other.m_refocusedThumbnail;
    m_refocusedImage = other.m_refocusedImage;
    m_readFailure = other.m_readFailure;
    m_enabled = other.m_enabled;
    m_thumbnailGenerated = other.m_thumbnailGenerated;
    m_depthThumbnailGenerated = other.m_depthThumbnailGenerated;
    m_bokehImageGenerated = other.m_bokehImageGenerated;
}

// saveRequest goes out before the role is announced, so listeners see the project marked before
// the row update.
void FileData::setFileName(const QString& fileName) {
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit saveRequest();
    emitItemChanged(FileNameRole);
}

void FileData::setFilePath(const QString& filePath) {
    if (m_filePath == filePath)
        return;
    m_filePath = filePath;
    emit saveRequest();
    emitItemChanged(FilePathRole);
}

void FileData::setEnabled(const bool& enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit saveRequest();
    emitItemChanged(EnabledRole);
}

// There is no equality test here, so storing the same bytes again still raises the role.
void FileData::setThumbnail(const QByteArray& thumbnail) {
    m_thumbnail = thumbnail;
    emitItemChanged(ThumbnailRole);
}

void FileData::setImage(const QByteArray& image) {
    m_image = image;
    emitItemChanged(ImageRole);
}

void FileData::setDepthThumbnail(const QByteArray& depthThumbnail) {
    m_depthThumbnail = depthThumbnail;
    emitItemChanged(DepthThumbnailRole);
}

void FileData::setDepthImage(const QByteArray& depthImage) {
    m_depthImage = depthImage;
    emitItemChanged(DepthImageRole);
}

void FileData::setBokehThumbnail(const QByteArray& refocusedThumbnail) {
    m_refocusedThumbnail = refocusedThumbnail;
    emitItemChanged(RefocusedThumbnailRole);
}

void FileData::setBokehImage(const QByteArray& refocusedImage) {
    m_refocusedImage = refocusedImage;
    emitItemChanged(RefocusedImageRole);
}

void FileData::setReadFailure(const QString& readFailure) {
    m_readFailure = readFailure;
    emitItemChanged(ReadFailureRole);
}

// The generated flags are neither announced nor saved. They only record whether the matching image
// was made.
void FileData::setThumbnailGenerated(bool generated) {
    m_thumbnailGenerated = generated;
}

void FileData::setDepthThumbnailGenerated(bool generated) {
    m_depthThumbnailGenerated = generated;
}

void FileData::setBokehImageGenerated(bool generated) {
    m_bokehImageGenerated = generated;
}

// The method is const because m_notifying is mutable, so grouping works through const references
// too.
void FileData::beginDataChange() const {
    m_notifying = false;
}

// Turning notification back on before the flush is what lets emitItemChanged pass its guard.
// Without a parent the roles stay pending.
void FileData::endDataChange() const {
    m_notifying = true;
    emitItemChanged();
}

void FileData::setParent(FilesData* parent) {
    m_parent = parent;
}

// A role already pending is not added again. Setting a thumbnail twice inside a group yields one
// ThumbnailRole entry.
void FileData::emitItemChanged(const Role& role) const {
    if (!m_pendingRoles.contains(role))
        m_pendingRoles.append(role);
    emitItemChanged();
}

// Roles raised while no list is set, or during a group, wait here. For example, a role set before
// the file is appended goes out with the next announcement made after it joins a list.
void FileData::emitItemChanged() const {
    if (!m_parent || !m_notifying)
        return;
    // Clear before announcing so that a listener changing the file again starts a new set.
    const QList<Role> roles = std::exchange(m_pendingRoles, {});
    // The list finds the row by this file's id, not by address.
    m_parent->emitDataChanged(*this, roles);
}

} // namespace tavrimond
