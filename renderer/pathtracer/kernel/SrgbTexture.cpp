// Loading and sharing of 8-bit textures.
#include "renderer/pathtracer/kernel/SrgbTexture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QtGlobal>

#include <limits>
#include <map>
#include <tuple>
#include <mutex>

namespace ccl::kernel {

namespace {

struct CacheKey {
    QString path;
    qint64 modified;
    qint64 size;
    bool srgb;
    bool operator<(const CacheKey& o) const {
        return std::tie(path, modified, size, srgb) < std::tie(o.path, o.modified, o.size, o.srgb);
    }
};

std::mutex cacheMutex;
std::map<CacheKey, std::weak_ptr<const SrgbTexture>> cache;
// The last texture stays loaded after its sessions end: a new scene of the same print (every
// "create" of the simulation) would otherwise read the whole image again.
std::shared_ptr<const SrgbTexture> lastLoaded;

}  // namespace

float SrgbTexture::srgbToLinear(int byte) {
    const double c = byte / 255.0;
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

SrgbTexture::SrgbTexture(QImage image, bool srgb) : m_image(std::move(image)) {
    if (m_image.format() != QImage::Format_RGB32 && m_image.format() != QImage::Format_ARGB32)
        m_image = m_image.convertToFormat(QImage::Format_RGB32);
    m_bits = m_image.constBits();
    m_stride = m_image.bytesPerLine();
    m_width = m_image.width();
    m_height = m_image.height();
    for (int i = 0; i < 256; ++i)
        m_lut[i] = srgb ? srgbToLinear(i) : float(i) / 255.0f;
}

std::shared_ptr<const SrgbTexture> SrgbTexture::load(const QString& path, bool srgb) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return nullptr;
    const CacheKey key{info.absoluteFilePath(), info.lastModified().toMSecsSinceEpoch(), info.size(), srgb};
    {
        std::lock_guard lock(cacheMutex);
        if (auto it = cache.find(key); it != cache.end())
            if (auto texture = it->second.lock())
                return texture;
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    // Qt refuses images above its allocation limit (256 MB by default); a print at full
    // resolution is larger, and this file is one the user asked to show.
    if (size.isValid()) {
        const qint64 megabytes = qint64(size.width()) * size.height() * 4 / (1024 * 1024) + 1;
        if (megabytes > QImageReader::allocationLimit())
            QImageReader::setAllocationLimit(int(std::min<qint64>(megabytes, std::numeric_limits<int>::max())));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        qWarning() << "Cannot read image texture" << path << reader.errorString();
        return nullptr;
    }
    auto texture = std::make_shared<const SrgbTexture>(std::move(image), srgb);
    std::lock_guard lock(cacheMutex);
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    cache[key] = texture;
    lastLoaded = texture;
    return texture;
}

}  // namespace ccl::kernel
