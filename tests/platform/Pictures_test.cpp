// The program's own pictures: every key draws something of its own at every size.
#include "platform/Pictures.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Counts each pixel that is not fully transparent, so the faint pixels of a smoothed edge count as
// drawn.
int opaquePixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                ++n;
    return n;
}

TEST(Pictures, EveryKeyDrawsAPictureOfItsOwn)
{
    const QStringList keys = Pictures::keys();
    // The keys the windows ask for by name.
    for (const char *key : { "Plus", "Minus", "Popup", "EditFlag", "NewFlag", "imgPlus", "imgMinus",
             "imgEditFlag", "imgNewFlag", "PubOpen", "PubClose", "Cata", "CataEdit", "SendCata", "UnSendCata",
             "Search", "Print", "Save", "CNPublish", "USPublish", "Expand", "Refresh", "First", "Last" })
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;

    QHash<QByteArray, QString> seen;
    for (const QString &key : keys) {
        for (int size : { 16, 32 }) {
            const QImage img = Pictures::image(key, size);
            ASSERT_EQ(img.size(), QSize(size, size)) << key.toStdString();
            // The bounds at size 16 are more than 12 and fewer than 256 pixels, and at size 32
            // more than 51 and fewer than 1024.
            const int opaque = opaquePixels(img);
            EXPECT_GT(opaque, size * size / 20) << key.toStdString() << " draws next to nothing";
            EXPECT_LT(opaque, size * size) << key.toStdString() << " leaves no transparent edge";
        }
        const QImage small = Pictures::image(key, 16);
        // The byte array copies the pixels, so they can serve as a hash key after the image is
        // gone.
        const QByteArray bits(reinterpret_cast<const char *>(small.constBits()), small.sizeInBytes());
        // Empty when no earlier key drew the same pixels.
        const QString same = seen.value(bits);
        // Two keys may share a picture if either begins with "img". Both are tested because either
        // of the pair may come first in the list.
        const bool alias = key.startsWith(QStringLiteral("img")) || same.startsWith(QStringLiteral("img"));
        if (!same.isEmpty() && !alias)
            ADD_FAILURE() << key.toStdString() << " looks exactly like " << same.toStdString();
        seen.insert(bits, key);
    }
    // An "img" key gives the same picture as its plain name, while two different plain names must
    // differ.
    EXPECT_EQ(Pictures::image(QStringLiteral("imgPlus")), Pictures::image(QStringLiteral("Plus")));
    EXPECT_NE(Pictures::image(QStringLiteral("Plus")), Pictures::image(QStringLiteral("Minus")));
}

TEST(Pictures, UnknownKeysAndSizes)
{
    EXPECT_FALSE(Pictures::has(QStringLiteral("plus"))) << "keys compare exactly";
    EXPECT_TRUE(Pictures::image(QStringLiteral("NoSuchPicture")).isNull());
    EXPECT_TRUE(Pictures::icon(QStringLiteral("NoSuchPicture")).isNull());
    // A size of 0 gives a null image even for a key that exists.
    EXPECT_TRUE(Pictures::image(QStringLiteral("Plus"), 0).isNull());
    EXPECT_FALSE(Pictures::icon(QStringLiteral("Plus")).isNull());
}

TEST(Pictures, ProgramIcon)
{
    for (int size : { 16, 48, 256 }) {
        const QImage img = Pictures::appImage(size);
        ASSERT_EQ(img.size(), QSize(size, size));
        // The program's icon has to fill more of its square than the other pictures: over half,
        // which is 128 pixels at size 16.
        EXPECT_GT(opaquePixels(img), size * size / 2) << size;
    }
    const QIcon icon = Pictures::appIcon();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
    // Compared at 16 pixels, where small pictures are most easily mistaken for each other.
    for (const QString &key : Pictures::keys())
        EXPECT_NE(Pictures::appImage(16), Pictures::image(key, 16)) << key.toStdString();
}

} // namespace
