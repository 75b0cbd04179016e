// Decodes the cover picture with libjpeg; a damaged picture gives a null image, never a stop.
#pragma once

#include <QByteArray>
#include <QImage>

namespace mtsim {

QImage DecodeJpeg(const QByteArray& bytes);

}  // namespace mtsim
