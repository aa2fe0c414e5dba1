/*
 * Checks the picture registry: each of fourteen resource numbers maps to a named pixmap of a fixed
 * size that is loaded once and then served from cache, whether fetched by number or by id, and
 * that has real content; numbers left out of the table give a null pixmap.
 */
#include "app/pictures.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace qv;

TEST(Pictures, FourteenPicturesByResourceNumberEachDrawnOnce) {
    struct Row {
        int number;
        const char* name;
        QSize size;
    };
    const Row table[] = {
        {168, "grid", {990, 240}},  {169, "meterstrip", {450, 8}}, {170, "meters_back", {906, 313}},
        {171, "meter2", {331, 8}},  {175, "meter3d", {10, 220}},   {176, "bback", {16, 16}},
        {177, "blback", {16, 16}},  {178, "rback", {16, 16}},      {179, "live", {949, 570}},
        {180, "down", {267, 54}},   {181, "up", {267, 54}},        {182, "intern", {267, 54}},
        {183, "print1", {267, 54}}, {185, "Tolvar4", {411, 280}},
    };
    ASSERT_EQ(pictures::all().size(), 14);
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        const auto id = static_cast<PictureId>(r.number);
        EXPECT_EQ(pictures::name(id), r.name);
        const QPixmap first = pictures::byResource(r.number);
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first.deviceIndependentSize().toSize(), r.size);
        const QPixmap again = pictures::get(id);
        // Equal cacheKey values show that get returns the very pixmap byResource loaded, and a
        // load count of 1 shows that neither call loaded it a second time.
        EXPECT_EQ(again.cacheKey(), first.cacheKey());
        EXPECT_EQ(pictures::loads(id), 1);
        // not one flat colour: something is drawn
        const QImage img = first.toImage();
        QSet<QRgb> colours;
        // Every second pixel in each direction is sampled; more than three distinct colours rules
        // out a blank or single-colour fill.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
        EXPECT_GT(colours.size(), 3) << "flat picture";
    }
    EXPECT_EQ(pictures::Tolvar4().cacheKey(), pictures::byResource(185).cacheKey());
    for (int unused : {0, 172, 173, 174, 184, 186})
        EXPECT_TRUE(pictures::byResource(unused).isNull()) << unused;
}
