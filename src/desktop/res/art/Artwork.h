// The program's pictures, drawn by code: the three banners of the main menu and the
// application icon in its two sizes, all in one 16-colour palette.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Banner bitmaps by their resource number, 320 × 40: 129 "FOR STEREO", 130 "FOR MONORAL",
// 131 "FOR MONO & ST". Any other number gives a null pixmap.
QPixmap BannerBitmap(int resourceId);

// Icon 128 with its 32 × 32 and 16 × 16 images.
QIcon ApplicationIcon();

// The indexed images behind the two functions above, for the export tool and the tests.
// IconImage takes 32 or 16; other sizes and unknown banners give a null image.
QImage BannerImage(int resourceId);
QImage IconImage(int size);
