/*
 * Checks the about box: MemoryText turns a byte count into grouped whole kilobytes, and FormShow
 * fills the product, version and a two-line system text that a second showing leaves unchanged.
 */
#include "console/main/aboutfrm.h"
#include "core/ui/ucontrols.h"

#include <QLocale>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

TEST(About, MemoryIsShownInGroupedKilobytes)
{
    // The grouping separator comes from the default locale, so US English is pinned for the comma
    // and the system locale is set back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, " KB"}, {1023, " KB"}, {2048, "2 KB"}, {1234567ull * 1024 + 1023, "1,234,567 KB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(MemoryText(bytes), text) << bytes;
    QLocale::setDefault(QLocale::system());
}

TEST(About, BoxNamesTheProgramAndThisSystem)
{
    TFrmAbout box;
    box.FormShow();
    EXPECT_EQ(box.lblProductName1->text(), "Sorbalin");
    EXPECT_EQ(box.lblVersion1->text(), "3.5.9.19");
    const QStringList os = box.lblOs->text().split('\n');
    ASSERT_EQ(os.size(), 2);
    EXPECT_FALSE(os[0].contains("Windows"));
    EXPECT_TRUE(os[1].startsWith(" " + QSysInfo::productVersion()));
    EXPECT_TRUE(os[1].contains(QSysInfo::kernelVersion()));
    box.FormShow(); // a second showing does not add the values twice
    EXPECT_EQ(box.lblOs->text().count('\n'), 1);
    EXPECT_EQ(OsText("Debian GNU/Linux", "12", ""), "Debian GNU/Linux\n 12");
}

} // namespace
