// The program's pictures, drawn by code: the three banners of the main menu and the
// application icon at every size and as a scalable picture, all in one 16-colour palette.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// Banner bitmaps by their resource number, 320 × 40: 129 "FOR STEREO", 130 "FOR MONORAL",
// 131 "FOR MONO & ST". Any other number gives a null pixmap.
QPixmap BannerBitmap(int resourceId);

// The sizes that desktops ask an application icon for.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
inline constexpr int kSmallestIcon = 16;
inline constexpr int kLargestIcon = 1024;

// Icon 128 with an image drawn at each of kIconSizes.
QIcon ApplicationIcon();

// The indexed images behind the two functions above, for the export tool and the tests.
// IconImage draws the icon at any size from kSmallestIcon to kLargestIcon; other sizes and
// unknown banners give a null image.
QImage BannerImage(int resourceId);
QImage IconImage(int size);

// The icon as an SVG document made of the same shapes.
QByteArray IconSvg();
