// Where the print dialog's guard cannot be put in front of Qt's check of the
// output file (a Qt without the check slot or the file-name box the guard
// works through), printing to a file is refused with a word why and the
// program is told; Qt never opens the file.
#include "platform/filedialog/filedialog.h"
#include "tests/support/onmodal.h"
#include "tests/support/qtprint.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TMissingPart
{
    const char* Name;
    filedialog::TPrintDialogParts Parts;
    const char* Told;
    // Without the check the file output is taken out of the dialog; without
    // the file-name box a press cannot tell it, so every press is refused.
    bool FileOffered;
};

TEST(PrintGuard, WithoutAPartOfTheGuardPrintingToAFileIsRefused)
{
    // What the program is told, kept by the guard past this test.
    auto told = std::make_shared<QStringList>();
    filedialog::GuardFileListings({}, [told](const QString& missing) {
        if (!missing.isEmpty())
            told->append(missing);
        return QStringLiteral("no print to a file");
    });
    const TMissingPart cases[] = {
        {"check slot", {"_q_noSuchCheck()", "filename"}, "no check slot _q_noSuchCheck()", false},
        {"file-name box", {"_q_checkFields()", "noSuchBox"}, "no file-name box noSuchBox", true},
    };
    for (const TMissingPart& c : cases) {
        SCOPED_TRACE(c.Name);
        told->clear();
        QTemporaryDir dir;
        const QString out = dir.filePath("out.pdf");
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        QPrintDialog print(&printer);
        filedialog::GuardPrintToFile(print, c.Parts);
        print.show();
        auto* buttons = print.findChild<QDialogButtonBox*>();
        auto* name = print.findChild<QLineEdit*>("filename");
        ASSERT_NE(buttons, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(print.testOption(QAbstractPrintDialog::PrintToFile), c.FileOffered);
        EXPECT_EQ(name->isEnabled(), c.FileOffered);
        name->setText(out);
        QStringList boxes;
        if (c.FileOffered)
            OnModal<QMessageBox>([&boxes](QMessageBox& box) {
                boxes.append(box.text());
                box.reject();
            });
        buttons->button(QDialogButtonBox::Ok)->click();
        if (c.FileOffered) {
            EXPECT_EQ(boxes, QStringList{"no print to a file"});
            EXPECT_TRUE(print.isVisible());
        } else {
            // A printer's output goes on as Qt's check would let it.
            EXPECT_EQ(print.result(), QDialog::Accepted);
        }
        EXPECT_EQ(*told, QStringList{"Qt's print dialog has " + QString::fromLatin1(c.Told)});
        EXPECT_FALSE(QFile::exists(out));
        print.reject();
    }
}

} // namespace
