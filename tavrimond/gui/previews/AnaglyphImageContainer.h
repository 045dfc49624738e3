// Receiver of the encoded left and right images of an anaglyph pair.
#pragma once

#include <QByteArray>

namespace tavrimond {

class AnaglyphImageContainer {
public:
    virtual ~AnaglyphImageContainer() = default;
    virtual void setRightImageBlob(const QByteArray& blob) = 0;
    virtual void setLeftImageBlob(const QByteArray& blob) = 0;
    virtual void reset() = 0;
};

} // namespace tavrimond
