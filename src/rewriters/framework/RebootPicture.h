#pragma once
#include <QPixmap>

// The pictures of the reboot panel: a phone's recovery screen with its
// REBOOT button marked; the second also shows the cable being unplugged.
namespace RebootPicture {
QPixmap draw(bool unplugCable, const QSize &size);
}
