#pragma once
// The program's own pictures, asked for by resource number. Each is drawn once, on its
// first request, and the same picture is handed to every later user until the program
// ends. A number that names no picture gives a null pixmap.

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace qv {

enum class PictureId : int {
    grid = 168,         // response graph backdrop, 990 x 240
    meterstrip = 169,   // full-length level bar, 450 x 8
    meters_back = 170,  // meter window backdrop, 906 x 313
    meter2 = 171,       // full-length compression bar, 331 x 8
    meter3d = 175,      // live mixer meter cover, 10 x 220
    bback = 176,        // icon of a set toggle (overview, gain window)
    blback = 177,       // icon of the selected live mixer channel label
    rback = 178,        // icon of a set toggle (channel editor, live mixer)
    live = 179,         // live mixer backdrop, 949 x 570
    down = 180,         // presets window banner over the send buttons, 267 x 54
    up = 181,           // ... over the save buttons
    intern = 182,       // ... over the preset list
    print1 = 183,       // ... over the print button
    Tolvar4 = 185,      // the maker's logo, splash and About window, 411 x 280
};

namespace pictures {

// The picture of a resource number; null for a number that holds none.
QPixmap byResource(int number);
QPixmap get(PictureId id);

// A copy of `picture` without an alpha channel when every pixel of it is opaque (else the
// picture itself): a backdrop drawn again and again is then copied, not blended.
QPixmap opaque(const QPixmap& picture);

QPixmap grid();
QPixmap meterstrip();
QPixmap meters_back();
QPixmap meter2();
QPixmap meter3d();
QPixmap bback();
QPixmap blback();
QPixmap rback();
QPixmap live();
QPixmap down();
QPixmap up();
QPixmap intern();
QPixmap print1();
QPixmap Tolvar4();

// The 14 pictures in table order, their names and sizes.
const QList<PictureId>& all();
QString name(PictureId id);
QSize size(PictureId id);

// How many times a picture has been drawn since start (1 once it has been used).
int loads(PictureId id);
// Empties every cache slot; called when the event loop has ended.
void release();

}  // namespace pictures
}  // namespace qv
