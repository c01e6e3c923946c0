/*
 * Tests the program's drawn artwork. Every control icon, plus the application, globe and lock
 * pictures, must render at 1x, 1.5x and 2x at the right device size, with enough painted area and
 * a narrow soft edge, drawn anew at each scale. Other tests check which control names have
 * pictures, that states and roles differ, and that the globe changes with its turn. A last test
 * writes a contact sheet and a large application icon to a screenshots folder. A global
 * environment creates the GUI application before any test and deletes it after all.
 */
#include "ui/art/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Pixmaps and painting need a QGuiApplication; this environment provides one for the whole test
// binary.
class GuiApplication : public ::testing::Environment {
public:
    void SetUp() override {
        // Static, because the application keeps references to argc and argv for its whole life,
        // which outlasts SetUp.
        static int argc = 1;
        static char name[] = "artwork_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QGuiApplication* app_ = nullptr;
};

// Registers during static initialisation; the framework owns the environment, and the pointer is
// kept only so the call runs.
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new GuiApplication);

// The share of pixels that are not transparent.
double coverage(const QImage& image) {
    // Any alpha above zero counts as painted, so faint antialiasing counts too; the result lies
    // between 0 and 1.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return double(painted) / (image.width() * image.height());
}

// Pixels that are neither empty nor fully covered: the soft edge of the
// drawing. A picture drawn at the device size keeps it about one device
// pixel wide; one scaled up from a smaller bitmap smears it wider.
double softEdgeShare(const QImage& image) {
    int soft = 0;
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            painted += a > 0 ? 1 : 0;
            soft += (a > 0 && a < 255) ? 1 : 0;
        }
    }
    // An image with nothing painted returns 1.0, the worst share, so a blank picture fails the
    // soft-edge check.
    return painted ? double(soft) / painted : 1.0;
}

// Asks for a pixmap at a logical side and device ratio; for example, 24 at 1.5 gives 36 device
// pixels. It converts to ARGB32 so qAlpha reads real alpha.
QImage render(const QIcon& icon, int side, qreal ratio, QIcon::Mode mode = QIcon::Normal,
              QIcon::State state = QIcon::Off) {
    return icon.pixmap(QSize(side, side), ratio, mode, state)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

struct Named {
    QString name;
    QIcon icon;
};

// Control icons come first, in controlsWithIcons order, then the three stand-alone pictures, each
// named for trace messages.
std::vector<Named> everyPicture() {
    std::vector<Named> all;
    for (const QString& name : art::controlsWithIcons())
        all.push_back({name, art::controlIcon(name)});
    all.push_back({QStringLiteral("application"), art::applicationIcon()});
    all.push_back({QStringLiteral("globe"), art::globeIcon()});
    all.push_back({QStringLiteral("lock"), art::lockIcon()});
    return all;
}

TEST(Artwork, EveryPictureDrawsCrisplyAtEachScale) {
    for (const Named& picture : everyPicture()) {
        SCOPED_TRACE(picture.name.toStdString());
        ASSERT_FALSE(picture.icon.isNull());
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(ratio);
            const QImage image = render(picture.icon, 24, ratio);
            // The logical side times the ratio, rounded: 24, 36 and 48 device pixels.
            const int device = qRound(24 * ratio);
            EXPECT_EQ(image.size(), QSize(device, device));
            const double covered = coverage(image);
            // At least a fifth of the pixels must be painted, and under 45 percent of the painted
            // ones may be partly transparent.
            EXPECT_GT(covered, 0.2);
            EXPECT_LT(softEdgeShare(image), 0.45);
        }
        // Drawn afresh at 2x, not the 1x bitmap enlarged: the 2x image is
        // not what scaling the 1x image gives.
        const QImage small = render(picture.icon, 24, 1.0);
        const QImage large = render(picture.icon, 24, 2.0);
        // The 1x image smoothly scaled to 48 pixels smears its edges, so a true 2x drawing must
        // have a smaller soft share.
        EXPECT_LT(softEdgeShare(large), softEdgeShare(small.scaled(48, 48, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation)));
    }
}

TEST(Artwork, NamedControlsHaveTheirPictures) {
    const QStringList named = art::controlsWithIcons();
    // Each name listed must be among the controls with pictures.
    for (const char* name : {"MakeSampleBtn",
                             "MediaInfoBtn",
                             "ConvertAudioCDBtn",
                             "ConvertADiskFolderBtn",
                             "DownloadBtn",
                             "SetBtn",
                             "ASetBtn",
                             "FileListBtn",
                             "CloseBtn",
                             "MinimizeBtn",
                             "AddFileBtn",
                             "DeleteFileFromTheListBtn",
                             "DeleteAllFileFromTheListBtn",
                             "btFirst",
                             "btUp",
                             "btDown",
                             "btLast",
                             "OutPutFolderBtn",
                             "AOutPutFolderBtn",
                             "BrowseExternalSubBtn",
                             "HomeBtn",
                             "HomeBtn2",
                             "FacebookBtn",
                             "FacebookBtn2",
                             "DonateBtn",
                             "ConvertBtn",
                             "ConvertStopBtn",
                             "GlobePic"})
        EXPECT_TRUE(named.contains(QLatin1String(name))) << name;
    // Controls that show words or values have none.
    for (const char* name : {"PasswordBtn", "RipStopBtn", "VBitrateSpin", "CListLbl", "Nothing"})
        EXPECT_TRUE(art::controlIcon(QLatin1String(name)).isNull()) << name;
}

TEST(Artwork, PicturesTellTheirStatesApart) {
    // A disabled button is drawn grey, the padlock closes when locked, and
    // no two controls of different roles share a picture.
    const QIcon add = art::controlIcon(QStringLiteral("AddFileBtn"));
    EXPECT_NE(render(add, 24, 1.0), render(add, 24, 1.0, QIcon::Disabled));
    const QIcon lock = art::lockIcon();
    EXPECT_NE(render(lock, 24, 1.0, QIcon::Normal, QIcon::Off),
              render(lock, 24, 1.0, QIcon::Normal, QIcon::On));
    EXPECT_NE(render(art::controlIcon(QStringLiteral("btUp")), 24, 1.0),
              render(art::controlIcon(QStringLiteral("btDown")), 24, 1.0));
    // HomeBtn and HomeBtn2 must render identically, pixel for pixel.
    EXPECT_EQ(render(art::controlIcon(QStringLiteral("HomeBtn")), 24, 1.0),
              render(art::controlIcon(QStringLiteral("HomeBtn2")), 24, 1.0));
}

TEST(Artwork, TheGlobeTurns) {
    QImage first(48, 48, QImage::Format_ARGB32);
    QImage later(48, 48, QImage::Format_ARGB32);
    // Paints the globe at turn 0 and 0.3 into cleared images; they must differ, and the first must
    // cover over half its area.
    for (auto [image, turn] : {std::pair{&first, 0.0}, std::pair{&later, 0.3}}) {
        image->fill(Qt::transparent);
        QPainter painter(image);
        art::paintGlobe(painter, QRectF(0, 0, 48, 48), turn);
    }
    EXPECT_NE(first, later);
    EXPECT_GT(coverage(first), 0.5);
}

// A sheet of every picture at 1x, 1.5x and 2x on a light and a dark ground,
// kept beside the window screenshots for a look by eye.
TEST(Artwork, SheetIsWritten) {
    const std::vector<Named> all = everyPicture();
    const int cell = 56;
    // Six columns hold the three scales on a light ground, then again on a dark one, with one
    // 56-pixel row per picture.
    QImage sheet(cell * 6, cell * int(all.size()), QImage::Format_ARGB32);
    sheet.fill(QColor(236, 238, 240));
    QPainter painter(&sheet);
    painter.fillRect(QRect(cell * 3, 0, cell * 3, sheet.height()), QColor(40, 44, 48));
    for (int row = 0; row < int(all.size()); ++row) {
        for (int column = 0; column < 6; ++column) {
            // column % 3 gives 0, 1, 2, so the ratios are 1.0, 1.5 and 2.0 on each ground.
            const qreal ratio = 1.0 + 0.5 * (column % 3);
            const QPixmap pixmap = all[row].icon.pixmap(QSize(24, 24), ratio);
            painter.drawImage(QPoint(column * cell + 4, row * cell + 4), pixmap.toImage());
        }
    }
    // The painter must end before saving so all drawing reaches the image.
    painter.end();
    // A screenshots folder beside the built app's folder, created if absent.
    const QString folder = QStringLiteral(KORVALIN_BUILD_APP_DIR "/../screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/artwork.png")));
    EXPECT_TRUE(art::applicationIcon()
                    .pixmap(QSize(128, 128))
                    .save(folder + QStringLiteral("/application-icon.png")));
}

} // namespace
} // namespace kv
