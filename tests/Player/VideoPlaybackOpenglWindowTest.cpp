// The video window's pictures as it hands them out: they keep their pixels after the engine
// has shown others and the frames behind them went back to be used again.
#include "Player/VideoFrame.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"

#include <gtest/gtest.h>

#include <QImage>

namespace Tavrin::Test {
namespace {

Player::VideoFramePtr Picture(Qt::GlobalColor color)
{
    QImage image(320, 240, QImage::Format_ARGB32);
    image.fill(color);
    return Player::VideoFrame::FromImage(image);
}

TEST(VideoPlaybackOpenglWindowTest, APictureHandedOutKeepsItsPixelsWhateverIsShownNext)
{
    Player::VideoPlaybackOpenglWindow window;
    const auto renderer = window.GetRenderer();
    renderer->DisplayImage(Picture(Qt::red));
    renderer->DisplayOverlayImage(Picture(Qt::yellow), 0);
    const QImage picture = window.CurrentPicture();
    const QImage overlay = window.CurrentOverlay();
    // The window lets go of the first frames; new ones of the same size take their memory.
    for (int i = 0; i < 8; ++i) {
        renderer->DisplayImage(Picture(Qt::blue));
        renderer->DisplayOverlayImage(Picture(Qt::green), 0);
    }
    ASSERT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(picture.pixelColor(160, 120), QColor(Qt::red));
    EXPECT_EQ(overlay.pixelColor(160, 120), QColor(Qt::yellow));
    EXPECT_EQ(window.CurrentPicture().pixelColor(160, 120), QColor(Qt::blue));
}

}  // namespace
}  // namespace Tavrin::Test
