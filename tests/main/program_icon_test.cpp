// The program's own icon, built into the program and drawn by Qt's SVG
// icon engine (Debian package libqt6svg6).
#include "main/program_icon.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace program_icon_test {

TEST(ProgramIcon, DrawsAtTheSizesOfTitleAndTaskBars)
{
    const QIcon icon = wiring::programIcon();
    ASSERT_FALSE(icon.isNull()) << "the SVG icon engine (libqt6svg6) is missing";
    for (const int size : {16, 32, 64}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.width(), size);
        // Drawn, not blank: the corner is clear, the middle is the room's plan.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 200);
    }
}

} // namespace program_icon_test
