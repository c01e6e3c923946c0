// The disc button's dialog: a folder, or an .iso image listed among them.

#include "ui/DiscDialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Each test gets a fresh temporary folder and a DiscDialog showing it.
class DiscDialogTest : public ::testing::Test {
protected:
    // A single QApplication serves the whole suite and is made only if none exists yet. argc and
    // argv are static because Qt needs them to stay valid for the application's life.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "ui_disc_dialog_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // One folder, one image and one text file; the tests expect the first two listed and the
        // text file left out.
        QDir(dir.path()).mkpath("DVD copy/VIDEO_TS");
        for (const char* name : {"film.iso", "notes.txt"}) {
            QFile file(dir.filePath(name));
            // Opening for writing creates the empty file, which is closed when the QFile leaves
            // scope.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        dialog.setDirectory(dir.path());
        dialog.show();
    }

    // Selects the row named `name` as a click would, once the folder is listed.
    void select(const QString& name) {
        QListView* view = dialog.findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        // The folder may be listed only after show returns, so events are run for up to 100 rounds
        // of 50 ms before giving up.
        for (int wait = 0; wait < 100; ++wait) {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex index = model->index(row, 0, root);
                if (index.data().toString() == name) {
                    // As a click: the current row and the selection.
                    view->selectionModel()->setCurrentIndex(
                        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    QApplication::processEvents();
                    return;
                }
            }
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // FAIL ends only this helper; the test carries on, and its later checks fail too.
        FAIL() << name.toStdString() << " is not listed";
    }

    // Takes the names under the view's root as they stand now, without waiting; it gives an empty
    // list if there is no list view.
    QStringList listed() {
        QListView* view = dialog.findChild<QListView*>("listView");
        QStringList names;
        if (!view)
            return names;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        return names;
    }

    // Presses the dialog's choose button, when it can be pressed.
    void choose() {
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        QPushButton* button = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(button, nullptr);
        // A disabled button fails this check, and the click after it then does nothing.
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }

    // The picture is saved in the working folder of the test run.
    void keepScreenshot() {
        const QString folder = QDir::currentPath();
        dialog.grab().save(folder + "/disc_dialog.png");
    }

    // dir is declared before dialog, so the dialog is destroyed first and the folder it shows is
    // removed after it.
    QTemporaryDir dir;
    DiscDialog dialog;
};

// The .iso is listed among the folders, and the chosen path is that file itself.
TEST_F(DiscDialogTest, AnImageIsChosenLikeAFolder) {
    select("film.iso");
    keepScreenshot();
    EXPECT_TRUE(listed().contains("DVD copy"));
    EXPECT_FALSE(listed().contains("notes.txt"));
    choose();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), dir.filePath("film.iso"));
}

TEST_F(DiscDialogTest, AFolderIsChosen) {
    select("DVD copy");
    choose();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), dir.filePath("DVD copy"));
}

} // namespace
} // namespace kv
