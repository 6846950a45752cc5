// The program's pictures, drawn by code: the three banners of the main menu and the
// application icon in its two sizes.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Banner bitmaps by their resource number: 129 "FOR STEREO", 130 "FOR MONORAL",
// 131 "FOR MONO & ST". An unknown number gives a null pixmap.
QPixmap BannerBitmap(int resourceId);

// Icon 128 with its 32×32 and 16×16 images.
QIcon ApplicationIcon();

// The 16-colour images behind the two functions above, for tools and tests that need the
// pixels themselves.
QImage BannerImage(int resourceId);
QImage IconImage(int size);
